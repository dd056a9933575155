/*
 * Exercises the shared views through which operator and engine exchange arrays and stats, with
 * both sides played by one process. An array is attached under a code, the get and update
 * functions then copy through the view, and a detach ends the sharing. The views belong to the
 * process and not to a test, so tests that count on a fresh state either detach what they attached
 * or run in a new process.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <deque>

#include "library/engine_side.h"
#include "library/operator_side.h"
#include "tests/support/sandbox.h"

namespace brantle {
namespace {

using enum ViewCode;
using testing::Each;
using testing::ElementsAre;

/// Runs `check` in a process that has not used the library yet.
void InFreshProcess(bool (*check)()) {
  // The threadsafe style starts the test program anew for the child instead of only forking, so
  // the library's state from earlier tests is not inherited. `check` is a plain function pointer,
  // so a lambda passed here cannot capture anything.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// A null name marks an accessor that is not looked up for that view. The fill value is the attach
// code, different for each view and exactly representable as a float.
TEST(Views, EachShockAccessorReachesItsOwnViewUnderItsPlainName) {
  const struct {
    int attach, detach;
    const char* get;
    const char* update;
  } views[] = {
      {0x8011, 0x8019, "getTargetShockPulseTimeSeries", "updateTargetShockPulseTimeSeries"},
      {0x8012, 0x801A, "getTargetShockPulseSpectrum", "updateTargetShockPulseSpectrum"},
      {0x8013, 0x801B, "getReceivedShockPulseTimeSeries1", nullptr},
      {0x8014, 0x801C, "getReceivedShockPulseTimeSeries2", nullptr},
      {0x8015, 0x801D, nullptr, "updateReceivedShockPulseSpectrum1"},
      {0x8016, 0x801E, nullptr, "updateReceivedShockPulseSpectrum2"},
      {0x8017, 0x801F, "getOutputShockPulseTimeSeries", "updateOutputShockPulseTimeSeries"},
      {0x8018, 0x8020, "getOutputShockPulseSpectrum", "updateOutputShockPulseSpectrum"},
      {0x8021, 0x8022, "getEqSpectrum", "updateEqSpectrum"},
  };
  // Looking the name up at run time proves that it is exported unmangled. The length is in bytes:
  // 131072 floats of 4 bytes are 524288.
  const auto copy = [](const char* name, std::vector<float>& data) {
    const auto accessor =
        reinterpret_cast<int32_t (*)(void*, int32_t)>(::dlsym(RTLD_DEFAULT, name));
    ASSERT_TRUE(accessor) << name;
    EXPECT_EQ(accessor(data.data(), 524288), 524288);
  };

  // All are filled before any is checked, so that two sharing memory would show.
  std::deque<SharedArray> arrays;
  for (const auto& view : views) {
    // A deque leaves its elements where they are as it grows, so the arrays already attached do
    // not move.
    EXPECT_EQ(callEngine(view.attach, &arrays.emplace_back(131072)), 1);
    std::ranges::fill(arrays.back(), view.attach);
  }
  for (const auto& view : views) {
    SCOPED_TRACE(view.attach);
    SharedArray& array = arrays[&view - views];
    std::vector<float> data(array.size());
    EXPECT_THAT(std::vector(array.begin(), array.end()), Each(view.attach));
    if (view.get) {
      copy(view.get, data);
      EXPECT_THAT(data, Each(view.attach));
    }
    if (view.update) {
      // Only the last element differs, so finding -1 there shows that the update reached the very
      // end of the view.
      data.back() = -1;
      copy(view.update, data);
      EXPECT_EQ(array[131071], -1);
    }
    // Detached without an array, the contents are not handed back: the array reads 0 afterwards.
    EXPECT_EQ(callEngine(view.detach, nullptr), 0);
    EXPECT_EQ(array[131071], 0);
  }
}

TEST(Views, CopiesKeepTheirUnitsAndStayInsideTheView) {
  // One element more than a shock view holds, to show that the size is cut down to the view's.
  SharedArray MultTbl(3), InSpec(3), RcvTS1(1), RcvTS2(kShockViewElements + 1);
  const std::pair<ViewCode, SharedArray&> attached[] = {{AttachMultTable, MultTbl},
                                                        {AttachInputSpectrum, InSpec},
                                                        {AttachRcvTs1, RcvTS1},
                                                        {AttachRcvTs2, RcvTS2}};
  for (const auto& [code, array] : attached) {
    callEngine(code, array);
    std::ranges::fill(array, code == AttachMultTable ? 7 : 0);
  }
  EXPECT_EQ(RcvTS2.size(), kShockViewElements);

  float lines[] = {1, 2, 3};
  // The count here is in elements, unlike the shock accessors' bytes: 2 replaces two floats and
  // leaves the 3.
  getAdjBuffer(lines, 2);
  EXPECT_THAT(lines, ElementsAre(7, 7, 3));
  updateInputSpectrum(lines, 2);
  EXPECT_THAT(std::vector(InSpec.begin(), InSpec.end()), ElementsAre(7, 7, 0));

  const std::vector<float> ones(2 * kShockViewElements, 1), twos(ones.size(), 2);
  EXPECT_EQ(updateReceivedShockPulseTimeSeries(ones.data(), twos.data(), -4), 0);
  // The request is twice the view's 524288 bytes and is cut to that. The sources are twice as long
  // too, so they cover the whole length asked for.
  EXPECT_EQ(updateReceivedShockPulseTimeSeries(ones.data(), twos.data(), 1048576), 524288);
  EXPECT_EQ(RcvTS1[0], 1);
  EXPECT_EQ(RcvTS2[0], 2);

  for (const auto code : {DetachMultTable, DetachInputSpectrum, DetachRcvTs1, DetachRcvTs2}) {
    callEngine(code, MultTbl);
  }
}

TEST(Views, StatsTravelWithTheArrayOnAttachAndDetach) {
  StatsArray StatsView;
  StatsView[OutClip] = 32767;
  // Set in the library's own copy, so that the attach must overwrite it with the array's value.
  Stats(EngAck) = AckEngineGone;
  callEngine(AttachStats, StatsView);
  EXPECT_EQ(Stats(EngAck), AckPending);

  float words[49];
  getStats(words);
  EXPECT_EQ(words[2], 32767);
  words[48] = 1;
  updateStats(words);
  EXPECT_EQ(StatsView[HdAudio], 1);

  callEngine(DetachStats, StatsView);
  // From here the two copies are separate, and a write to either must not show in the other.
  Stats(HdAudio) = 0;
  StatsView[OutClip] = 5;
  EXPECT_EQ(StatsView[HdAudio], 1);
  EXPECT_EQ(Stats(OutClip), 32767);
}

// The results follow a count that each successful attach raises and each detach lowers: 1, 0, -1,
// then 0 again. The last 0 is therefore not a refusal.
TEST(Views, UnpairedCallsAreHarmless) {
  EXPECT_EQ(callEngine(0x8021, nullptr), 0);
  {
    SharedArray gone(1);
    EXPECT_EQ(callEngine(AttachEq, gone), 1);
  }
  SharedArray array(1);
  array[0] = 5;
  EXPECT_EQ(callEngine(DetachEq, array), 0);
  EXPECT_EQ(callEngine(DetachEq, array), -1);
  EXPECT_EQ(array[0], 5);
  EXPECT_EQ(callEngine(AttachEq, array), 0);
}

TEST(ViewsDeathTest, AnotherOperatorProgramStartsWithZerosOfItsOwn) {
  InFreshProcess([] {
    const bool zeroed = FetchStats() == StatsCopy{} && EngineStatus() == 0 && !LaunchedByOperator();
    // Written after the check, to show that the parent's stats do not change with the child's.
    Stats(SineDrvL) = 1000;
    return zeroed;
  });
  EXPECT_EQ(Stats(SineDrvL), 0);
}

TEST(ViewsDeathTest, WithoutMemoryNothingIsCopiedOrLaunched) {
  InFreshProcess([] {
    std::string said;
    SetMessageBox([&](const std::string& text, const std::string&) { said += text; });
    const support::FullDisk no_memory_file;
    SharedArray array(1);
    // The order matters: `said` is compared last, when both the attach and the launch have added
    // their message.
    return callEngine(AttachEq, array) == 0 && getEqSpectrum(array.begin(), 4) == 0 &&
           loadEngine("/bin/true") == 0 &&
           said == "dllMultTable==NULL\nFailed to launch app (/bin/true)";
  });
}

}  // namespace
}  // namespace brantle
