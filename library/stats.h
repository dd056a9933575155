#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace brantle {

/// The words of `Stats`, the status block that the operator program and the engine share.
enum Word {
  Spare0,
  Spare1,
  OutClip,  ///< Limit of every random and sine output sample, in counts.
  /// From the engine at its start: 1 when its drive goes through a sound server or ALSA's dmix,
  /// which mix other programs' sound into it.
  SharedDrive,
  Spare4,
  Spare5,
  MixerFlags,  ///< `MixerFlag` bits: what the next SetMixer applies.
  MasterVol,   ///< Like every mixer level, 0 to 65535.
  WaveVol,
  Spare9,
  Spare10,
  ChanMode,  ///< The control signal: 0 average, 1 channel 1, 2 channel 2, 3 the larger.
  Spare12,
  /// The number of the drive table that the next random NewDrive takes. The operator program counts
  /// them up from 1, so that it can tell which of its tables a measurement saw.
  DriveNumber,
  Spare14,
  /// From the engine with each random Measure: the number of the table that played, by itself or
  /// with later ones, through the whole block measured. 0 while that block heard none.
  MeasuredDrive,
  Spare16,
  EngAck,  ///< The request handshake, an `EngAckState`.
  Spare18,
  Spare19,
  LineIn1,
  LineIn2,
  Spare22,
  SpecChan,  ///< What the next random Measure returns: 0 control, 1 channel 1, 2 channel 2.
  DcSmooth,  ///< Weight, 0 to 1, of the old mean in the running mean taken off each input.
  Ch1Cal,    ///< Multiplies every sample of channel 1.
  Ch2Cal,
  WatchdogMs,   ///< The engine closes after this long without a request. 0 is no time-out.
  SineFreq,     ///< Hz.
  SineDrvL,     ///< Amplitude of the drive, in counts.
  SineDrvR,     ///< Amplitude of the right output, in counts.
  SineMeasCh1,  ///< From the engine, like the next two: amplitude in calibrated units.
  SineMeasCh2,
  SineMeasCtl,
  SineLead,     ///< Sine write-ahead in blocks. The engine stores what it uses back, negated.
  SineHarmCh1,  ///< Harmonics summed in the channel's amplitude.
  SineHarmCh2,
  ShokThresh,        ///< Shock marker detection level, in counts.
  previousPolarity,  ///< +1 or −1: polarity of the first received pulse.
  Spare39,
  KurtTarget,  ///< Kurtosis of the random drive. 3 is no shaping.
  KurtCh1,     ///< From the engine, like the next: measured kurtosis.
  KurtCh2,
  KurtFreq,  ///< Base frequency of the kurtosis shaping, Hz.
  BassLevel,
  TrebleLevel,
  NoiseAvg,      ///< Above 0 a shock receive averages the noise; otherwise it subtracts it.
  endPostPulse,  ///< End of the post-pulse in samples. Negative also turns smoothing off.
  HdAudio,       ///< From the engine: 1 when its input is an HD-audio card.
};

inline constexpr size_t kStatsWords = 49;
static_assert(HdAudio + 1 == kStatsWords);

using EngAckState = float;
inline constexpr EngAckState AckPending = 0;
inline constexpr EngAckState AckDone = 1;
inline constexpr EngAckState AckMisfire = -1;  ///< The shock pulse was not received.
inline constexpr EngAckState AckEngineGone = 2;

enum MixerFlag : unsigned {
  MASTER_VOL = 1,
  WAVE_VOL = 2,
  OUT_GAIN_R = 4,
  INPUT_GAIN_L = 8,
  INPUT_GAIN_R = 16,
  LINE_IN_1 = 32,
  LINE_IN_2 = 64,
  TREBLE = 128,
  BASS = 256,
};

/// Stands for one word and reads and assigns like a `float&`, each access atomic. What was written
/// to a view before a word is stored is there for whoever then reads that word. To keep a value,
/// copy it into a `float`, not into `auto`.
class WordRef {
 public:
  explicit WordRef(float& word) : word_(word) {}
  WordRef(const WordRef&) = default;

  operator float() const { return word_.load(); }
  void operator=(float value) const { word_.store(value); }
  void operator=(const WordRef& other) const { word_.store(other); }

  /// Stores `desired` only if the word still holds `expected`. For the words both sides write.
  bool CompareExchange(float expected, float desired) const {
    return word_.compare_exchange_strong(expected, desired);
  }

 private:
  std::atomic_ref<float> word_;
  static_assert(std::atomic_ref<float>::is_always_lock_free, "a lock would not span processes");
};

/// A word of the shared block itself: `Stats(EngAck) = AckDone`. Any thread; never blocks. The
/// engine stores this way, a word at a time, so that it never undoes what the operator just wrote.
WordRef Stats(Word word);

/// The whole block as it stood at one time, indexed by `Word`.
using StatsCopy = std::array<float, kStatsWords>;
StatsCopy FetchStats();

}  // namespace brantle
