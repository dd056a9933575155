#include "operator/common/program_files.h"

#include <gtest/gtest.h>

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
      driver_.ExpectBox(message);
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
