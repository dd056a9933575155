/*
 * Reads out the frequency and level under the pointer in two labels over a run graph, and hands
 * the graph routines a hook that draws the same captions as boxes on the picture or the printer. A
 * press stores its place in `CrossX` and `CrossY`, and moves change only the captions. A release
 * hides the labels unless `Fix` has set `CrossBox`. These shared arrays are indexed by graph
 * number, so each graph keeps its own cursor.
 */
#include "operator/graphs/run/graph_cursor.h"

#include <algorithm>
#include <cmath>

#include "operator/graphs/geometry.h"
#include "operator/graphs/lettering.h"
#include "platform/forms/printer.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr size_t kLevelCharacters = 5;

constexpr forms::Color kBoxOutline = forms::Rgb(192, 192, 255);
constexpr double kShadowInset = 10;
constexpr forms::Point kTextInset{40, 20};

const forms::Look kReadOutLabel{.font = forms::Font{"Arial", 8.25},
                                .back = forms::kWhite,
                                .align = forms::Align::kCenter,
                                .border = forms::Border::kSingle};

/// The bounds of a label that covers a box of the plot.
forms::Rect Covering(const forms::Picture& picture, const forms::Rect& box) {
  constexpr double kMargin = forms::kTwipsPerPixel;
  const forms::Point from = picture.ToTwips({box.left, box.top});
  const forms::Point to = picture.ToTwips({box.left + box.width, box.top + box.height});
  // The corner has already moved back by one margin, so three more leave one pixel over at the
  // left and top and two at the right and bottom.
  return {from.x - kMargin, from.y - kMargin, to.x - from.x + 3 * kMargin,
          to.y - from.y + 3 * kMargin};
}

void StampBox(forms::Canvas& canvas, const forms::Rect& box, const std::string& text) {
  const forms::Point end{box.left + box.width, box.top + box.height};
  const forms::Point inside{box.left + kShadowInset, box.top + kShadowInset};
  // The box comes first, since its fill would cover the lines and the text.
  canvas.DrawBox({box.left, box.top}, end, kBoxOutline);
  canvas.DrawLine(inside, {end.x, inside.y}, forms::kBlack);
  canvas.DrawLine(inside, {inside.x, end.y}, forms::kBlack);
  canvas.PrintAt({box.left + kTextInset.x, box.top + kTextInset.y}, text);
}

}  // namespace

std::string FrequencyReadOut(double hertz) { return text::Format(hertz, "#.0 Hz"); }

std::string LevelReadOut(double level) {
  const std::string digits = text::Format(level, ".##########");
  const double shown = text::LeadingNumber(digits);
  const bool small = shown > 0 && shown < 0.1;
  // Leading zeros after the point get extra room: for 0.01234 the logarithm gives 1.9, cut to 1,
  // so six characters keep ".01234". Zero and negative levels count as not small, which keeps them
  // out of the logarithm.
  const size_t wanted = kLevelCharacters + (small ? static_cast<size_t>(-std::log10(shown)) : 0);
  // Cutting before the point would change the magnitude.
  return ' ' + digits.substr(0, std::max(wanted, digits.find('.')));
}

GraphCursor::GraphCursor(const RunGraphDesign& design, std::string unit, GraphPane hooks)
    : design_(design),
      unit_(std::move(unit)),
      registration_(design.graph, Completed(std::move(hooks))) {
  forms::Picture& picture = design.picture;
  picture.Add({
      {level_, design.label_names + "Accel", Covering(picture, design.level_box), "",
       kReadOutLabel},
      {frequency_, design.label_names + "Frq", Covering(picture, design.frequency_box), "",
       kReadOutLabel},
  });
  Remove();
}

// This runs while `registration_`, the last member, is being set up, so the design and the labels
// already exist. The hooks keep addresses inside this object, so it must not move while it is
// registered.
GraphPane GraphCursor::Completed(GraphPane hooks) {
  hooks.picture = &design_.picture;
  hooks.cursor_frequency = &frequency_;
  hooks.cursor_level = &level_;
  hooks.stamp_cursor = [this] { Stamp(); };
  return hooks;
}

void GraphCursor::Press(forms::Point at) {
  // Even a fixed cursor comes loose here, so that the labels follow the pointer again and
  // `Release` can hide them.
  CrossBox[Number()] = false;
  CrossX[Number()] = static_cast<float>(at.x);
  CrossY[Number()] = static_cast<float>(at.y);
  ReadOut(at);
  ShowLabels(true);
}

void GraphCursor::ReadOut(forms::Point at) {
  const std::optional<LogScale> scale = ScaleOf(GphTbl[Number()]);
  // Without a scale the captions stay as they were.
  if (!scale) return;
  level_digits_ = LevelReadOut(scale->Level(at.y));
  frequency_.SetCaption(FrequencyReadOut(scale->Frequency(at.x)));
  ShowLevel();
}

void GraphCursor::Release() {
  if (!CrossBox[Number()]) Remove();
}

void GraphCursor::Fix() {
  CrossOn[Number()] = CrossBox[Number()] = true;
  // The pointer may have moved since the press, so the captions go back to the stored place.
  ReadOut({CrossX[Number()], CrossY[Number()]});
  ShowLabels(true);
}

void GraphCursor::Remove() {
  CrossOn[Number()] = CrossBox[Number()] = false;
  ShowLabels(false);
}

void GraphCursor::ShowLevel() {
  // The digits are kept without the unit, so the caption can be rebuilt when the kind of trace
  // changes.
  level_.SetCaption(level_digits_ + (IsTransferFunction(GphTbl[Number()].trace1) ? "" : unit_));
}

void GraphCursor::ShowLabels(bool shown) {
  level_.SetVisible(shown);
  frequency_.SetVisible(shown);
}

void GraphCursor::Stamp() {
  ShowLevel();  // The graph may show another kind of trace by now.

  CrossBoxPic = PrtFlag ? static_cast<forms::Canvas*>(&forms::Printer::Get()) : &Picture();
  forms::Canvas& canvas = *CrossBoxPic;
  canvas.SetPersistent(true);
  canvas.SetFillColor(forms::kWhite);
  canvas.SetTextColor(forms::kBlack);
  canvas.SetTextFont({"Arial", kLabelSize});
  StampBox(canvas, design_.level_box, level_.Caption());
  StampBox(canvas, design_.frequency_box, frequency_.Caption());
  canvas.SetFillColor(forms::kTransparent);
  canvas.SetPersistent(false);
}

}  // namespace quorvel
