#include <algorithm>

#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/overlay.h"

namespace quorvel {
namespace {

using forms::Point;

constexpr double kLogUnitsPerPowerDb = 0.230258509;
/// dB/octave; a steeper segment is a vertical step.
constexpr float kSteepestSlope = 1500;
/// A break point closer than this to the lower edge gets no circle.
constexpr double kCircleClearance = 10;

struct LimitPen {
  forms::Color color;
  int width_on_screen;
  int width_on_paper;
};
constexpr LimitPen kAlarmPen{forms::Rgb(255, 255, 53), 2, 5};
constexpr LimitPen kAbortPen{forms::kRed, 1, 3};

/// Draws the profile of graph `GphNum` on `GphPic`.
class Profile {
 public:
  explicit Profile(const LogScale& scale) : scale_(scale) {
    // A run graph may show a recalled test, of which the editor's scroll bar knows nothing.
    if (const forms::ScrollBar* rows = PaneOf(GphNum).BkptVsb) {
      last_row_ = std::min(rows->Max(), last_row_ - 1) + 1;
      selected_ = rows->Value();
    }
  }

  void Draw() const {
    for (int row = 1; row <= last_row_; ++row) {
      if (!BkptTbl[row].IsEmpty()) {
        DrawSegment(row);
      } else if (BkptTbl[++row].IsEmpty()) {
        return;  // A single empty row only splits the profile.
      }
    }
  }

 private:
  Point At(int row) const { return scale_.At(BkptTbl[row].frequency, BkptTbl[row].level); }

  /// These draw the segment that ends at `row`.
  void DrawSegment(int row) const {
    const bool spectra = !IsTransferFunction(graph_.trace1);
    const bool reference = spectra && graph_.show_reference;
    if (reference) DrawReference(row);
    if (editing_) DrawBreakPoint(row, reference);

    const bool alarms = editing_ || (AlmOn && (ChanTbl[1].alarm || ChanTbl[2].alarm));
    const bool aborts = editing_ || (AlmOn && (ChanTbl[1].abort || ChanTbl[2].abort));
    // The first segment is the skirt that leads into the profile.
    if (row == 1 || (alarms && BkptTbl[row].slope > kSteepestSlope)) return;
    if (alarms && spectra && graph_.show_alarm_or_velocity) {
      DrawLimits(row, kAlarmPen, PgmTbl.alarm_offset, PgmTbl.alarm_high, PgmTbl.alarm_low);
    }
    if (aborts && graph_.show_abort_or_displacement) {
      DrawLimits(row, kAbortPen, PgmTbl.abort_offset, PgmTbl.abort_high, PgmTbl.abort_low);
    }
  }

  void DrawShifted(int row, double decibels, forms::Color color) const {
    const double rise = decibels * kLogUnitsPerPowerDb * scale_.y_scale;
    const Point from = At(row - 1);
    const Point to = At(row);
    GphLine({from.x, from.y - rise}, {to.x, to.y - rise}, color, LineTarget::kGraph);
  }

  void DrawReference(int row) const {
    const bool marked = selected_ == row || selected_ == row - 1;
    GphPic->SetDrawWidth(marked ? 2 : 1);
    DrawShifted(row, 0, marked ? forms::kBlue : forms::kBlack);
  }

  void DrawBreakPoint(int row, bool on_the_line) const {
    Point centre = At(row);
    if (on_the_line) centre.y = std::max(centre.y, 0.0);
    if (centre.y >= graph_.height - kCircleClearance) return;
    GphPic->SetDrawWidth(2);
    GphPic->DrawCircle(centre, kBreakPointRadius, selected_ == row ? forms::kRed : forms::kBlack);
  }

  void DrawLimits(int row, const LimitPen& pen, double decibels, bool upper, bool lower) const {
    GphPic->SetDrawWidth(PrtFlag ? pen.width_on_paper : pen.width_on_screen);
    if (upper) DrawShifted(row, decibels, pen.color);
    if (!lower) return;
    const bool armed = editing_ || Ch1LoArm || Ch2LoArm;
    GphPic->SetDrawStyle(armed ? forms::LineStyle::kSolid : forms::LineStyle::kDashed);
    DrawShifted(row, -decibels, pen.color);
    GphPic->SetDrawStyle(forms::LineStyle::kSolid);
  }

  LogScale scale_;
  const GraphSettings& graph_ = GphTbl[GphNum];
  bool editing_ = IsProgramGraph(GphNum);
  int last_row_ = kSavedBreakPoints;
  std::optional<int> selected_;
};

}  // namespace

void RanGph() {
  if (!BeginReferences()) return;
  const std::optional<LogScale> scale = UseScale(GphNum);
  if (scale && BkptTbl[0].frequency != 0) Profile(*scale).Draw();
  EndReferences();
}

}  // namespace quorvel
