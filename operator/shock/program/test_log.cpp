/*
 * Runs the one panel that shows a test's summary, its full log or the operator's notes. The
 * visible one of three buttons stands for the view on show, and a click moves on from notes to
 * summary to log and back to notes. Clearing and recalling a test both go through the same
 * routine, which replaces the stored header and log lines and then refreshes the box.
 */
#include <algorithm>

#include "operator/common/test_state.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/log_texts.h"

namespace quorvel {
namespace {

// The summary is a few lines, and is read from across the room; the log is long.

constexpr char32_t kDoubleQuote = U'"';
constexpr char32_t kApostrophe = U'\'';

}  // namespace

void ShockTest::ConnectTestLog() {
  ShokTstAnoBut.OnClick = [this] { ShokTstAnoBut_Click(); };
  ShokTstSumBut.OnClick = [this] { ShokTstSumBut_Click(); };
  ShokTstLogBut.OnClick = [this] { ShokTstLogBut_Click(); };
  ShokTstLog.OnMouseDown = [this](const forms::MouseEvent& mouse) { ShokTstLog_MouseDown(mouse); };
  // The annotation is stored between double quotes.
  ShokBigAnno.OnKeyPress = [](char32_t& typed) {
    // The key arrives by reference, so the box takes the apostrophe instead of a quote that would
    // end the stored text early.
    if (typed == kDoubleQuote) typed = kApostrophe;
  };
  LogClearBut.OnClick = [this] { LogClearBut_Click(); };
  ConnectTestFiles();
}

void ShockTest::ShokTstAnoBut_Click() {
  ShokTstSumBut.SetVisible(true);
  ShokTstAnoBut.SetVisible(false);
  ShokTstLog.SetVisible(true);
  ShokBigAnno.SetVisible(false);
  log_.TstSumShown = true;
  ShowLogBox();
}

void ShockTest::ShokTstSumBut_Click() {
  ShokTstLogBut.SetVisible(true);
  ShokTstSumBut.SetVisible(false);
  log_.TstSumShown = false;
  ShowLogBox();
  // The newest lines are at the end.
  ShokTstLog.Select(static_cast<int>(ShokTstLog.Text().size()), 0);
}

void ShockTest::ShokTstLogBut_Click() {
  ShokTstAnoBut.SetVisible(true);
  ShokTstLogBut.SetVisible(false);
  ShokBigAnno.SetVisible(true);
  ShokTstLog.SetVisible(false);
  ShokBigAnno.SetFocus();
}

// Ctrl alone with a click flips between summary and log, passing over the notes; the two buttons
// are set to match, so the cycle goes on from the new view.
void ShockTest::ShokTstLog_MouseDown(const forms::MouseEvent& mouse) {
  if (mouse.modifiers != forms::kCtrl) return;
  log_.TstSumShown = !log_.TstSumShown;
  ShokTstSumBut.SetVisible(log_.TstSumShown);
  ShokTstLogBut.SetVisible(!log_.TstSumShown);
  const forms::Entry::Selection caret = ShokTstLog.GetSelection();
  ShowLogBox();
  // The texts differ in length: a caret at 900 in the log lands at 200 in a summary of 200
  // characters.
  ShokTstLog.Select(std::min(caret.start, static_cast<int>(ShokTstLog.Text().size())), 0);
}

void ShockTest::ShowLogBox() {
  ShokTstLog.SetFontSize(log_.TstSumShown ? shock_look::kSummaryPoints : shock_look::kLogPoints);
  ShokTstLog.SetText(log_.TstSumShown ? log_.TstHdr[0] : log_.TstLogText);
}

// The view stays as it was; with the notes open, the hidden box is still filled, ready for the
// next switch.
void ShockTest::ShowRecord(const ShockHeader& header, std::string_view log_lines) {
  std::ranges::copy(header, log_.TstHdr.begin());
  log_.TstLogLines = log_lines;
  log_.TstLogText = LogText(header, log_lines);
  ShowLogBox();
}

ShockHeader ShockTest::FreshShockHeader() const {
  return FreshHeader(HeaderFactsOf(Program, FreqRange.Text(), program_.CtlFrq));
}

void ShockTest::ShokLogClear() {
  ClearRunFigures();
  log_.StatusMsg.clear();
  ShowRecord(FreshShockHeader(), "");
  ZeroRcvTS();
  ZeroMeters();
}

// A recall runs this first and fills in its own figures afterwards; the other order would wipe
// them.
void ShockTest::ClearRunFigures() {
  run_.FtPulses = 0;
  log_.AvgCh1Acc = log_.AvgCh2Acc = 0;
  log_.TstEndTime = kNoEndTime;
  ResetFullTestClock();
  ShowPulseCount();
}

void ShockTest::LogClearBut_Click() {
  // In the notes, Clear empties them and nothing else.
  if (ShokBigAnno.Visible()) return ShokBigAnno.SetText("");
  // A menu closed without a choice matches neither item, and the test stays as it is.
  const forms::MenuItem* chosen = ClrLogWarn.ShowBelow(LogClearBut);
  if (chosen == &ClrTstDta) {
    ShokLogClear();
  } else if (chosen == &ClrSaveDta) {
    LogSaveBut_Click();
  }
}

}  // namespace quorvel
