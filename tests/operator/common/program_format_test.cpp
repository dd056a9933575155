/*
 * Checks that FormatProgram and ParseProgram undo each other for the three kinds of program, and
 * that text which does not fit a layout is refused rather than read into the wrong fields. Cases
 * start from the shipped programs, edit them by line number through ProgramText, and compare
 * either the parsed TestProgram or the text written back. The program passed to Parse as `current`
 * supplies what the file does not hold, so several tests fill it with telltale values and look for
 * them in the result. Line numbers here are part of the file format: moving an item breaks the
 * files already stored.
 */
#include "operator/common/program_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/operator/common/program_fixtures.h"

namespace quorvel {
namespace {

using enum TestKind;

// The lines replaced here hold items that are unused, with a mix of quoted, bare and flag
// spellings. Parsing must carry their exact text along, or saving a loaded program would alter
// them.
TEST(ProgramFormat, FilesComeBackByteForByteWithTheirUnusedItems) {
  const struct {
    TestKind kind;
    int lines;
    ProgramText file;
  } cases[] = {
      {kRandom, 250, ProgramText(kRandom).With(225, {"\"6.5\"", "#TRUE#", "\"spare\""})},
      {kSine, 325, ProgramText(kSine).With(219, {"12.5", "\"-6\""}).With(270, {"7"})},
      {kShock, 102, ProgramText(kShock).With(8, {"1E-05"}).With(74, {"\"12\""})},
  };
  for (const auto& [kind, lines, file] : cases) {
    EXPECT_EQ(file.Size(), lines);
    EXPECT_EQ(FormatProgram(kind, file.Parse(kind).value()), file.Contents());
  }
}

// The line is counted from 1, `item` is the raw text including its quotes, and the edit is a
// lambda without captures, so it converts to a plain function pointer.
struct Cell {
  int line;
  const char* item;
  void (*edit)(TestProgram&);
};

/// Each edit changes that line, and no other, to that item; and reading that line makes the edit.
void ExpectCells(TestKind kind, std::initializer_list<Cell> cells) {
  const ProgramText file(kind);
  for (const auto& [line, item, edit] : cells) {
    SCOPED_TRACE(line);
    TestProgram program = file.Parse(kind).value();
    edit(program);
    const ProgramText edited = file.With(line, {item});
    // Were the shipped line already equal to the item, the edit could be a no-op and both checks
    // below would pass without proving where the item stands.
    EXPECT_NE(file.Line(line), item);
    EXPECT_TRUE(FormatProgram(kind, program) == edited.Contents());
    EXPECT_TRUE(edited.Parse(kind) == program);
  }
}

TEST(ProgramFormat, RandomCellsStandOnTheLinesWhereStoredProgramsHaveThem) {
  ExpectCells(kRandom,
              {
                  {153, "0.5", [](auto& p) { p.break_points[50].level = 0.5; }},
                  {193, "3", [](auto& p) { p.graphs[3].trace2 = DataSrc::kDrive; }},
                  {202, "1", [](auto& p) { p.channels[2].abort = true; }},
                  {203, "3", [](auto& p) { p.control = ControlMode::kExtremal; }},
                  {206, "0", [](auto& p) { p.settings.alarm_low = false; }},
                  {207, "9", [](auto& p) { p.settings.abort_offset = 9; }},
                  {211, "#TRUE#", [](auto& p) { p.settings.log_bandwidth = true; }},
                  {214, "#TRUE#", [](auto& p) { p.parameters.pretest_hold = true; }},
                  {215, "1", [](auto& p) { p.parameters.external_start = true; }},
                  {219, "\"00:02:00\"", [](auto& p) { p.parameters.off_time = "00:02:00"; }},
                  {222, "\"1\"", [](auto& p) { p.parameters.resolution = Resolution::kFine; }},
                  {224, "0", [](auto& p) { p.parameters.alarms_on = false; }},
                  {228, "1", [](auto& p) { p.parameters.full_bandwidth = true; }},
                  {229, "2", [](auto& p) { p.parameters.schedule = Schedule::kTimed; }},
                  {233, "\" 12.5\"", [](auto& p) { p.system.max_random_force = 12.5; }},
                  {235, "\"mm\"", [](auto& p) { p.system.units = Units::kMetric; }},
                  {242, "\"K\"", [](auto& p) { p.system.kurtosis_control = true; }},
                  {248, "\"\"2\" boltCRLF\"", [](auto& p) { p.memo = "\"2\" bolt\r\n"; }},
                  {249, "#TRUE#", [](auto& p) { p.random_force.on = true; }},
              });
}

TEST(ProgramFormat, SineCellsStandOnTheLinesWhereStoredProgramsHaveThem) {
  ExpectCells(kSine,
              {
                  {203, "4", [](auto& p) { p.control = ControlMode::kResonanceDwell; }},
                  {207, "9", [](auto& p) { p.settings.resonance_dwell_minutes = 9; }},
                  {208, "4", [](auto& p) { p.settings.sweep_mode = SwpMode::kCalibrate; }},
                  {209, "2.5", [](auto& p) { p.settings.sweep_rate = 2.5; }},
                  {221, "0.5", [](auto& p) { p.parameters.trip_sensitivity = 0.5; }},
                  {225, "#FALSE#", [](auto& p) { p.parameters.sweep_on = false; }},
                  {226, "#FALSE#", [](auto& p) { p.parameters.servo_on = false; }},
                  {230, "1", [](auto& p) { p.parameters.sweep_start = SweepStart::kDemoRequest; }},
                  {234, "0.4", [](auto& p) { p.parameters.servo_speed = 0.4; }},
                  {245, "\" 9\"", [](auto& p) { p.system.max_sine_force = 9; }},
                  {250, "\"2\"", [](auto& p) { p.system.sine_reset = SineReset::kDown; }},
                  {257, "200.5", [](auto& p) { p.sine_force.limit = 200.5; }},
                  {325, "1", [](auto& p) { p.graphs[7].show_force = true; }},
              });
}

TEST(ProgramFormat, ShockCellsStandOnTheLinesWhereStoredProgramsHaveThem) {
  ExpectCells(kShock, {
                          {1, "4", [](auto& p) { p.pulse.shape = PulseShape::kTrapezoid; }},
                          {7, "1", [](auto& p) { p.pulse.long_frame = true; }},
                          {56, "50", [](auto& p) { p.settings.abort_offset = 50; }},
                          {64, "2000", [](auto& p) { p.settings.control_cutoff = 2000; }},
                          {68, "\"-8\"", [](auto& p) { p.parameters.equalisation_level = -8; }},
                          {73, "\"1000000\"", [](auto& p) { p.parameters.total_pulses = 1000000; }},
                          {77, "#FALSE#", [](auto& p) { p.parameters.end_by_count = false; }},
                          {94, "\" 9\"", [](auto& p) { p.system.max_shock_force = 9; }},
                          {95, "\"I\"", [](auto& p) { p.system.polarity_inverted = true; }},
                      });
}

// Each flag knows one spelling for true. The other spelling reads as false and does not make the
// file refused, since value() would throw on an empty result.
TEST(ProgramFormat, TrueIsNotOneAndOneIsNotTrue) {
  const RunParameters run =
      ProgramText(kRandom).With(214, {"1"}).With(223, {"#TRUE#"}).Parse(kRandom).value().parameters;
  EXPECT_FALSE(run.pretest_hold);
  EXPECT_FALSE(run.demo_request);
}

TEST(ProgramFormat, WhateverTheStateHoldsItsFileReadsBack) {
  for (const TestKind from : kKinds) {
    TestProgram program = ProgramText(from).Parse(from).value();
    // These values could break a format of one item per line: a name and a memo with line breaks,
    // a memo with a quote, and a level that is not a number. In the name the break comes back as a
    // blank; in the memo a lone \n comes back as \r\n.
    program.name = "two\r\nlines";
    program.system.name = "N";
    program.memo = "a\"\nb";
    program.break_points[9].level = NAN;
    for (const TestKind to : kKinds) {
      // Any kind can be written from a program loaded as another kind, so each of the nine pairs
      // must give a readable file. The NaN level is not compared, as NaN never equals itself.
      const auto read = ParseProgram(to, FormatProgram(to, program), {});
      ASSERT_TRUE(read);
      EXPECT_EQ(read->name, "two lines");
      EXPECT_EQ(read->memo, "a\"\r\nb");
      EXPECT_EQ(read->system, program.system);
      EXPECT_EQ(ParseProgram(to, FormatProgram(to, {}), {}), TestProgram());
    }
  }
}

// Loading a random program over a shock one must keep the pulse and the shock time graph, and
// loading shock over random must keep the break points. Otherwise switching kinds would wipe
// settings that the new file says nothing about.
TEST(ProgramFormat, ALoadLeavesWhatItsKindDoesNotHold) {
  const TestProgram shock = ProgramText(kShock).Parse(kShock).value();
  const TestProgram random = ProgramText(kRandom).Parse(kRandom, shock).value();
  EXPECT_EQ(random.pulse, shock.pulse);
  EXPECT_EQ(random.graphs[kShockTimeGraph], shock.graphs[kShockTimeGraph]);
  EXPECT_EQ(ProgramText(kShock).Parse(kShock, random).value().break_points, random.break_points);
}

TEST(ProgramFormat, OlderRandomLayoutsLoad) {
  // Force limiting is on with a limit of 40 here, while `before` holds 77 and a timed schedule.
  // The expected values therefore show whether an item came from the file or was kept from
  // `before`.
  const ProgramText file = ProgramText(kRandom).With(249, {"#TRUE#", "40"});
  TestProgram before;
  before.parameters.schedule = Schedule::kTimed;
  before.random_force = {true, 77};
  const TestProgram whole = file.Parse(kRandom, before).value();

  // A layout without the schedule keeps the one from `before`. A layout without the force limit
  // switches limiting off, although `before` has it on, and keeps the 77.
  TestProgram no_schedule = whole;
  no_schedule.parameters.schedule = Schedule::kTimed;
  TestProgram no_force = no_schedule;
  no_force.random_force = {false, 77};
  TestProgram oldest = whole;
  oldest.system.max_shock_force = 0;
  oldest.parameters.reference_grms = 0;
  TestProgram oldest_no_force = oldest;
  oldest_no_force.random_force = {false, 77};

  const std::pair<ProgramText, TestProgram> cases[] = {
      {file.Without(229, 229), no_schedule},
      {file.With(249, {"#FALSE#"}).CutTo(249).Without(229, 229), no_force},
      {file.CutTo(248).Without(229, 229), no_force},
      {file.Without(241, 245), whole},
      {file.With(224, {"0"}).Without(240, 245), oldest},
      {file.CutTo(248).Without(240, 245), oldest_no_force},
  };
  for (const auto& [older, expected] : cases) {
    EXPECT_TRUE(older.Parse(kRandom, before) == expected) << older.Size() << " lines";
  }
  EXPECT_FALSE(file.CutTo(249).Without(229, 229).Parse(kRandom)) << "limiting on, limit lost";
}

TEST(ProgramFormat, OlderSineAndShockLayoutsLoad) {
  TestProgram both_shown = ProgramText(kSine).Parse(kSine).value();
  both_shown.graphs[kSineBigGraph] = both_shown.graphs[kSineProgramGraph];
  both_shown.parameters.schedule = Schedule::kSweepCycles;
  both_shown.sine_force.on = true;
  const ProgramText older = ProgramText(FormatProgram(kSine, both_shown)).Without(236, 236);
  EXPECT_EQ(older.Parse(kSine), both_shown);

  TestProgram narrow = both_shown;
  narrow.graphs[kSineBigGraph].show_alarm_or_velocity = false;
  EXPECT_EQ(older.CutTo(256).Parse(kSine, both_shown), narrow);
  narrow.sine_force.on = false;
  // Two lines fewer also take the force limit and its switch. Limiting goes off, while the limit
  // itself stays as in `current`.
  EXPECT_EQ(older.CutTo(254).Parse(kSine, both_shown), narrow);

  EXPECT_EQ(ProgramText(kShock).Without(95, 99).Parse(kShock), ProgramText(kShock).Parse(kShock));
}

// The number of lines alone cannot decide: 248 lines can be a sound older random file, yet the
// shipped random file cut to 248 must be refused. Each cut is also tried with the readers of the
// other kinds, so a shortened file cannot pass for one of them.
TEST(ProgramFormat, AFileCutAtAnyLineIsRefused) {
  for (const TestKind kind : kKinds) {
    const ProgramText file(kind);
    for (int size = 0; size < file.Size(); ++size) {
      for (const TestKind reader : kKinds) {
        EXPECT_FALSE(file.CutTo(size).Parse(reader)) << size << " of " << file.Size() << " lines";
      }
    }
  }
}

TEST(ProgramFormat, ACodeWithNoMeaningIsRefusedWhereNoneCouldStandIn) {
  EXPECT_FALSE(ProgramText(kRandom).With(203, {"4"}).Parse(kRandom)) << "only sine can dwell";
  EXPECT_FALSE(ProgramText(kShock).With(51, {"4"}).Parse(kShock));
  EXPECT_FALSE(ProgramText(kSine).With(203, {"5"}).Parse(kSine));
  EXPECT_FALSE(ProgramText(kShock).With(1, {"6"}).Parse(kShock));
  EXPECT_FALSE(ProgramText(kShock).With(4, {"-1"}).Parse(kShock));
  // An unknown sweep mode is the exception: the file still loads, and the mode that stands in
  // equals the shipped one.
  EXPECT_EQ(ProgramText(kSine).With(208, {"9"}).Parse(kSine), ProgramText(kSine).Parse(kSine));
}

TEST(ProgramFormat, ALostOrDoubledLineNeverShiftsTheProfileTheLimitsOrTheShaker) {
  for (const TestKind kind : kKinds) {
    const ProgramText file(kind);
    const TestProgram whole = file.Parse(kind).value();
    for (int line = 1; line <= file.Size(); ++line) {
      SCOPED_TRACE(testing::Message() << "line " << line << " of " << file.Size());
      // The single entry contains a line break, so Contents() writes the line twice and everything
      // after it moves down by one.
      EXPECT_FALSE(file.With(line, {file.Line(line) + "\r\n" + file.Line(line)}).Parse(kind));

      // Without one of its later run parameters, a file is a sound one of the layout before.
      std::optional<TestProgram> read = file.Without(line, line).Parse(kind);
      if (!read) continue;
      // This has to come before the next line, which overwrites the run parameters to leave them
      // out of the comparison. Everything outside them must match the undamaged file.
      EXPECT_EQ(read->parameters.alarms_on, whole.parameters.alarms_on);
      read->parameters = whole.parameters;
      EXPECT_TRUE(read == whole);
    }
  }
}

TEST(ProgramFormat, ADamagedByteNeverShiftsTheItemsAfterIt) {
  // A fixed seed makes a failing byte come up again on the next run.
  std::mt19937 random(1);
  const std::string_view telling = "\"\r\n#-.E019NI, ";
  for (const TestKind kind : kKinds) {
    const ProgramText file(kind);
    for (int trial = 0; trial < 3000; ++trial) {
      std::string damaged = file.Contents();
      const size_t at = random() % damaged.size();
      // Odd trials use characters that mean something in the format, such as quotes, line ends,
      // signs and digits; even trials use any byte value.
      damaged[at] = trial % 2 ? telling[random() % telling.size()] : static_cast<char>(random());
      const std::optional<TestProgram> read = ParseProgram(kind, damaged, {});
      // Damage to a line end loses a line, which the test above goes through.
      if (!read || ProgramText(damaged).Size() < file.Size()) continue;

      // Writing the result back turns a shift into something countable: one misread item changes a
      // line or two, while shifted items would change many of those that follow.
      const ProgramText saved(FormatProgram(kind, *read));
      int changed = 0;
      for (int line = 1; line <= file.Size(); ++line)
        changed += saved.Line(line) != file.Line(line);
      // The sine graphs and schedule stand twice, and a stray quote can reach the notes as well.
      EXPECT_LE(changed, 2) << "byte " << at;
    }
  }
}

}  // namespace
}  // namespace quorvel
