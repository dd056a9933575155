/*
 * Checks the main menu: its search for the interface unit, the entries to the tests and the way
 * out of the program. The probe tests plug simulated units into the two ports and look at the
 * status, the globals and the commands that each unit received. The other tests use the fixture's
 * simulated clock and have no unit. Entering a test loads its preference program and sets up its
 * graphs, which is checked through the global state.
 */
#include "operator/common/interface_unit.h"
#include "operator/common/program_files.h"
#include "operator/graphs/contract.h"
#include "platform/host/files.h"
#include "tests/operator/menu/menu_fixture.h"
#include "tests/rig/interface_unit.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Probe : public MenuFixture {
 protected:
  Probe() : MenuFixture(forms::Driver::Clock::kReal) {}
  // The environment outlives the test, so both ports are pointed at nothing again for the tests
  // that follow in this process.
  ~Probe() override {
    for (const char* port : {"QUORVEL_COM1", "QUORVEL_COM2"}) ::setenv(port, "/nonexistent", 1);
  }

  // Holds only if a single command reached the unit and the probe has closed the port again, as
  // Open must succeed here.
  void ExpectFoundOn(int port) {
    EXPECT_EQ(ProbeResult(), "Interface: R&D unit 2.1");
    EXPECT_EQ(UnitIdent, "R&D unit 2.1");
    EXPECT_EQ(UnitPort, port);
    EXPECT_FALSE(InDemonstration());
    EXPECT_THAT(unit_.Commands(), ElementsAre("M"));
    EXPECT_FALSE(serial::Port().Open(port)) << "the run screens need the port";
    EXPECT_EQ(driver_.Focus(), "IntroRanBut");
    EXPECT_FALSE(Visible("IntroRetryBut"));
  }

  // In a caption an ampersand marks the Alt key, so this name shows whether the status label keeps
  // it.
  rig::InterfaceUnit unit_{{.identification = "R&D unit 2.1"}};
  rig::InterfaceUnit other_;
};

TEST_F(Probe, AsksCom2FirstAndLetsNoTestStartMeanwhile) {
  unit_.PlugInto(2);
  other_.PlugInto(1);
  ShowMenu();
  EXPECT_FALSE(Enabled("IntroRanBut"));
  ExpectFoundOn(2);
  // COM2 has answered, so the unit on COM1 must not have been asked at all.
  EXPECT_THAT(other_.Commands(), IsEmpty());
}

TEST_F(Probe, GoesOnToCom1WhenCom2IsSilent) {
  other_.PlugInto(2);
  other_.SetSilent(true);
  unit_.PlugInto(1);
  ShowMenu();
  ExpectFoundOn(1);
}

TEST_F(Probe, ASilentPortLeavesTheChoiceToTheOperatorAndRetryFindsTheUnit) {
  unit_.PlugInto(1);
  unit_.SetSilent(true);
  ShowMenu();
  EXPECT_EQ(ProbeResult(), "Interface not Detected");
  EXPECT_EQ(UnitIdent, "Unknown");
  // A port that opens but stays silent does not lead to demonstration by itself, unlike having no
  // port; until the operator chooses it, no test can start.
  EXPECT_FALSE(InDemonstration());
  EXPECT_FALSE(Enabled("IntroRanBut"));

  driver_.Click("IntroDemoBut");
  EXPECT_TRUE(DemoMode && NoUnitFound());
  EXPECT_TRUE(Enabled("IntroRanBut"));

  unit_.SetSilent(false);
  driver_.Click("IntroRetryBut");
  ExpectFoundOn(1);
}

using MainMenu = MenuFixture;

TEST_F(MainMenu, WithoutAPortItArrivesInDemonstrationAndLeadsToATestAndBack) {
  ShowMenu({TestKind::kRandom});
  EXPECT_EQ(ProbeResult(), "Interface not Detected");
  EXPECT_THAT(driver_.Text("IntroModeLbl"), HasSubstr("Demonstration mode"));
  EXPECT_TRUE(DemoMode && NoUnitFound());
  // Only Random was offered to the menu, and kinds that were not keep their buttons disabled.
  EXPECT_FALSE(Enabled("IntroSinBut") || Enabled("IntroShkBut"));

  // A code left over from elsewhere must not reach the screen: its first activation has to see
  // kNone.
  RetCode = ReturnCode::kGraphPanel;
  driver_.Press(forms::KeyOf('R'), forms::kAlt);
  EXPECT_FALSE(forms::Use<IntroForm>().Visible());
  EXPECT_THAT(Screen().activations, ElementsAre(ReturnCode::kNone));

  driver_.Click("Access");
  driver_.Click("Exit");
  EXPECT_EQ(driver_.Focus(), "IntroExitBut");
  EXPECT_FALSE(AcsOpen);
  EXPECT_FALSE(Visible("IntroRetryBut"));
}

TEST_F(MainMenu, ExitEndsTheProgramThoughAHiddenWindowIsStillLoaded) {
  ShowMenu();
  forms::Use<AccessForm>();
  driver_.Click("IntroExitBut");
  const host::Instant start = host::Now();
  // The wait returns at once if the program has ended; otherwise it would take its full minute of
  // the program's clock.
  forms::Wait(std::chrono::minutes(1));
  EXPECT_LT(host::SecondsSince(start), 1);
}

// What a click on a menu button must leave behind: the size of the kind's graph and the number of
// grid lines each way.
struct Entry {
  const char* button;
  TestKind kind;
  Graph graph;
  double height;
  double width;
  size_t frequency_lines;
  size_t level_lines;
};
constexpr Entry kEntries[] = {
    {"IntroRanBut", TestKind::kRandom, kRandomBigGraph, 8588, 7800, 33, 74},
    {"IntroSinBut", TestKind::kSine, kSineBigGraph, 7245, 7800, 38, 47},
    {"IntroShkBut", TestKind::kShock, kShockTimeGraph, 5800, 8000, 38, 74}};

TEST_F(MainMenu, EachEntryLoadsItsPreferenceProgramReadiesItsGraphsAndStartsAsAll) {
  ShowMenu();
  ProbeResult();
  for (const Entry& entry : kEntries) {
    SCOPED_TRACE(entry.button);
    PgmPath = PreferenceFile(entry.kind);
    // The program is read first so that the file written back is a complete one of this kind,
    // marked by the button's name.
    ASSERT_TRUE(ReadPgm(entry.kind));
    PgmName = entry.button;
    ASSERT_TRUE(WritePgm(entry.kind));
    Program = {};
    PgmPath.clear();
    // A level left from before must fall back to All on entry.
    AcsLevel = AccessLevel::kMaster;

    driver_.Click(entry.button);
    EXPECT_EQ(PgmName, entry.button);
    EXPECT_EQ(AcsLevel, AccessLevel::kAll);
    EXPECT_FALSE(AcsOk[AcsItem::kAccessManagement]);
    EXPECT_EQ(GphTbl[entry.graph].height, entry.height);
    EXPECT_EQ(GphTbl[entry.graph].width, entry.width);
    EXPECT_EQ(FrqGrid.size(), entry.frequency_lines);
    EXPECT_EQ(GphGridVals.size(), entry.level_lines);
    driver_.Click("Exit");
  }
}

TEST_F(MainMenu, AnUnreadablePreferenceGivesAMessageAndAWorkingProgramAndIsLeftAlone) {
  ShowMenu();
  ProbeResult();
  // Puts a file that cannot be read in place, enters the test and checks that the click gave a
  // message, left the file byte for byte and set up a program with channel 1 on.
  const auto enter = [this](const Entry& entry) {
    ASSERT_FALSE(host::ReplaceFile(PreferenceFile(entry.kind), "20\r\n"));
    Program = {};
    driver_.ExpectBox("Problem reading");
    driver_.Click(entry.button);
    EXPECT_EQ(host::ReadFile(PreferenceFile(entry.kind)), "20\r\n");
    EXPECT_TRUE(ChanTbl[1].IsOn());
    EXPECT_EQ(Vsys.name, "KR-560");
    driver_.Click("Exit");
  };

  enter(kEntries[0]);
  EXPECT_NEAR(PgmParm.reference_grms, 6.06, 0.005);

  // A count left by an earlier program must not survive; the fallback program has two break
  // points.
  SinBkptLast = 7;
  enter(kEntries[1]);
  EXPECT_EQ(SinBkptLast, 2);
  EXPECT_EQ(BkptTbl[1], (BreakPoint{27.974f, 40, 10}));
  EXPECT_EQ(GphTbl[kSineLowerGraph].x_from, 5);

  enter(kEntries[2]);
  EXPECT_EQ(Pulse.peak, 30);
}

}  // namespace
}  // namespace quorvel
