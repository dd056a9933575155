/*
 * Draws the calculator's icon, its logo and the shock help page from lines and text, without image
 * files. Each public function first sets the canvas scale, so that the coordinates after it are in
 * the picture's own units, with y growing downwards. Icon and logo share a decaying sine on a navy
 * ground. The help page draws its two pulse sketches from a table, then flows the legend and the
 * explanation below them, each paragraph starting where the last one ended.
 */
#include "calculator/artwork.h"

#include <cmath>
#include <numbers>
#include <ranges>
#include <string>

#include "platform/text/numbers.h"

namespace tansolv {
namespace {

using forms::Canvas;
using forms::Color;
using forms::Point;
using std::numbers::pi;

constexpr Color kNavy = forms::Rgb(18, 42, 76);
constexpr Color kTrace = forms::Rgb(120, 230, 170);
constexpr Color kPulse = forms::Rgb(20, 70, 170);
constexpr Color kGuide = forms::Rgb(130, 130, 130);

/// Draws `point(along)` for `along` from 0 to 1.
void DrawCurve(Canvas& canvas, Color color, const auto& point) {
  // The last piece ends at exactly 1, and the pen stays there, so a caller can go on with LineTo
  // from the end of the curve.
  constexpr int kPieces = 120;
  canvas.MoveTo(point(0.0));
  for (int i = 1; i <= kPieces; ++i) canvas.LineTo(point(static_cast<double>(i) / kPieces), color);
}

void StartOnNavy(Canvas& canvas, double width, double height) {
  canvas.SetPersistent(true);
  canvas.SetScale({0, 0, width, height});
  canvas.SetFillColor(kNavy);
  canvas.DrawBox({0, 0}, {width, height}, kNavy);
}

/// A ring-down: the answer of a resonance to a shock.
void DrawRingDown(Canvas& canvas, const forms::Rect& area, double cycles) {
  // At the right edge the swing has shrunk to exp(-1.8), about a sixth. A swing of 0 lies halfway
  // down the area and a swing of 1 would touch its top.
  constexpr double kDecay = 1.8;
  DrawCurve(canvas, kTrace, [&](double along) {
    const double swing = std::exp(-kDecay * along) * std::sin(2 * pi * cycles * along);
    return Point{area.left + along * area.width, area.top + (1 - swing) * area.height / 2};
  });
}

// The width is measured in the font in force, so the font must be set before the call.
void PrintCentred(Canvas& canvas, Point top_middle, std::string_view text) {
  canvas.PrintAt({top_middle.x - canvas.TextWidth(text) / 2, top_middle.y}, text);
}

// The shock help is laid out in its pixels.
constexpr double kHelpWidth = 229;
constexpr double kHelpHeight = 373;
constexpr double kMargin = 5;
constexpr double kLinePitch = 11;
constexpr double kZeroLine = 76;
constexpr double kAmplitude = 50;
// The pulse stands on a base 0.2 of the amplitude below the zero line, and so rises 0.8 above it:
// from 86 up to 36, the full 50.
constexpr double kPeak = kZeroLine - 0.8 * kAmplitude;
constexpr double kTrough = kZeroLine + 0.2 * kAmplitude;
constexpr double kSpanLine = kTrough + 8;
constexpr double kPulseWidth = 19;
constexpr double kTick = 3;

struct Sketch {
  const char* title;
  double left;
  // Both texts are printed as labels and also read as numbers to place the ramps, so the drawing
  // and its figures can't disagree.
  const char* pre;  ///< The length of the ramp, in pulse durations.
  const char* post;
  // The pulse's height above its base, as a share of the amplitude, for `along` from 0 to 1.
  double (*height)(double along);
};

constexpr Sketch kSketches[] = {
    {"Half Sine", kMargin, "1.8", "2.6", [](double along) { return std::sin(pi * along); }},
    {"Terminal Peak", 148, ".94", "2.0", [](double along) { return along; }},
};

/// A dimension line under a sketch, `durations` times "D" long.
void DrawSpan(Canvas& canvas, double from, double to, std::string_view durations) {
  canvas.DrawLine({from, kSpanLine}, {to, kSpanLine}, kGuide);
  for (const double x : {from, to}) {
    canvas.DrawLine({x, kSpanLine - kTick}, {x, kSpanLine + kTick}, kGuide);
  }
  // An empty text leaves just the "D" below, which marks the pulse itself as one duration long.
  PrintCentred(canvas, {(from + to) / 2, kSpanLine + kTick}, durations);
  PrintCentred(canvas, {(from + to) / 2, kSpanLine + kTick + kLinePitch}, "D");
}

void DrawSketch(Canvas& canvas, const Sketch& sketch) {
  // The half sine starts at 5 + 1.8 * 19 = 39.2, ends at 58.2, and its second ramp reaches 107.6.
  // The terminal peak runs from 148 to 222.86, just inside the right margin at 224.
  const double start = sketch.left + text::LeadingNumber(sketch.pre) * kPulseWidth;
  const double end = start + kPulseWidth;
  const double right = end + text::LeadingNumber(sketch.post) * kPulseWidth;

  canvas.SetDrawWidth(2);
  canvas.DrawLine({sketch.left, kZeroLine}, {start, kTrough}, kPulse);
  DrawCurve(canvas, kPulse, [&](double along) {
    return Point{start + along * kPulseWidth, kTrough - sketch.height(along) * kAmplitude};
  });
  // Continues from where the curve left the pen. The terminal peak drops upright from its top
  // here, while the half sine is already back at its base.
  canvas.LineTo({end, kTrough}, kPulse);
  canvas.LineTo({right, kZeroLine}, kPulse);
  canvas.SetDrawWidth(1);

  PrintCentred(canvas, {(sketch.left + right) / 2, kPeak - kLinePitch - kTick}, sketch.title);
  PrintCentred(canvas, {(sketch.left + start) / 2, kZeroLine - kLinePitch - 1}, "Pre");
  PrintCentred(canvas, {(end + right) / 2, kZeroLine - kLinePitch - 1}, "Post");
  DrawSpan(canvas, sketch.left, start, sketch.pre);
  DrawSpan(canvas, start, end, "");
  DrawSpan(canvas, end, right, sketch.post);
}

void DrawHeightMarks(Canvas& canvas) {
  // In the gap between the sketches, which end at 107.6 and begin at 148. The labels repeat the
  // 0.8 and 0.2 that set kPeak and kTrough, and must change with them.
  constexpr double kX = 118;
  canvas.DrawLine({kX, kPeak}, {kX, kTrough}, kGuide);
  for (const double y : {kPeak, kTrough}) canvas.DrawLine({kX - kTick, y}, {kX + kTick, y}, kGuide);
  canvas.PrintAt({kX + kTick + 1, (kPeak + kZeroLine - kLinePitch) / 2}, ".8A");
  canvas.PrintAt({kX + kTick + 1, kZeroLine + 2}, ".2A");
}

/// Breaks `text` at blanks to fit between the margins, and returns where the next line would go.
double PrintParagraph(Canvas& canvas, double top, std::string_view text) {
  Point at{kMargin, top};
  for (const auto part : std::views::split(text, ' ')) {
    const std::string word(part.begin(), part.end());
    // The blank after a word is left out of the test, so a word may end right at the margin. A
    // word is never split, even if it is wider than the line.
    if (at.x + canvas.TextWidth(word) > kHelpWidth - kMargin) at = {kMargin, at.y + kLinePitch};
    canvas.PrintAt(at, word);
    at.x += canvas.TextWidth(word + " ");
  }
  return at.y + kLinePitch;
}

constexpr const char* kLegend[] = {
    "A = Shock pulse amplitude, g's pk",
    "D = Shock pulse duration, msec.",
    "Pre = Pre-Pulse",
    "Post = Post-Pulse",
};

// Adjoining literals join into one paragraph and a comma ends it, so each piece needs the blank at
// its end to keep the words apart.
constexpr const char* kExplanation[] = {
    "Durations of the pre- and post linear acceleration ramp pulses are optimized to give minimum "
    "shock displacement while maintaining a maximum of 20% pre- and Post pulse acceleration "
    "amplitude. The terminal velocity is near zero but a terminal displacement offset is present.",

    "The calculations give results based on optimum wave shapes under ideal conditions. Any "
    "deviation due to control or other variations will result in larger displacements than those "
    "calculated.",

    "Enter any two parameters to calculate the remaining two. Switch between Half Sine and "
    "Terminal Peak sawtooth using the pulse shape button",
};

}  // namespace

void DrawIcon(Canvas& canvas) {
  StartOnNavy(canvas, 64, 64);
  canvas.SetDrawWidth(5);
  // The area is taller than the icon, but the decay keeps the curve inside: around a middle line
  // at 35 it swings from about 8 to 52.
  DrawRingDown(canvas, {7, 1, 50, 68}, 2);
}

void DrawLogo(Canvas& canvas) {
  StartOnNavy(canvas, 227, 49);
  canvas.SetDrawWidth(2);
  DrawRingDown(canvas, {10, 3, 88, 44}, 4.5);

  canvas.SetTextColor(forms::kWhite);
  canvas.SetTextFont({.size = 20, .bold = true});
  canvas.PrintAt({110, 2}, "Tansolv");
  canvas.SetTextColor(kTrace);
  canvas.SetTextFont({.size = 9});
  canvas.PrintAt({111, 31}, "vibration calculator");
}

void DrawShockHelp(Canvas& canvas) {
  canvas.SetPersistent(true);
  canvas.SetScale({0, 0, kHelpWidth, kHelpHeight});
  canvas.SetTextFont({.size = 9.75, .bold = true});
  PrintCentred(canvas, {kHelpWidth / 2, kMargin}, "Classical Shock Pulses");

  canvas.SetTextFont({.size = 7.5});
  canvas.DrawLine({kMargin, kZeroLine}, {kHelpWidth - kMargin, kZeroLine}, kGuide);
  for (const Sketch& sketch : kSketches) DrawSketch(canvas, sketch);
  DrawHeightMarks(canvas);

  // Starts at 94 + 33 = 127, clear of the "D" labels printed at 108. The legend lines follow one
  // another directly, while each explanation gets an extra gap of kMargin above it.
  double top = kSpanLine + 3 * kLinePitch;
  for (const char* line : kLegend) top = PrintParagraph(canvas, top, line);
  for (const char* text : kExplanation) top = PrintParagraph(canvas, top + kMargin, text);
}

}  // namespace tansolv
