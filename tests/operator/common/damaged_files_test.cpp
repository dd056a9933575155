#include <gtest/gtest.h>

#include "operator/common/calibration.h"
#include "operator/common/data_set_slots.h"
#include "operator/common/interface_unit.h"
#include "operator/common/program_checks.h"
#include "operator/common/program_format.h"
#include "operator/common/test_record.h"
#include "operator/common/test_state.h"
#include "operator/common/vsys_file.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"
#include "tests/operator/common/program_fixtures.h"
#include "tests/support/mutations.h"
#include "tests/support/sandbox.h"

// Files that a cut transfer, a bad disk or a text editor have damaged, and a serial line that
// garbles frames: each reader refuses them, or takes only what its caller can use, and what it
// would replace stays as it was.

namespace quorvel {
namespace {

using support::Mutants;

TEST(DamagedProgramFiles, AreRefusedOrReadAsAProgramThatSavesAndReadsBackTheSame) {
  for (const TestKind kind : kKinds) {
    const ProgramText shipped(kind);
    const TestProgram current = shipped.Parse(kind).value();
    int refused = 0;
    for (const auto& [what, contents, cut] : Mutants(shipped.Contents(), 10 + int(kind))) {
      SCOPED_TRACE(what);
      const std::optional<TestProgram> read = ParseProgram(kind, contents, current);
      if (!read) {
        ++refused;
        continue;
      }
      // Whatever is taken must be a program in its own right, not a mix that changes on saving.
      EXPECT_EQ(ParseProgram(kind, FormatProgram(kind, *read), current), read);
      // A file cut inside its break points cannot be an older layout.
      if (cut) {
        EXPECT_GE(contents.size(), shipped.Contents().size() / 2);
      }
    }
    EXPECT_GT(refused, 100) << "kind " << int(kind);
  }

  // Copies that once loaded: a word or a huge number for a shaker's rating, and a break point at
  // a frequency that no single holds. A reading takes the file only when nothing is at fault.
  const struct {
    TestKind kind;
    int line;
    const char* item;
  } copies[] = {
      {TestKind::kRandom, 4, "1E+39"},
      {TestKind::kSine, 4, "1E+39"},
      {TestKind::kRandom, 233, R"(" abc")"},
      {TestKind::kSine, 245, R"(" abc")"},
      {TestKind::kShock, 94, R"(" 1e39")"},
      {TestKind::kRandom, 234, R"(" 1e39")"},
      // A sine level, sweep, Q and cycle count, a shock peak and duration, and a clip level that
      // only a run checked, and then only some of them.
      {TestKind::kSine, 3, "-10"},
      {TestKind::kSine, 209, "1E+30"},
      {TestKind::kSine, 204, "0"},
      {TestKind::kSine, 233, "1E+30"},
      {TestKind::kShock, 2, "1E+30"},
      {TestKind::kShock, 3, "-6"},
      {TestKind::kRandom, 236, R"("1e30")"},
  };
  for (const auto& [kind, line, item] : copies) {
    SCOPED_TRACE(std::to_string(line) + ": " + item);
    const ProgramText shipped(kind);
    const std::optional<TestProgram> read =
        ParseProgram(kind, shipped.With(line, {item}).Contents(), shipped.Parse(kind).value());
    EXPECT_TRUE(!read || ProgramFault(kind, *read));
  }
}

TEST(DamagedShakerFiles, AreRefusedWithTheSystemUntouchedOrGiveRatingsThatLimit) {
  const std::filesystem::path file = support::Sandbox() / "Shaker.vib";
  VibrationSystem good;
  good.payload_weight = 12;
  good.armature_weight = 30;
  good.max_random_force = 1500;
  good.max_sine_force = 2000;
  good.max_shock_force = 4000;
  good.max_velocity = 70;
  good.max_displacement = 1;
  good.clip_or_kurtosis = 3;
  ASSERT_FALSE(WriteVsysFile(file, good));
  const std::string contents = host::ReadFile(file).value();

  for (const TestKind kind : kKinds) {
    for (const auto& mutant : Mutants(contents, 20 + int(kind))) {
      SCOPED_TRACE(mutant.what);
      ASSERT_FALSE(host::ReplaceFile(file, mutant.contents));
      // Ratings that the file cannot hold, to tell a kept one from a read one.
      VibrationSystem system{.max_random_force = 0.25,
                             .max_sine_force = 0.25,
                             .max_velocity = 0.25,
                             .max_displacement = 0.25};
      const VibrationSystem before = system;
      if (!ReadVsysFile(file, kind, system)) {
        EXPECT_EQ(system, before);
        continue;
      }
      // The oldest files lack only the shock rating: a rating of the shaker it replaces must not
      // stand in for one that was cut off.
      for (const double rating : {system.max_random_force, system.max_displacement,
                                  system.max_sine_force, system.max_velocity}) {
        EXPECT_NE(rating, 0.25);
        EXPECT_TRUE(std::isfinite(rating));
      }
      // A clip level or kurtosis that the random run would take as it stands.
      EXPECT_TRUE(system.clip_or_kurtosis == 0 ||
                  (system.clip_or_kurtosis >= 0.1 && system.clip_or_kurtosis <= 10))
          << system.clip_or_kurtosis;
    }
  }

  // A word read as no rating at all, and 1e39 as the largest single.
  for (const char* rating : {R"(" abc")", R"(" 1e39")", R"("")", R"("1e38")"}) {
    SCOPED_TRACE(rating);
    const std::string written = "\"" + text::Str(good.max_random_force) + "\"";
    ASSERT_NE(contents.find(written), std::string::npos);
    std::string copy = contents;
    copy.replace(copy.find(written), written.size(), rating);
    ASSERT_FALSE(host::ReplaceFile(file, copy));
    VibrationSystem system;
    if (ReadVsysFile(file, TestKind::kRandom, system)) {
      EXPECT_EQ(rating, std::string(R"("")")) << "only an empty entry is no rating";
    }
  }
}

class DamagedCalibration : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(host::PrepareApplicationFolder());
    ModelCode = "";
    driver_.AnswerOtherPrompts([](forms::Prompt& box) { box.Choose("OK"); });
  }
  forms::Driver driver_;
};

TEST_F(DamagedCalibration, GivesNominalValuesOrFactorsWithinTheTravelOfTheirPanel) {
  const std::filesystem::path file = host::PathOf(host::Folder::kQVUtil) / "CalInfo";
  const std::string good = R"(99.5,101,402,"r","D",98,102.5,"s","k","1.25","1.3")"
                           "\r\n";
  // Each use, the factors it takes, and how far its panel's sliders move them from nominal.
  const struct {
    CalibrationUse use;
    const float& channel1;
    const float& channel2;
    float travel;
  } uses[] = {
      {CalibrationUse::kRandomRun, RanCalCh1, RanCalCh2, 25},
      {CalibrationUse::kSineRun, SinCalCh1, SinCalCh2, 50},
      {CalibrationUse::kShockRun, SinCalCh1, SinCalCh2, 50},
      {CalibrationUse::kPanel, RanCalCh1, RanCalCh2, 25},
      {CalibrationUse::kSinePanel, SinCalCh1, SinCalCh2, 50},
  };
  std::vector<support::Mutant> copies = Mutants(good, 30);
  // Factors that a run took, and that drove the table nine times too hard.
  copies.push_back({"random factors of 10", R"(10,10,402,"r","D",98,102.5,"s","k")"});
  copies.push_back({"sine factors of 10", R"(99.5,101,402,"r","D",10,10,"s","k")"});
  for (const auto& [what, contents, cut] : copies) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(host::ReplaceFile(file, contents));
    for (const auto& [use, channel1, channel2, travel] : uses) {
      CalInfo = {};
      if (!ReadCalInfo(use)) {
        // A panel keeps what it did not refuse, for it writes all it holds back.
        if (use != CalibrationUse::kPanel && use != CalibrationUse::kSinePanel) {
          EXPECT_EQ(CalInfo,
                    (Calibration{.shock_notes = ShokCalNotes, .shock_peaks = CalInfo.shock_peaks}));
        }
      }
      for (const float factor : {channel1, channel2}) {
        EXPECT_LE(std::abs(factor - Calibration::kNominalFactor), travel) << factor;
      }
      EXPECT_LE(std::abs(InFreqCal - Calibration::kNominalFrequency), 10);
    }
  }

  // A panel that refuses its own factors saves the other panel's as it found them.
  const struct {
    CalibrationUse use;
    const char* contents;
    Calibration kept;
  } refusals[] = {
      {CalibrationUse::kPanel,
       R"(10,10,402,"r","D",98,102.5,"s","k")",
       {.input_frequency = 402,
        .interface_type = "D",
        .sine_ch1 = 98,
        .sine_ch2 = 102.5,
        .sine_notes = "s",
        .shock_notes = "k"}},
      {CalibrationUse::kSinePanel,
       R"(99.5,101,420,"r","D",10,10,"s","k")",
       {.random_ch1 = 99.5,
        .random_ch2 = 101,
        .random_notes = "r",
        .interface_type = "D",
        .shock_notes = "k"}},
  };
  for (const auto& [use, contents, kept] : refusals) {
    SCOPED_TRACE(contents);
    ASSERT_FALSE(host::ReplaceFile(file, contents));
    CalInfo = {};
    EXPECT_FALSE(ReadCalInfo(use));
    EXPECT_EQ(CalInfo, kept);
  }
}

TEST(DamagedLogFiles, GiveWhatTheyHoldAndNoSlotBeyondTheLast) {
  const LogRecord good{.log = {"printed\r\n", "shown\r\n"},
                       .full_test_time = std::chrono::seconds(3725),
                       .next_slot = 4,
                       .notes = {"big", "upper", "lower"}};
  for (const LogLayout layout :
       {LogLayout::kOneRecord, LogLayout::kThreeRecords, LogLayout::kFourRecords}) {
    const std::string whole = FormatLogRecord(good, layout);
    for (const auto& [what, contents, cut] : Mutants(whole, 40)) {
      SCOPED_TRACE(what);
      std::vector<std::string> lost;
      const LogRecord read = ParseLogRecord(contents, {}, &lost);
      EXPECT_GE(read.next_slot, 0);
      EXPECT_LE(read.next_slot, kSlotCount);
      EXPECT_GE(read.full_test_time.count(), 0);
      // A recall must never pass a cut log for a whole one.
      if (cut && contents.size() + 2 < whole.size()) {
        EXPECT_FALSE(lost.empty());
      }
    }
    // Cut in half, inside the printed log: its whole lines are what is left.
    std::vector<std::string> lost;
    const LogRecord half = ParseLogRecord(whole.substr(0, 10), {}, &lost);
    EXPECT_EQ(half.log.PrtLog, "printed\r\n");
    EXPECT_EQ(lost.front(), "the end of the printed log");
    EXPECT_EQ(lost.back(), "the graph notes");
  }
}

TEST(DamagedUnitFrames, NeverGiveAStateTheUnitDidNotSend) {
  std::string stream;
  for (const char* letters : {"SLHWLLHL", "SHLHHHLH", "SLLLLHHH", "SHHWHLLL"}) {
    stream += std::string(letters) + "\r";
  }
  for (const auto& [what, received, cut] : Mutants(stream, 50)) {
    SCOPED_TRACE(what);
    // In pieces of one to five characters, as the port hands them over.
    FrameAssembler assembler;
    std::string so_far;
    for (size_t at = 0; at < received.size();) {
      const size_t piece = std::min<size_t>(1 + at % 5, received.size() - at);
      so_far += received.substr(at, piece);
      if (const std::optional<UnitStatus> status = assembler.Add(received.substr(at, piece))) {
        EXPECT_NE(so_far.find(status->Letters() + "\r"), std::string::npos);
      }
      at += piece;
    }
    if (const std::optional<UnitStatus> status = ParseFrame(received)) {
      EXPECT_EQ(status->Letters() + "\r", received);
    }
    if (const std::optional<std::string> ident = ParseIdentification(received)) {
      for (const char c : *ident) EXPECT_TRUE(c >= ' ' && c < 127) << int(c);
    }
  }
}

}  // namespace
}  // namespace quorvel
