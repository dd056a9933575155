#include "operator/common/program_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>

#include "operator/common/test_state.h"
#include "operator/common/vsys_file.h"
#include "platform/forms/driver/driver.h"
#include "tests/operator/common/program_fixtures.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using enum TestKind;
using support::Sandbox;

class ProgramFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(host::PrepareApplicationFolder());
    Program = {};
  }

  static void Load(TestKind kind) {
    PgmPath = PreferenceFile(kind);
    ASSERT_TRUE(ReadPgm(kind));
  }

  static void Offer(const std::string& contents) {
    PgmPath = Sandbox() / "program";
    ASSERT_FALSE(host::ReplaceFile(PgmPath, contents));
  }

  forms::Driver driver_;
};

TEST_F(ProgramFiles, EachReaderRefusesForeignAndMissingFilesAndKeepsTheTestOnScreen) {
  const std::pair<TestKind, const char*> readers[] = {
      {kRandom, "Problem reading the Random program file"},
      {kSine, "Problem reading the sine program file"},
      {kShock, "Problem reading the shock program file"},
  };
  for (const auto& [reader, message] : readers) {
    Load(reader);
    const TestProgram before = Program;
    for (const TestKind other : kKinds) {
      PgmPath = other == reader ? Sandbox() / "missing" : PreferenceFile(other);
      // The operator learns which file it was, and can ask what to do about it.
      driver_.ExpectPrompt([&](forms::Prompt& box) {
        EXPECT_EQ(box.Title(), "Message 2030");
        EXPECT_TRUE(box.Text().starts_with(message)) << box.Text();
        EXPECT_NE(box.Text().find(PgmPath.string()), std::string::npos) << box.Text();
        EXPECT_TRUE(std::ranges::count(box.Choices(), "Help")) << box.Text();
        box.Choose("OK");
      });
      EXPECT_FALSE(ReadPgm(reader));
      EXPECT_EQ(Program, before);
    }
  }
}

TEST_F(ProgramFiles, ADecimalCommaLocaleChangesNothing) {
  struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  const std::locale before = std::locale::global(std::locale(std::locale(), new DecimalComma));
  for (const TestKind kind : kKinds) {
    Load(kind);
    PgmPath = Sandbox() / "copy";
    EXPECT_TRUE(WritePgm(kind));
    EXPECT_EQ(host::ReadFile(PgmPath), ProgramText(kind).Contents());
  }
  std::locale::global(before);
}

TEST_F(ProgramFiles, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
  const std::pair<TestKind, const char*> writers[] = {
      {kRandom, nullptr},
      {kSine, "Problem writing the sine program file"},
      {kShock, "Problem writing the shock program file"},
  };
  for (const auto& [kind, message] : writers) {
    Load(kind);
    PgmName = "changed";
    for (const auto& path : {Sandbox() / "no folder" / "program", PreferenceFile(kind)}) {
      PgmPath = path;
      if (message) driver_.ExpectBox(message);
      const support::FullDisk disk(100);
      EXPECT_FALSE(WritePgm(kind));
    }
    EXPECT_EQ(host::ReadFile(PgmPath), ProgramText(kind).Contents());
  }
}

TEST_F(ProgramFiles, ASineProgramBringsItsLastRowResetChoiceAndForceScale) {
  Load(kSine);
  EXPECT_EQ(SinBkptLast, 2);
  BkptTbl[3] = {2000, 33, 10};
  SinResetUp = true;
  SinForceLim = 200.5;
  ASSERT_TRUE(WriteSinPgm());
  SinResetUp = false;
  SinForceLim = 200;
  EXPECT_EQ(SinForceScale(), 1);

  ASSERT_TRUE(ReadSinPgm());

  EXPECT_EQ(SinBkptLast, 3);
  EXPECT_TRUE(SinResetUp && !SinResetDn);
  EXPECT_EQ(SinForceScale(), 100);
}

TEST_F(ProgramFiles, AValueThatARunWouldTakeOnTrustIsRefusedWithItsReason) {
  struct Edit {
    TestKind kind;
    int line;
    std::vector<std::string> items;
    const char* reason;  ///< Nothing when the file is taken.
  };
  const Edit edits[] = {
      // A point of the profile would not be run.
      {kRandom, 9, {"-0.04"}, "Break point 2 has a frequency or level that is not above 0"},
      {kRandom, 13, {"0"}, "Break point 4 has a frequency or level that is not above 0"},
      {kRandom, 7, {"0", "0", "0"}, "Break point 3 follows an empty row"},
      {kRandom, 13, {"0", "0", "0"}, nullptr},
      // The average that the limits are tested on would swing apart.
      {kRandom, 221, {R"(" 5")"}, "The averaging weight of 5 is above 1"},
      // The table would read low, and the drive climb.
      {kRandom, 197, {"12000"}, "Channel 1's sensitivity of 12000 mV/g is above 1200 mV/g"},
      {kSine, 200, {"1E+30"}, "Channel 2's sensitivity"},
      {kShock, 45, {"1200"}, nullptr},
      // One that no sensor gives would read the table high. A channel is off at the value that
      // its entry stores for that, at 0 when it was never given one, or at any number up to 0.1.
      {kRandom, 197, {"0.5"}, "Channel 1's sensitivity of 0.5 mV/g is below 0.8 mV/g"},
      {kShock, 48, {"0.2"}, "Channel 2's sensitivity of 0.2 mV/g"},
      {kSine, 200, {"-100"}, "Channel 2's sensitivity of -100 mV/g"},
      {kSine, 197, {"0"}, nullptr},
      {kRandom, 197, {"1E-03", "0", "0", "1200"}, nullptr},
      {kShock, 45, {".8"}, nullptr},
      {kSine, 200, {"0.05"}, nullptr},  // Off, as any number up to a tenth.
      {kRandom, 231, {R"("-50")"}, "The shaker's payload weight of -50 lbs is negative"},
      {kSine, 240, {R"("-1")"}, "The shaker's random force rating of -1 lbf is negative"},
      // A word reads as no rating, which limits nothing; a number beyond an entry is no shaker's.
      {kRandom, 233, {R"(" abc")"}, R"(It holds " abc" where a number belongs)"},
      {kSine, 245, {R"(" 1e39")"}, "The shaker's sine force rating of 1E+39 lbf is above 10000000"},
      {kShock, 88, {R"("12000000")"}, "The shaker's displacement rating of 12000000 In. is above"},
      // Break points that no single holds, and other numbers that cannot be read as they stand.
      {kRandom, 4, {"1E+39"}, "It holds 1E+39 where a number belongs"},
      {kRandom, 6, {"NaN"}, "It holds NaN where a number belongs"},
      {kSine, 9, {"-inf"}, "It holds -inf where a number belongs"},
      {kSine, 7, {"-1E+39"}, "It holds -1E+39"},
      {kSine, 7, {"20000"}, "Break point #3's frequency of 20000 Hz lies outside 2 to 10000 Hz"},
      {kSine, 1, {"1"}, "Break point #1's frequency of 1 Hz lies outside"},
      {kSine, 7, {"0"}, nullptr},
      {kRandom, 213, {R"("-6 dB")"}, R"(It holds "-6 dB")"},
      {kShock, 68, {R"("low")"}, R"(It holds "low")"},
      {kShock, 73, {"1E+999"}, "where a number belongs"},
      // The ramp would go beyond the programmed pulse, or a limit would watch nothing. A limit
      // below its range only makes the run stricter.
      {kShock, 68, {R"("6")"}, "The equalization level of 6 dB lies outside -20 to -1 dB"},
      {kShock, 68, {R"("0")"}, "equalization level"},
      {kShock, 68, {R"("-20")"}, nullptr},
      {kShock, 56, {"5000"}, "The abort offset of 5000 % is above 50 %"},
      {kShock, 52, {"-1"}, nullptr},
      {kShock, 60, {"1E+09"}, "The detection time of 1000000000 % is above 100 %"},
      {kShock, 75, {"1E+09"}, "The repetition rate of 1000000000 s is above 100 s"},
      // A cutoff that the list does not hold would leave the pulse uncorrected, or be shown as
      // automatic while it is not.
      {kShock, 64, {"300"}, "The control frequency cutoff of 300 Hz is none of the list's"},
      {kShock, 64, {"1E+39"}, "control frequency cutoff of 1E+39 Hz"},
      {kShock, 64, {"-1000"}, "control frequency cutoff of -1000 Hz"},
      {kShock, 64, {"8000"}, nullptr},
      {kShock, 64, {"5E+02"}, nullptr},
      {kShock, 73, {R"("5000000")"}, "The test pulse count of 5000000 is above 1000000"},
      // A pulse that the peak box could not hold; a shock spectrum's box holds its response.
      {kShock, 2, {"2000"}, "The pulse peak of 2000 g lies outside 0.1 to 1500 g"},
      {kShock, 2, {"-30"}, "The pulse peak of -30 g"},
      {kShock, 1, {"5", "1000"}, "The pulse peak of 1604 g"},
      {kShock, 1, {"5", "935"}, nullptr},
      {kShock, 3, {"0.1"}, "The pulse duration of 0.1 ms lies outside 0.4 to 1000 ms"},
      {kShock, 3, {"1E+30"}, "The pulse duration"},
      // A sine level or sweep that no entry makes; 0 is a row still to be finished.
      {kSine, 3, {"-10"}, "Break point #1's acceleration of -10 g is below 0.001 g"},
      {kSine, 9, {"0.0001"}, "Break point #3's acceleration"},
      {kSine, 9, {"0"}, nullptr},
      {kSine, 9, {"1E+30"}, "Break point #3's acceleration of 1E+30 g is above 9999999 g"},
      {kSine, 9, {"9999999"}, nullptr},
      // The graph would draw back and forth, and the sweep turn round; an equal one is a step.
      {kSine, 4, {"2000"}, "Break point #3's frequency of 1000 Hz is below the 2000 Hz of the one"},
      {kSine, 4, {"1000"}, nullptr},
      {kSine, 209, {"0"}, "The sweep rate of 0 oct/min is not above 0"},
      {kSine, 209, {"50"}, "The sweep rate of 50 oct/min lies outside 0 to 10 oct/min"},
      {kSine, 208, {"1", "2000"}, "The sweep rate of 2000 Hz/s"},
      {kSine, 208, {"2", "59940"}, nullptr},
      {kSine, 208, {"4", "1200"}, "The sweep rate of 1200 s lies outside 1 to 999 s"},
      {kSine, 204, {"1"}, "The resonance detection Q of 1 lies outside 2 to 50"},
      {kSine, 204, {"500"}, "resonance detection Q"},
      {kSine, 207, {"5000"}, "The resonance dwell time of 5000 min is above 999 min"},
      {kSine, 233, {"1E+20"}, "The sweep cycles of 1E+20 is above 999999"},
      // Raised to the least as a cycle schedule is chosen.
      {kSine, 233, {"0.25"}, nullptr},
      {kSine, 221, {"7"}, "The trip sensitivity of 7 lies outside 0.5 to 2"},
      {kSine, 234, {"-1"}, "The servo speed of -1 lies outside 0.125 to 2"},
      {kSine, 257, {"-100"}, "The force limit of -100 lbf is below 0 lbf"},
      {kRandom, 250, {"-100"}, "The force limit of -100 lbf"},
      // Either kind of shaping may stand in a shaker's items, but nothing else.
      {kRandom, 236, {R"("1e30")"}, "The clip level or kurtosis of 1E+30 lies outside 0.1 to 10"},
      {kShock, 90, {R"("-3")"}, "The clip level or kurtosis"},
      {kSine, 243, {R"("10")"}, nullptr},
      {kRandom, 236, {R"("0")"}, nullptr},
  };
  for (const auto& [kind, line, items, reason] : edits) {
    SCOPED_TRACE(std::to_string(line) + ": " + items.front());
    Load(kind);
    const TestProgram before = Program;
    Offer(ProgramText(kind).With(line, items).Contents());
    if (reason) driver_.ExpectBox(reason);
    EXPECT_EQ(ReadPgm(kind), reason == nullptr);
    EXPECT_EQ(Program == before, reason != nullptr);
  }

  // Under a cycle schedule, which a sine file keeps among the shaker's items, too few cycles too.
  Offer(ProgramText(kSine).With(233, {"0.25"}).With(249, {R"("3")"}).Contents());
  driver_.ExpectBox("The sweep cycles of 0.25 lies outside 0.5 to 999999");
  EXPECT_FALSE(ReadPgm(kSine));
}

TEST_F(ProgramFiles, AShakerFileWithARatingThatNoEntryTakesIsRefusedWithTheValue) {
  // A word read as 0 lbf, which limits nothing; 1e39 read as the largest single.
  const struct {
    const char* units;
    const char* rating;
    const char* why;
  } ratings[] = {
      {"In", R"("-3")", "random force rating of -3 lbf is negative"},
      {"In", R"(" abc")", R"(It holds " abc" where a number belongs)"},
      {"In", R"(" 1e39")", "random force rating of 1E+39 lbf is above 10000000 lbf"},
      {"In", R"("1E+999")", "where a number belongs"},
      {"In", R"("10000001")", "is above 10000000 lbf"},
      {"In", R"("1e7")", nullptr},
      // Typed in lbf and shown in N since: the units button converts nothing that is stored.
      {"mm", R"("1e7")", nullptr},
      {"mm", R"("10000001")", "of 44482004.4482 N is above 44482000 N"},
      {"mm", R"("-3")", "is negative"},
  };
  for (const auto& [units, rating, why] : ratings) {
    SCOPED_TRACE(std::string(units) + rating);
    VibrationSystem system{.name = "before"};
    Offer(std::string(R"("KR","1","2",)") + rating + R"(,"4",")" + units +
          R"(","3","F","8","9","10","N")" + "\r\n");
    std::string told;
    EXPECT_EQ(ReadVsysFile(PgmPath, kRandom, system, &told), why == nullptr);
    EXPECT_EQ(system.name, why ? "before" : "KR");
    if (why) {
      EXPECT_NE(told.find(why), std::string::npos) << told;
    }
  }
}

TEST_F(ProgramFiles, AShakerFileWithAPolarityThatNoButtonMakesIsRefused) {
  const std::pair<const char*, const char*> polarities[] = {
      {R"("N")", nullptr},
      {R"("I")", nullptr},
      {R"("X")", R"(polarity "X" is neither)"},
      {R"("")", R"(polarity "" is neither)"}};
  for (const auto& [polarity, why] : polarities) {
    SCOPED_TRACE(polarity);
    VibrationSystem system{.name = "before"};
    Offer(std::string(R"("KR","1","2","3","4","In","3","F","8","9","10",)") + polarity + "\r\n");
    std::string told;
    EXPECT_EQ(ReadVsysFile(PgmPath, TestKind::kShock, system, &told), why == nullptr);
    if (why) {
      EXPECT_NE(told.find(why), std::string::npos) << told;
    }
  }
}

class OldNotes : public ProgramFiles {
 protected:
  void SetUp() override {
    ProgramFiles::SetUp();
    Offer(old_);
  }
  void AgreeToUpgrade() {
    driver_.ExpectBox("Upgrade the program file " + PgmPath.string() + " to the latest format?");
    driver_.ExpectBox("will be backed up as " + PgmPath.string() + ".old");
  }

  const std::string old_ = ProgramText(kRandom).With(248, {"\"one\r\n\r\nthree\""}).Contents();
};

TEST_F(OldNotes, AnUpgradeFoldsThemAndKeepsABackup) {
  AgreeToUpgrade();
  ASSERT_TRUE(ReadRanPgm());
  EXPECT_EQ(PgmMemo, "one\r\n\r\nthree");
  EXPECT_EQ(host::ReadFile(PgmPath),
            ProgramText(kRandom).With(248, {"\"oneCRLFCRLFthree\""}).Contents());
  EXPECT_EQ(host::ReadFile(Sandbox() / "program.old"), old_);
}

TEST_F(OldNotes, CancelInEitherBoxReadsTheFileAndLeavesIt) {
  driver_.ExpectBox("older version", "Cancel");
  EXPECT_TRUE(ReadRanPgm());
  driver_.ExpectBox("older version");
  driver_.ExpectBox("backed up", "Cancel");
  EXPECT_TRUE(ReadRanPgm());
  EXPECT_EQ(PgmMemo, "one\r\n\r\nthree");
  EXPECT_EQ(host::ReadFile(PgmPath), old_);
  EXPECT_FALSE(exists(Sandbox() / "program.old"));
}

TEST_F(OldNotes, TheFileIsNotTouchedWithoutABackupNorWhenItIsRefused) {
  create_directory(Sandbox() / "program.old");
  AgreeToUpgrade();
  driver_.ExpectBox("Problem reading");
  EXPECT_FALSE(ReadRanPgm());
  driver_.ExpectBox("Problem reading");
  EXPECT_FALSE(ReadSinPgm());
  EXPECT_EQ(host::ReadFile(PgmPath), old_);

  Offer(ProgramText(old_).CutTo(249).Contents());
  driver_.ExpectBox("Problem reading");
  EXPECT_FALSE(ReadRanPgm());
  EXPECT_EQ(Program, TestProgram());
}

TEST_F(ProgramFiles, AShakerFileHoldsTheSystemOnOneLineAndShockTakesItsFirstTwelveItems) {
  const VibrationSystem saved{
      "A, B", 1, 2, 3, 8, 10, 9, 0.5, Units::kMetric, true, true, 6, SineReset::kUp, true};
  const auto file = Sandbox() / "shaker.vib";
  ASSERT_FALSE(WriteVsysFile(file, saved));
  EXPECT_EQ(host::ReadFile(file),
            R"("A, B"," 1"," 2"," 3"," .5","mm"," 6","T"," 8"," 9"," 10","I","K","1","","")"
            "\r\n");

  VibrationSystem sine, shock;
  ASSERT_TRUE(ReadVsysFile(file, kSine, sine));
  ASSERT_TRUE(ReadVsysFile(file, kShock, shock));
  EXPECT_EQ(sine, saved);
  EXPECT_TRUE(shock.polarity_inverted);
  EXPECT_FALSE(shock.kurtosis_control);
}

TEST_F(ProgramFiles, AShortShakerFileGivesWhatItHasAndAnyOtherFileGivesNothing) {
  VibrationSystem system{.max_shock_force = 7, .kurtosis_control = true, .polarity_inverted = true};
  const VibrationSystem before = system;
  for (const std::string& contents :
       {ProgramText(kRandom).Contents(), std::string(), std::string(R"("cut","1)"),
        std::string("Notes on the big shaker\r\nserviced in May, new fuse\r\n")}) {
    Offer(contents);
    EXPECT_FALSE(ReadVsysFile(PgmPath, kRandom, system));
    EXPECT_EQ(system, before);
  }

  Offer(R"("old","1","2","3","4","In","3","F","8","9")"
        "\r\n\r\n");
  ASSERT_TRUE(ReadVsysFile(PgmPath, kRandom, system));
  EXPECT_EQ(system.max_velocity, 9);
  EXPECT_EQ(system.max_shock_force, 7);
  EXPECT_FALSE(system.kurtosis_control || system.polarity_inverted);
}

}  // namespace
}  // namespace quorvel
