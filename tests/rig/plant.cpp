#include "tests/rig/plant.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace rig {
namespace {

using std::numbers::pi;

constexpr double kRestingG = 1e-9;
constexpr double kCouplingHz = 2.145;
constexpr int kRandomRate = 8000;

/// The inverse of the calibration curves of letter "C" at the top of the band. The random curve
/// is one of power, and holds up to 2000 Hz.
double TopOfBandGain(double hz, int rate) {
  if (rate != kRandomRate) return 1 / (1 - hz / 200000);
  const double f = std::min(hz, 2000.0);
  return 1 / std::sqrt((1 + f * f / 900000) * (1 - std::pow(f, 1.4) / 46500) *
                       (1 + std::pow(f, 13) / 1e43));
}

/// The bilinear transform of (1 + s/q) / (1 + s/q + s²), a mass on a spring, or of
/// (1 + s + s²) / (1 + s/q + s²), a local mode; exact at the resonance. A straight wire at none.
void TuneMode(Biquad& section, double hz, double q, bool local_mode, int rate) {
  if (hz <= 0 || hz >= rate / 2.0) {
    section.Tune({1, 0, 0}, {0, 0});
    return;
  }
  const double k = 1 / std::tan(pi * hz / rate);
  const double damping = k / q;
  const double scale = 1 / (1 + damping + k * k);
  const std::array<double, 2> back{2 * (1 - k * k) * scale, (1 - damping + k * k) * scale};
  if (local_mode) {
    section.Tune({(1 + k + k * k) * scale, back[0], (1 - k + k * k) * scale}, back);
  } else {
    section.Tune({(1 + damping) * scale, 2 * scale, (1 - damping) * scale}, back);
  }
}

}  // namespace

void Biquad::Tune(const std::array<double, 3>& forward, const std::array<double, 2>& back) {
  forward_ = forward;
  back_ = back;
}

double Biquad::Step(double value) {
  const double out = forward_[0] * value + state_[0];
  state_ = {forward_[1] * value - back_[0] * out + state_[1], forward_[2] * value - back_[1] * out};
  if (AtRest()) state_ = {};
  return out;
}

bool Biquad::AtRest() const { return std::abs(state_[0]) + std::abs(state_[1]) < kRestingG; }

void Structure::Tune(const Channel& channel, int rate) {
  TuneMode(first_, channel.resonance_hz, channel.q, channel.local_mode, rate);
  TuneMode(second_, channel.second_hz, channel.second_q, true, rate);
}

double Structure::Step(double table_g) { return second_.Step(first_.Step(table_g)); }

bool Structure::AtRest() const { return first_.AtRest() && second_.AtRest(); }

void Suspension::Tune(double hz, int rate) {
  if (hz <= 0 || hz >= rate / 2.0) {
    section_.Tune({1, 0, 0}, {0, 0});
    return;
  }
  // The bilinear transform of s² / (1 + s/q + s²), with q that of a flat pass band.
  constexpr double kQ = std::numbers::sqrt2 / 2;
  const double k = 1 / std::tan(pi * hz / rate);
  const double damping = k / kQ;
  const double scale = 1 / (1 + damping + k * k);
  section_.Tune({k * k * scale, -2 * k * k * scale, k * k * scale},
                {2 * (1 - k * k) * scale, (1 - damping + k * k) * scale});
}

double Suspension::Step(double drive_g) { return section_.Step(drive_g); }

void Coupling::Tune(double hz, int rate) {
  straight_ = hz <= 0;
  leak_ = straight_ ? 1 : std::exp(-2 * pi * hz / rate);
}

double Coupling::Step(double value) {
  if (straight_) return value;
  last_out_ = leak_ * last_out_ + (1 + leak_) / 2 * (value - last_in_);
  if (std::abs(last_out_) < kRestingG) last_out_ = 0;
  last_in_ = value;
  return last_out_;
}

void InputDroop::Tune(int rate) {
  *this = {};
  leak_ = std::exp(-2 * pi * kCouplingHz / rate);
  // A filter of constant delay that meets the wanted gain at evenly spaced frequencies.
  constexpr int kMiddle = kTaps / 2;
  for (int tap = 0; tap < std::ssize(taps_); ++tap) {
    for (int line = -kMiddle; line <= kMiddle; ++line) {
      const double cycles = static_cast<double>(line) / kTaps;
      taps_[tap] += TopOfBandGain(std::abs(cycles) * rate, rate) *
                    std::cos(2 * pi * cycles * (tap - kMiddle)) / kTaps;
    }
  }
}

double InputDroop::Step(double counts) {
  last_out_ = leak_ * last_out_ + (1 + leak_) / 2 * (counts - last_in_);
  if (std::abs(last_out_) < kRestingG) last_out_ = 0;
  last_in_ = counts;
  newest_ = (newest_ + 1) % kTaps;
  past_[newest_] = past_[newest_ + kTaps] = last_out_;
  return std::inner_product(taps_.begin(), taps_.end(), &past_[newest_ + 1], 0.0);
}

}  // namespace rig
