/*
 * Tests two helpers of the run graphs: the text shown for a cursor position, and the rules for
 * which traces a graph may show. MayToggle says what can be offered, Toggle applies a choice, and
 * DataSrcChk repairs a stored choice once a channel is off.
 */
#include <gtest/gtest.h>

#include "operator/graphs/run/graph_cursor.h"
#include "operator/graphs/run/trace_choice.h"

namespace quorvel {
namespace {

using enum DataSrc;
using Traces = std::pair<DataSrc, DataSrc>;
using Channels = std::array<InputChannel, 3>;

// Entry 0 is a filler, so that channels 1 and 2 stand at their own numbers; a zero first field
// means the channel is off.
const Channels kBothOn{{{}, {100}, {100}}};
const Channels kFirstOff{{{}, {0}, {100}}};

GraphSettings Showing(Traces traces) { return {.trace1 = traces.first, .trace2 = traces.second}; }

TEST(CursorReadOut, KeepsAboutFourDigitsAndAlwaysTheMagnitude) {
  // Levels are cut, not rounded: 2.345678 gives 2.345. Digits before the point all stay, as in
  // 1234567. The frequency below is rounded, 123.456 to 123.5.
  const std::pair<double, const char*> levels[] = {
      {0.0123456, " .01234"}, {0.000123456, " .0001234"},
      {2.345678, " 2.345"},   {123.4567, " 123.4"},
      {0.5, " .5"},           {1234567.8, " 1234567"},
  };
  for (const auto& [level, text] : levels) EXPECT_EQ(LevelReadOut(level), text);
  EXPECT_EQ(FrequencyReadOut(123.456), "123.5 Hz");
  EXPECT_EQ(FrequencyReadOut(0.5), ".5 Hz");
}

TEST(TraceChoice, OffersOnlyWhatTheGraphHasRoomAndChannelsFor) {
  const struct {
    Traces shown;
    const Channels& channels;
    std::vector<DataSrc> offered;
  } cases[] = {
      {{kNone, kNone}, kBothOn, {kChannel1, kChannel2, kControl, kDrive, kCh2OverCh1, kCh1OverCh2}},
      {{kNone, kNone}, kFirstOff, {kChannel2, kControl, kDrive}},
      {{kDrive, kNone}, kBothOn, {kChannel1, kChannel2, kControl, kDrive}},
      {{kChannel1, kControl}, kBothOn, {kChannel1, kControl}},
      {{kCh1OverCh2, kNone}, kBothOn, {kCh1OverCh2}},
  };
  for (const auto& row : cases) {
    std::vector<DataSrc> offered;
    // The first row offers every source, so it also serves as the list of candidates for the
    // others.
    for (const DataSrc source : cases[0].offered) {
      // A source already shown can always be switched off, so a full graph offers just its own
      // two. A ratio stands alone: it is offered only on an empty graph, and allows nothing beside
      // it.
      if (MayToggle(source, Showing(row.shown), row.channels)) offered.push_back(source);
    }
    EXPECT_EQ(offered, row.offered);
  }
}

TEST(TraceChoice, TheFirstTraceIsNeverLeftEmptyBesideASecond) {
  const std::tuple<Traces, DataSrc, Traces> picks[] = {
      {{kChannel1, kControl}, kChannel1, {kControl, kNone}},
      {{kChannel1, kControl}, kControl, {kChannel1, kNone}},
      {{kControl, kNone}, kDrive, {kControl, kDrive}},
      {{kNone, kNone}, kDrive, {kDrive, kNone}},
  };
  for (const auto& [before, pick, after] : picks) {
    GraphSettings graph = Showing(before);
    Toggle(pick, graph);
    EXPECT_EQ(graph, Showing(after));
  }

  // Whatever needs the missing channel goes, a ratio included, and so does a repeated source; a
  // second trace that remains moves up to first place.
  const std::pair<Traces, Traces> with_first_channel_off[] = {
      {{kChannel1, kDrive}, {kDrive, kNone}},
      {{kCh2OverCh1, kNone}, {kNone, kNone}},
      {{kControl, kControl}, {kControl, kNone}},
      {{kUnset, kChannel2}, {kChannel2, kNone}},
  };
  for (const auto& [before, after] : with_first_channel_off) {
    GraphSettings graph = Showing(before);
    DataSrcChk(graph, kFirstOff);
    EXPECT_EQ(graph, Showing(after));
  }
}

}  // namespace
}  // namespace quorvel
