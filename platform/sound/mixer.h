#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/gain.h"

namespace sound {

using ControlId = std::uint32_t;

enum class ControlType {
  kVolume,  ///< 0 to `kFullLevel`, as are bass and treble.
  kBass,
  kTreble,
  kMute,   ///< 1 is muted.
  kOnOff,  ///< 1 is on.
  kMux,    ///< Bit i is set when item i is selected.
};

struct Control {
  ControlId id = 0;
  ControlType type = ControlType::kVolume;
  std::vector<std::string> items;  ///< Of a `kMux`.
};

enum class LineType { kSpeakers, kLineIn, kWaveOut, kOther };

/// A destination, or one of the sources that feed it.
struct Line {
  std::string name;
  LineType type = LineType::kOther;
  std::uint32_t id = 0;
  std::vector<Control> controls;
  std::vector<Line> sources;

  /// The line's first control of that type, or null.
  const Control* Find(ControlType wanted) const {
    const auto found = std::ranges::find(controls, wanted, &Control::type);
    return found == controls.end() ? nullptr : &*found;
  }
};

/// Destinations are numbered up from this id.
inline constexpr std::uint32_t kFirstDestinationId = 0xFFFF0000;

/// The positions of a card's own controls by name, in a form that can be stored.
using CardState = std::map<std::string, std::string>;

/// Lines and their controls. For one thread.
class Mixer {
 public:
  virtual ~Mixer() = default;

  /// The same for the mixer's whole life.
  virtual const std::vector<Line>& Destinations() const = 0;

  /// Nothing when there is no such control or it cannot be read.
  virtual std::optional<std::uint32_t> Get(ControlId control) = 0;

  /// The value is in force when this returns true.
  [[nodiscard]] virtual bool Set(ControlId control, std::uint32_t value) = 0;

  /// A descriptor for the event loop that turns readable when `TakeChanges` may have something to
  /// tell, or -1. The mixer owns it.
  virtual int ChangeDescriptor() const = 0;

  /// The controls that another program has changed since the last call, each once. `Set` causes no
  /// notification, so there are no echoes to count. A changed control reads differently from the
  /// value last set, until it is set again. Never waits.
  virtual std::vector<ControlId> TakeChanges() = 0;

  /// What the card's own controls will be put back to: as they were found, unless `AssumeFound`
  /// said otherwise.
  virtual CardState CardAsFound() = 0;
  /// For when a killed program never gave the card back: `state` is what that one had found.
  virtual void AssumeFound(const CardState& state) = 0;
};

/// The line-in level at which a card neither amplifies nor attenuates its input.
inline constexpr std::uint32_t kUnityLineIn = 17760;

/// The mixer of a pair of devices. Every device has one, which goes by the device's name, so the
/// mixers of the machine are `ListDevices(Direction::kCapture)`. Never null.
///
/// It has one speakers destination (volume, mute, bass, treble) with a wave source and a line-in
/// source (one volume each). Master, wave and mute act on `gain`. Line-in, bass and treble act on
/// the card's own controls, and are only stored where the card has none.
///
/// While it exists the card's playback volume is held at 0 dB and unmuted, so open it once and keep
/// it. Whatever was set through it, the card's controls are put back as they were found when it is
/// destroyed; a program that holds one should close down in order on a termination signal.
std::unique_ptr<Mixer> OpenMixer(const std::string& play_device, const std::string& capture_device,
                                 std::shared_ptr<OutputGain> gain);

}  // namespace sound
