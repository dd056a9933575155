// The graph's domain, a click on it, and its settings panel.

#include <utility>

#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/results/targets.h"

namespace quorvel {
namespace {

// Ties a domain to the graph that draws it. The three octave rows share kShockResponseGraph, so
// the graph number alone does not tell which of them is shown; ShokDomain does.
struct DomainRow {
  ShockDomain domain;
  Graph graph;
  const char* caption;  ///< Shown at the graph's corner until the new graph covers it.
};
constexpr DomainRow kDomains[] = {
    {ShockDomain::kTime, kShockTimeGraph, "Time"},
    {ShockDomain::kFourier, kShockFourierGraph, "Frequency"},
    {ShockDomain::kThirdOctaveQ10, kShockResponseGraph, "1/3 Oct Q:10"},
    {ShockDomain::kTwelfthOctaveQ10, kShockResponseGraph, "1/12 Oct Q:10"},
    {ShockDomain::kTwelfthOctaveQ50, kShockResponseGraph, "1/12 Oct Q:50"},
};

// Searches the table in order; a domain with no row gets the first one, Time, so the reference is
// valid for any value.
const DomainRow& RowOf(ShockDomain domain) {
  for (const DomainRow& row : kDomains) {
    if (row.domain == domain) return row;
  }
  return kDomains[0];
}

}  // namespace

void ShockTest::ConnectGraphCommands() {
  DomainBut.OnClick = [this] { DomainBut_Click(); };
  const std::pair<forms::MenuItem*, ShockDomain> items[] = {
      {&TimeDomain, ShockDomain::kTime},
      {&FrequencyDomain, ShockDomain::kFourier},
      {&Shock310, ShockDomain::kThirdOctaveQ10},
      {&Shock1210, ShockDomain::kTwelfthOctaveQ10},
      {&Shock1250, ShockDomain::kTwelfthOctaveQ50},
  };
  for (const auto& [item, domain] : items) {
    // A pick is only recorded here. DomainBut_Click acts on it once the menu has returned and the
    // engine has settled.
    item->OnClick = [this, domain] { domain_pick_ = domain; };
  }
  ShokGph.OnClick = [this] { ShokGph_Click(); };
  ShokGphMnu.OnMouseDown = GraphButton_MouseDown;
  // The row is looked up at the click, not when connecting, so the panel opens for the domain
  // shown at that moment.
  ShokGphMnu.OnClick = [this] { GraphButton_Click(*this, RowOf(ShokDomain).graph); };
  ShokDispDataBut.OnClick = [this] { ShokDispDataBut_Click(); };
  ConnectGraphPrinting();
}

// Runs one watchdog tick, then waits for EngineTimer to go off. The outcome of the wait is not
// passed on, so callers draw whether or not the step finished within the limit.
void ShockTest::SettleEngine(host::Duration longest) {
  ShokWatchDog_Timer();
  // A step that waits for the engine finishes before the graph is drawn anew.
  forms::WaitUntil([this] { return !EngineTimer.Enabled(); }, longest);
}

void ShockTest::DomainBut_Click() {
  TimeDomain.checked = ShokDomain == ShockDomain::kTime;
  FrequencyDomain.checked = ShokDomain == ShockDomain::kFourier;
  Shock310.checked = ShokDomain == ShockDomain::kThirdOctaveQ10;
  Shock1210.checked = ShokDomain == ShockDomain::kTwelfthOctaveQ10;
  Shock1250.checked = ShokDomain == ShockDomain::kTwelfthOctaveQ50;
  // Starting from the present domain makes a menu closed without a pick compare equal below, and
  // nothing is redrawn.
  domain_pick_ = ShokDomain;
  DomainMenu.Show(*this, {328 * forms::kTwipsPerPixel, 367 * forms::kTwipsPerPixel});
  SettleEngine(std::chrono::seconds(4));
  if (domain_pick_ == ShokDomain) return;
  ShokDomain = domain_pick_;
  ShowDomain();
}

void ShockTest::ShowDomain() {
  const DomainRow& row = RowOf(ShokDomain);
  // The target and graph number are set before any drawing: printing points GphPic elsewhere, and
  // PlotShokGph chooses its branch from GphNum.
  GphPic = DatPic = &ShokGph;
  GphNum = DatGphNum = row.graph;
  ShokGph.Clear();
  ShokGph.PrintAt({0, 0}, row.caption);
  if (ShokDomain == ShockDomain::kTime) {
    GphRedraw();
    DrawTimeHistory();
    if (ShokMode == ShockScreen::kRun) DrawReceivedTraces();
    return;
  }
  if (ShokDomain == ShockDomain::kFourier) GphRedraw();
  PlotShokGph();
}

void ShockTest::ShokGph_Click() {
  // Pulse traces belong to the run screen; a click on the program screen is ignored before any
  // waiting.
  if (ShokMode == ShockScreen::kProgram) return;
  SettleEngine(std::chrono::seconds(6));
  ShowRcvPulse();
  ShowPulseTraces();
}

}  // namespace quorvel
