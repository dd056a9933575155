#include "operator/menu/emblems.h"

#include <cmath>
#include <numbers>

#include "operator/common/panel_style.h"

namespace quorvel {
namespace {

using std::numbers::pi;

constexpr double kMiddle = forms::kDrawingSide / 2;
constexpr double kAmplitude = 0.32 * forms::kDrawingSide;
constexpr int kTraceDots = 2;

/// A wave's height, from -1 to 1, at a time from 0 to 1.
using Wave = double (*)(double time);

/// Tones that share no period pass for noise.
double Noise(double time) {
  return 0.45 * std::sin(41 * time) + 0.35 * std::sin(97 * time + 1) + 0.3 * std::sin(157 * time);
}

double Sweep(double time) { return std::sin(2 * pi * (1.5 * time + 3.5 * time * time)); }

double Cycle(double time) { return std::sin(2 * pi * time); }

/// A half sine between its pre- and post-pulses.
double CompensatedPulse(double time) {
  const double from_peak = std::abs(time - 0.5);
  if (from_peak < 0.08) return std::cos(pi * from_peak / 0.16);
  return from_peak < 0.38 ? -0.3 * std::sin(pi * (from_peak - 0.08) / 0.3) : 0;
}

void Trace(forms::Canvas& canvas, Wave wave, double width, forms::Color color) {
  constexpr int kPieces = 300;
  const auto point = [&](double time) {
    return forms::Point{kMiddle + (time - 0.5) * width, kMiddle - kAmplitude * wave(time)};
  };
  canvas.SetDrawWidth(kTraceDots);
  canvas.MoveTo(point(0));
  for (int piece = 1; piece <= kPieces; ++piece) {
    canvas.LineTo(point(static_cast<double>(piece) / kPieces), color);
  }
}

/// The buttons are wider than they are high, so an emblem reaches beyond the square.
void DrawEmblem(forms::Canvas& canvas, Wave wave) {
  Trace(canvas, wave, 1.9 * forms::kDrawingSide, style::kTitleBlue);
}

}  // namespace

void DrawRandomEmblem(forms::Canvas& canvas) { DrawEmblem(canvas, Noise); }
void DrawSineEmblem(forms::Canvas& canvas) { DrawEmblem(canvas, Sweep); }
void DrawShockEmblem(forms::Canvas& canvas) { DrawEmblem(canvas, CompensatedPulse); }

void DrawProgramIcon(forms::Canvas& canvas) {
  canvas.SetFillColor(style::kTitleBlue);
  canvas.DrawBox({0, 0}, {forms::kDrawingSide, forms::kDrawingSide}, style::kTitleBlue);
  Trace(canvas, Cycle, 0.8 * forms::kDrawingSide, forms::kWhite);
}

}  // namespace quorvel
