#pragma once

#include <array>
#include <string>

namespace rig {

/// One sensor and the structure between it and the table.
struct Channel {
  double mv_per_g = 100;
  /// 0 is a rigid structure. Otherwise the sensor sits on a spring: it moves with the table well
  /// below this frequency, about `q` times as much at it, and ever less above it.
  double resonance_hz = 0;
  double q = 10;
  /// False is a cut cable: the input hears only its own noise, and the table goes on moving.
  bool connected = true;
  /// True makes the resonance a mode of the fixture instead: still `q` times the table's motion at
  /// its frequency, but the table's own above it as well as below. A controller can equalise that.
  bool local_mode = false;
  /// Not 0: a second mode of the fixture under the same sensor, in series with the first and always
  /// a local one. Two close modes of Q 20, 10 % apart, stand about 39 dB over the table.
  double second_hz = 0;
  double second_q = 10;
};

/// A steady tone that reaches both inputs from elsewhere, as from a calibrator or the mains.
struct Hum {
  double hz = 0;
  double counts = 0;  ///< Peak, at unity input gain.
};

/// The amplifier, the shaker and the way back to the card's inputs.
struct Shaker {
  /// Output counts that move the table by 1 g; negative inverts. About 130 suits shock.
  double drive_counts_per_g = 200;
  std::array<Channel, 2> channels;  ///< Channel 1 is the left input, channel 2 the right.
  double noise_counts_rms = 1;
  /// Gives the inputs the droop that the calibration curves undo.
  bool input_droop = false;
  /// 0 couples the output straight through. Otherwise a capacitor couples it, as on a card whose
  /// output is AC coupled, with this corner: what a wire looped back from the output carries.
  double output_coupling_hz = 0;
  /// 0 is an armature that follows the drive at any frequency. Otherwise the shaker's own
  /// suspension: the table's acceleration follows the drive through a second-order high-pass of
  /// this corner (Q 0.707), so that a pulse's slow parts come out shallow and the table drifts on.
  double suspension_hz = 0;
  Hum hum;
};

inline constexpr double kInputCountsPerMv = 2.67;

/// What kind of sound card it is.
struct Card {
  /// The card is `default`, and is listed under this name as well. Its controls describe the card
  /// by the same words, as ALSA gives a card's long name.
  std::string name = "rig";
  /// Not 0: the only period it offers, and its position moves a whole period at a time.
  int period_frames = 0;
  /// Not 0: the only rate it offers.
  int rate = 0;
  /// False: it has no controls at all, and its gains are unity.
  bool has_controls = true;
};

/// The card's own controls, as a desktop's mixer shows them. They start as a user might have left
/// them, so a program that does not take them over gets the wrong levels.
struct CardControls {
  int playback_centibels = -1200;  ///< Hundredths of a dB, from -6000 to 600.
  bool playback_on = false;
  int capture_centibels = -600;  ///< From -6000, which is silence, to 1200.
  bool capture_on = true;
  int bass = 30;  ///< 0 to 40. The tone controls do nothing to the sound.
  int treble = 10;
  bool operator==(const CardControls&) const = default;
};

enum class Fault {
  kNone,
  kFrozen,  ///< The stream reports no error and does not move, even when it is restarted.
  kFailed,  ///< As if unplugged: every call fails, opening included.
};

}  // namespace rig
