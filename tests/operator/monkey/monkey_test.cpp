#include "tests/operator/monkey/monkey.h"

#include "calculator/calculator_form.h"
#include "operator/common/access_rights.h"
#include "operator/menu/intro_form.h"
#include "operator/random/mode/random_mode.h"
#include "operator/random/run/rrun_form.h"
#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/mode/shock_mode.h"
#include "operator/shock/program/shock_test.h"
#include "operator/sine/mode/sine_mode.h"
#include "operator/sine/run/srun_form.h"
#include "platform/host/paths.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/operator/sine/run/run_fixture.h"
#include "tests/support/sandbox.h"

// Each screen, in demonstration mode, from where its own tests begin, worked at random for a while:
// no crash, no sanitizer's report, no hang, and no box, menu or dialog left open.

namespace quorvel {
namespace {

/// Enough to run in every build of `./test`; `QUORVEL_MONKEY_SEEDS` and `QUORVEL_MONKEY_ACTIONS`
/// play for longer.
const std::vector<uint64_t> kSeeds{1, 2};
constexpr int kActions = 150;

template <class Fixture>
class Monkeyed : public Fixture, public testing::WithParamInterface<uint64_t> {
 protected:
  void Play() {
    Monkey monkey(this->driver_, this->GetParam(), support::Sandbox());
    // Each ends the whole program, after which nothing is left to try.
    monkey.Spare("IntroExitBut");
    monkey.Spare("IntroForm");
    monkey.Spare("CalculatorForm");
    monkey.Play(MonkeyActions(kActions));
  }
};

/// The main menu of a first start, with every kind of test on offer.
class MainMenu : public RunScreenFixture {
 protected:
  MainMenu() : RunScreenFixture(forms::Driver::Clock::kReal, "Rrun", "Rpgm") {}
  void SetUp() override {
    ASSERT_FALSE(host::PrepareApplicationFolder());
    ASSERT_FALSE(AddMissingEqFiles(host::PathOf(host::Folder::kQVUtil)));
    Program = {};
    AcsLevel = AccessLevel::kAll;
    DemoMode = false;
    IntroForm& menu = forms::Use<IntroForm>();
    menu.Offer(TestKind::kRandom, OpenRandomMode);
    menu.Offer(TestKind::kSine, OpenSineMode);
    menu.Offer(TestKind::kShock, OpenShockMode);
    menu.Show();
  }
  void TearDown() override {
    if (RrunForm* screen = forms::IfLoaded<RrunForm>()) screen->Unload();
    if (SrunForm* screen = forms::IfLoaded<SrunForm>()) screen->Unload();
    if (ShockTest* screen = forms::IfLoaded<ShockTest>()) screen->Unload();
    RunScreenFixture::TearDown();
  }
};

/// Tansolv, just opened.
class Calculator : public testing::Test {
 protected:
  Calculator() { forms::Use<tansolv::CalculatorForm>().Show(); }
  forms::Driver driver_;
};

class MenuMonkey : public Monkeyed<MainMenu> {};
class RandomMonkey : public Monkeyed<DemoRun> {};
class SineMonkey : public Monkeyed<SineDemo> {};
class ShockMonkey : public Monkeyed<ShockDemo> {};
class CalculatorMonkey : public Monkeyed<Calculator> {};

TEST_P(MenuMonkey, AnyScreen) { Play(); }

TEST_P(RandomMonkey, Editor) { Play(); }

TEST_P(RandomMonkey, RunningTest) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  Play();
}

TEST_P(SineMonkey, Editor) { Play(); }

TEST_P(SineMonkey, RunningTest) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  Play();
}

TEST_P(ShockMonkey, ProgramScreen) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Play();
}

TEST_P(ShockMonkey, TestScreen) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  Play();
}

TEST_P(CalculatorMonkey, AnyMode) { Play(); }

#define MONKEY_SEEDS(Suite)                                                     \
  INSTANTIATE_TEST_SUITE_P(Seed, Suite, testing::ValuesIn(MonkeySeeds(kSeeds)), \
                           [](const auto& seed) { return std::to_string(seed.param); })
MONKEY_SEEDS(MenuMonkey);
MONKEY_SEEDS(RandomMonkey);
MONKEY_SEEDS(SineMonkey);
MONKEY_SEEDS(ShockMonkey);
MONKEY_SEEDS(CalculatorMonkey);

}  // namespace
}  // namespace quorvel
