#include "operator/sine/servo/mode_model.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace quorvel {
namespace {

using Envelope = std::complex<double>;
using std::numbers::pi;

constexpr double kTickSeconds = 0.025;

/// Ticks from the drive chosen at a tick to the end of the span that a measurement hears of it.
constexpr double kDriveToMeasuredTicks = 7;
/// A measurement spans five periods, under the engine's three-term cosine window.
constexpr double kMeasuredPeriods = 5;
constexpr std::array<double, 3> kWindow = {0.4243801, -0.4973406, 0.0782793};

/// Measurements over which a mode is judged by how steadily it tells the input's gain: a second.
constexpr int kJudgedTicks = 40;
/// The gain is the model's over the latest few: fewer follow the noise, more lag a mode's flank.
constexpr int kGainTicks = 4;
/// Ticks of drive before the first judged measurement, for a mode to have forgotten how it stood.
constexpr int kWarmUpTicks = 40;

/// The modes weighed: each of these Q, at frequencies a step apart over a span either side of the
/// drive's, and a structure with no mode near.
constexpr std::array<double, 3> kModeQ = {10, 25, 50};
constexpr double kModeStep = 0.005;  // nepers
constexpr int kModeSteps = 30;       // either side

/// A mode takes over from the one in use only once it tells the gain this much more steadily, and
/// by this much, in natural-log units squared: on a flat shaker noise alone would choose one.
constexpr double kBetterMode = 0.8;
constexpr double kLeastMisfitGap = 0.0002;

/// Ticks over which the model's level is brought to the demand: its own ring it allows for, so
/// only what it has not foreseen of the gain is left to this.
constexpr double kApproachTicks = 8;
/// The most by which the drive moves in a tick, in nepers.
constexpr double kMostStep = 0.06;
constexpr double kLeastDrive = 0.1;

struct Mode {
  double hz = 0;
  double ring = 0;  ///< Seconds; 0 for none.
};

/// One tick of a mode's envelope, seen from the drive's phase: it decays with its ring-up and turns
/// with the drive's detuning, and a drive of one at its peak rings it up to one.
struct Step {
  Envelope decay{0};
  Envelope gain{1};
};

Step StepAt(const Mode& mode, double hz) {
  if (mode.ring <= 0) return {};
  const double turn = 2 * pi * (hz - mode.hz);
  const Envelope decay = std::polar(std::exp(-kTickSeconds / mode.ring), -turn * kTickSeconds);
  return {.decay = decay, .gain = (1.0 - decay) / Envelope(1, turn * mode.ring)};
}

struct Judged {
  double misfit = std::numeric_limits<double>::infinity();
  double log_gain = 0;
  Envelope newest{0};  ///< The envelope that the newest drive has left.
};

int Index(const ModelHistory& history, int back) {
  return (history.newest + kModelTicks - back) % kModelTicks;
}

double MeasuredTicks(double hz) { return kMeasuredPeriods / (hz * kTickSeconds); }

/// The weights by which a measurement hears each tick of drive, the latest first.
struct Window {
  std::array<double, kModelTicks> weights{};
  int span = 1;
};

Window WindowAt(double hz) {
  Window heard{.span =
                   std::clamp(static_cast<int>(std::lrint(MeasuredTicks(hz))), 1, kModelTicks / 2)};
  double sum = 0;
  for (int k = 0; k < heard.span; ++k) {
    const double x = (k + 0.5) / heard.span;
    sum += heard.weights[static_cast<size_t>(k)] =
        kWindow[0] + kWindow[1] * std::cos(2 * pi * x) + kWindow[2] * std::cos(4 * pi * x);
  }
  for (int k = 0; k < heard.span; ++k) heard.weights[static_cast<size_t>(k)] /= sum;
  return heard;
}

constexpr int kDelay = static_cast<int>(kDriveToMeasuredTicks);

/// Ticks of drive that a mode is run on: those that the judged measurements heard, and before them
/// long enough for it to forget how it stood.
int RunTicks(const Mode& mode, const Window& heard) {
  const auto ring_ticks = static_cast<int>(mode.ring / kTickSeconds);
  return kJudgedTicks + kDelay + heard.span + std::max(kWarmUpTicks, 3 * ring_ticks);
}

/// Runs the mode on the remembered drives, and judges it by how steadily the measurements stand
/// over what it foretells of them. `level_now` is this tick's, which no drive has yet followed.
Judged Judge(const ModelHistory& history, const Mode& mode, const Window& heard, double level_now) {
  std::array<Envelope, kModelTicks> envelope;
  const int oldest = std::min(history.count, RunTicks(mode, heard)) - 1;
  {
    const int i = Index(history, oldest);
    const double detuning = mode.ring * 2 * pi * (history.hz[i] - mode.hz);
    envelope[static_cast<size_t>(oldest)] = history.drive[i] / Envelope(1, detuning);
  }
  for (int back = oldest - 1; back >= 0; --back) {
    const int i = Index(history, back);
    const Step step = StepAt(mode, history.hz[i]);
    envelope[static_cast<size_t>(back)] =
        envelope[static_cast<size_t>(back + 1)] * step.decay + history.drive[i] * step.gain;
  }
  std::array<double, kJudgedTicks> ratios{};
  double sum = 0;
  for (int judged = 0; judged < kJudgedTicks; ++judged) {
    Envelope foretold{0};
    for (int k = 0; k < heard.span; ++k) {
      foretold += heard.weights[static_cast<size_t>(k)] *
                  envelope[static_cast<size_t>(judged - 1 + kDelay + k)];
    }
    const double level = judged == 0 ? level_now : history.level[Index(history, judged - 1)];
    const double ratio =
        std::log(std::max(level, 1e-6)) - std::log(std::max(std::abs(foretold), 1e-9));
    ratios[static_cast<size_t>(judged)] = ratio;
    sum += ratio;
  }
  const double mean = sum / kJudgedTicks;
  Judged result{.misfit = 0, .newest = envelope[0]};
  for (const double ratio : ratios) result.misfit += (ratio - mean) * (ratio - mean);
  for (int judged = 0; judged < kGainTicks; ++judged) {
    result.log_gain += ratios[static_cast<size_t>(judged)] / kGainTicks;
  }
  return result;
}

}  // namespace

void NoteTick(ModelHistory& history, double drive, double hz, double level) {
  history.newest = (history.newest + 1) % kModelTicks;
  history.drive[static_cast<size_t>(history.newest)] = std::max(drive, kLeastDrive);
  history.hz[static_cast<size_t>(history.newest)] = hz;
  history.level[static_cast<size_t>(history.newest)] = level;
  history.count = std::min(history.count + 1, kModelTicks);
}

std::optional<double> ModelDrive(ModelHistory& history, double hz, double level, double demand) {
  const Window heard = WindowAt(hz);
  if (history.count < RunTicks({}, heard)) return std::nullopt;
  Mode best{};
  Judged best_judged = Judge(history, best, heard, level);
  Mode kept{};
  Judged kept_judged = best_judged;
  const double centre = std::round(std::log(hz) / kModeStep);
  for (const double q : kModeQ) {
    for (int step = -kModeSteps; step <= kModeSteps; ++step) {
      const double mode_hz = std::exp((centre + step) * kModeStep);
      const Mode mode{.hz = mode_hz, .ring = q / (pi * mode_hz)};
      const Judged judged = Judge(history, mode, heard, level);
      if (judged.misfit < best_judged.misfit) {
        best = mode;
        best_judged = judged;
      }
      if (std::abs(mode.hz - history.mode_hz) < 1e-9 * mode_hz &&
          std::abs(mode.ring - history.mode_ring) < 1e-9) {
        kept = mode;
        kept_judged = judged;
      }
    }
  }
  const bool keep = (kept.ring > 0 || history.mode_ring == 0) &&
                    !(best_judged.misfit < kBetterMode * kept_judged.misfit &&
                      best_judged.misfit < kept_judged.misfit - kLeastMisfitGap);
  const Mode& mode = keep ? kept : best;
  const Judged& judged = keep ? kept_judged : best_judged;
  history.mode_hz = mode.hz;
  history.mode_ring = mode.ring;

  // The drive whose envelope, after the ring that the remembered drives have left, stands a share
  // of the way to the demand over the gain.
  const Step step = StepAt(mode, hz);
  const Envelope free = judged.newest * step.decay;
  const double target_now = std::max(std::abs(judged.newest), 1e-9);
  const double aim = demand / std::exp(judged.log_gain);
  const double target = target_now * std::pow(aim / target_now, 1 / kApproachTicks);
  // |free + u gain| = target, the larger root.
  const double along = std::real(free * std::conj(step.gain)) / std::norm(step.gain);
  const double across =
      std::norm(free) / std::norm(step.gain) - target * target / std::norm(step.gain);
  const double discriminant = along * along - across;
  double drive = discriminant > 0 ? -along + std::sqrt(discriminant) : -along;
  const double last = history.drive[static_cast<size_t>(history.newest)];
  drive = std::clamp(drive, last * std::exp(-kMostStep), last * std::exp(kMostStep));
  return std::max(drive, kLeastDrive);
}

}  // namespace quorvel
