/*
 * Checks the calibration curves for each interface type and the CalInfo file that holds the
 * calibration factors, notes and shock peaks. The curve test is plain arithmetic against a table.
 * The file tests store a line, read it for a given use with ReadCalInfo, and compare the global
 * CalInfo, sometimes saving it again with WriteCalInfo. A run and a panel judge the same line
 * differently: a run needs only its own factors, while a panel must also be able to write the
 * whole record back. The globals outlast a test, so the fixture resets them.
 */
#include "operator/common/calibration.h"

#include <gtest/gtest.h>

#include "operator/common/calibration_curves.h"
#include "operator/common/test_state.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

TEST(CalibrationCurves, EveryInterfaceTypeHasItsGainAtBothEndsOfTheBand) {
  // Worked out apart from this code, from each type's formula.
  const struct {
    const char* type;
    double sine_5, sine_5000, random_5, random_1900;
  } cases[] = {
      {"A", 0.00391762, 0.00391762, 9.91029e-13, 8.07746e-13},
      {"B", 0.0229314, 0.020475, 1.04165e-12, 9.9696e-13},
      {"C", 0.0271901, 0.0242775, 1.7381e-12, 1.66353e-12},
      {"D", 0.0457006, 0.0255685, 4.17616e-12, 1.44926e-12},
      {"E", 0.0394202, 0.0351975, 3.65424e-12, 3.49748e-12},
      {"F", 0.0261408, 0.0146252, 1.41655e-12, 4.91588e-13},
      {"G", 0.0327592, 0.02925, 2.33765e-12, 2.23736e-12},
      {"H", 0.0774968, 0.0665, 1.26397e-11, 1.10129e-11},
      {"I", 0.116425, 0.00437428, 2.61183e-12, 5.72982e-14},
      {"J", 0.0711842, 0.0384008, 8.50009e-12, 3.64072e-12},
      {"K", 0.0825552, 0.0637, 1.38798e-11, 1.01087e-11},
      {"L", 0.0825552, 0.0637, 1.38798e-11, 1.01087e-11},
      {"M", 0.0788818, 0.0570001, 1.41398e-11, 9.27416e-12},
      {"N", 0.0285887, 0.023432, 1.72334e-12, 1.3638e-12},
      {"P", 0.028405, 0.0201005, 1.13602e-12, 9.27515e-13},
      {"Q", 0.0281294, 0.0140931, 1.67511e-12, 4.18623e-13},
      {"Z", 0.03, 0.03, 1.41398e-11, 9.27416e-12},
  };
  for (const auto& [type, sine_5, sine_5000, random_5, random_1900] : cases) {
    EXPECT_NEAR(SinCalCurve(type, 3, 5) / sine_5, 3, 3e-5) << type;
    EXPECT_NEAR(SinCalCurve(type, 3, 5000) / sine_5000, 3, 3e-5) << type;
    EXPECT_NEAR(RanCalCurve(type, 3, 2, 5) / random_5, 6, 6e-5) << type;
    EXPECT_NEAR(RanCalCurve(type, 3, 2, 1900) / random_1900, 6, 6e-5) << type;
  }
  // The match is exact in case and length, and whatever fails it gets the curve of type M.
  for (const char* unknown : {"O", "c", "CC", ""}) {
    EXPECT_EQ(SinCalCurve(unknown, 1, 20), SinCalCurve("M", 1, 20)) << unknown;
    EXPECT_EQ(RanCalCurve(unknown, 1, 1, 20), RanCalCurve("M", 1, 1, 20)) << unknown;
  }
}

class CalInfoFile : public testing::Test {
 protected:
  void SetUp() override {
    // The call returns an error, so false means that the folder is ready.
    ASSERT_FALSE(host::PrepareApplicationFolder());
    CalInfo = {};
    ModelCode = "";
  }
  // Adds the line end itself, so an empty string stores a file with one blank line, not an empty
  // file.
  void Store(const std::string& line) { ASSERT_FALSE(host::ReplaceFile(file_, line + "\r\n")); }

  const std::filesystem::path file_ = host::PathOf(host::Folder::kQVUtil) / "CalInfo";
  forms::Driver driver_;
};

TEST_F(CalInfoFile, TheShippedFileIsNominal) {
  ASSERT_TRUE(ReadCalInfo(CalibrationUse::kPanel));
  // The random and sine notes are taken from the current globals, so their wording is not checked
  // here; the other fields must equal the defaults.
  EXPECT_EQ(CalInfo, (Calibration{.random_notes = RanCalNotes, .sine_notes = SinCalNotes}));
}

TEST_F(CalInfoFile, APanelsSaveKeepsTheShockPeaksAndNotesOfAnyShape) {
  // Field order: two random factors, input frequency, random notes, interface type, two sine
  // factors, sine notes, shock notes, and then the two shock peaks, which may be absent.
  Store(R"(99.5,101,402,"r","D",98,102.5,"s","k","1.25","1.3")");
  ASSERT_TRUE(ReadCalInfo(CalibrationUse::kPanel));
  EXPECT_EQ(CalInfo,
            (Calibration{99.5, 101, 402, "r", "D", 98, 102.5, "s", "k", {{"1.25", "1.3"}}}));
  // Dropped from memory only. The save must still write "1.25" and "1.3", so it has to take them
  // from the file it replaces.
  CalInfo.shock_peaks.reset();
  // A double quote would end the quoted field early, so it is saved as an apostrophe. The line
  // break may stay, as the read after the save shows.
  RanCalNotes = "2\" bolt,\r\ntight";

  ASSERT_TRUE(WriteCalInfo());

  EXPECT_EQ(host::ReadFile(file_),
            "99.5,101,402,\"2' bolt,\r\ntight\",\"D\",98,102.5,\"s\",\"k\",\"1.25\",\"1.3\"\r\n");
  EXPECT_TRUE(ReadCalInfo(CalibrationUse::kPanel));
}

TEST_F(CalInfoFile, AFileThatDoesNotServeGivesAMessageAndNominalValuesOnly) {
  // Whether the random run, and the sine and shock runs, take the file.
  const struct {
    // Random factors may run from 75 to 125, sine factors from 50 to 150 and the frequency from
    // 390 to 410. So 75,125,390 with 150,49.5 serves the random run but not the sine run, 74.5
    // with 50,150 does the reverse, and 411 fails both. Shock runs use the sine factors and share
    // their column.
    const char* line;
    bool serves_random, serves_sine;
  } cases[] = {
      {"", false, false},
      {R"(90,90,400,"r","D",90,90)", false, false},
      {R"(90,0,400,"r","D",90,90,"s","k")", false, true},
      {R"(90,90,"x","r","D",90,90,"s","k")", false, false},
      {R"(90,90,400,"r","D",90,90,"s")", true, true},
      {R"(90,90,411,"r","D",90,90,"s","k")", false, false},
      {R"(90,126,400,"r","D",49,90,"s","k")", false, false},
      // Each run judges the factors it takes, by the travel of the panel that sets them.
      {R"(75,125,390,"r","D",150,49.5,"s","k")", true, false},
      {R"(74.5,90,410,"r","D",50,150,"s","k")", false, true},
      // A factor that no slider reaches would make the table read a decade low, and the servo
      // drive it ten times too hard; a frequency beyond its slider puts the lines in other places.
      {R"(10,10,400,"r","D",10,10,"s","k")", false, false},
      {R"(1000,1000,400,"r","D",1000,1000,"s","k")", false, false},
      {R"(90,90,400,"r","D",90,1E+30,"s","k")", true, false},
      {R"(90,90,441,"r","D",90,90,"s","k")", false, false},
  };
  for (const auto& [line, serves_random, serves_sine] : cases) {
    SCOPED_TRACE(line);
    Store(line);
    for (const auto& [use, serves] : {std::pair{CalibrationUse::kRandomRun, serves_random},
                                      {CalibrationUse::kSineRun, serves_sine},
                                      {CalibrationUse::kShockRun, serves_sine}}) {
      // The file is there: the box must not say it is missing.
      if (!serves) driver_.ExpectBox("The CalInfo file holds no calibration that the panels make");
      EXPECT_EQ(ReadCalInfo(use), serves);
      // "D" is the stored interface type and "C" the nominal one, so a refused file must not leave
      // its type behind.
      EXPECT_EQ(CalComp, serves ? "D" : "C");
      if (!serves) {
        // The shock notes are exempt from the reset to nominal values: whatever is in force stays.
        EXPECT_EQ(CalInfo, Calibration{.shock_notes = ShokCalNotes});
      }
    }

    // A panel also needs the shock notes, which it saves.
    const bool whole = std::string_view(line).ends_with(R"("k")");
    for (const auto& [panel, serves] : {std::pair{CalibrationUse::kPanel, serves_random},
                                        {CalibrationUse::kSinePanel, serves_sine}}) {
      // A line that stops after the sine notes can serve a run, but not a panel, which would
      // otherwise save over shock notes it never read.
      if (serves && whole) {
        EXPECT_TRUE(ReadCalInfo(panel));
        continue;
      }
      driver_.ExpectBox("Can't read the Calibration Info file: CalInfo");
      EXPECT_FALSE(ReadCalInfo(panel));
      // Of a whole file, a panel keeps what it did not refuse; the damaged files' tests say what.
      if (!whole) {
        EXPECT_EQ(CalInfo, Calibration{.shock_notes = ShokCalNotes});
      }
    }
  }
  // The last line is refused for every use, yet the shock notes remain.
  EXPECT_EQ(ShokCalNotes, "k");
}

// Covers notes cut off the end, a line cut after its fourth field, and a missing file. None of
// them may blank the notes in memory.
TEST_F(CalInfoFile, AFileThatHasLostTheShockNotesLeavesThoseInForce) {
  ShokCalNotes = "12 dB at 40 Hz";
  const char* lines[] = {R"(90,90,400,"r","D",90,90,"s")", R"(90,90,400,"r")"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Store(line);
    driver_.ExpectBox("Can't read the Calibration Info file: CalInfo");
    EXPECT_FALSE(ReadCalInfo(CalibrationUse::kPanel));
    EXPECT_EQ(ShokCalNotes, "12 dB at 40 Hz");
  }
  std::filesystem::remove(file_);
  driver_.ExpectBox(
      "Could not find the CalInfo file, will continue with nominal calibration values");
  EXPECT_FALSE(ReadCalInfo(CalibrationUse::kRandomRun));
  EXPECT_EQ(ShokCalNotes, "12 dB at 40 Hz");

  Store(R"(90,90,400,"r","D",90,90,"s","")");
  EXPECT_TRUE(ReadCalInfo(CalibrationUse::kRandomRun));
  EXPECT_EQ(ShokCalNotes, "") << "notes that the file holds, even empty ones, are the file's";
}

// The panel not in use has a factor outside its own range: 40 is below the sine minimum of 50, and
// 60 below the random minimum of 75. Saving must return the line unchanged and not put a nominal
// value in its place.
TEST_F(CalInfoFile, APanelTakesAllThatItsOwnSlidersReachAndKeepsTheOtherPanelsFactors) {
  const std::pair<CalibrationUse, std::string> cases[] = {
      {CalibrationUse::kPanel, R"(75,125,390,"r","D",40,150,"s","k")"},
      {CalibrationUse::kSinePanel, R"(60,125,410,"r","D",50,150,"s","k")"},
  };
  for (const auto& [panel, line] : cases) {
    Store(line);
    EXPECT_TRUE(ReadCalInfo(panel));
    EXPECT_TRUE(WriteCalInfo());
    EXPECT_EQ(host::ReadFile(file_), line + "\r\n");
  }
}

TEST_F(CalInfoFile, NeitherAFullDiskNorADemonstrationSpoilsTheCalibration) {
  const std::string calibrated = R"(90,90,400,"r","D",90,90,"s","k")";
  Store(calibrated);
  {
    driver_.ExpectBox("Can't write");
    // Confined to this block, so that the disk has room again for the steps that follow.
    const support::FullDisk disk;
    EXPECT_FALSE(WriteCalInfo());
  }
  // With this model code the read succeeds but gives the nominal 100 instead of the stored 90, and
  // the save reports success without touching the file.
  ModelCode = "D";
  EXPECT_TRUE(ReadCalInfo(CalibrationUse::kRandomRun));
  EXPECT_EQ(RanCalCh1, 100);
  EXPECT_TRUE(WriteCalInfo());
  // Compared once, at the end, which covers both the failed save and the demonstration's.
  EXPECT_EQ(host::ReadFile(file_), calibrated + "\r\n");
}

}  // namespace
}  // namespace quorvel
