/*
 * Works the shock screen's input, control, alarm, abort, detect time and cutoff boxes by simulated
 * keys and clicks, then compares what the boxes show with what reached ChanTbl, CtlChan and
 * PgmTbl. A function given to Open fills in that shared state, so a test can start from values
 * that no box would accept. Prompts are registered before the action that raises them. Tests that
 * show several programs leave by ShokExitBut before the next Open.
 */
#include <gmock/gmock.h>

#include "operator/common/access_rights.h"
#include "operator/common/panel_style.h"
#include "platform/host/paths.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

class ShockInputs : public ShockScreenTest {
 protected:
  // The newline is the Enter key that completes the entry, so a single call types a value and has
  // it judged.
  void Enter(std::string_view box, std::string_view text) {
    user_.TypeInto(box, std::string(text) + "\n");
  }

  /// The box must also have its help topic.
  void ExpectMessage(int number, std::string text_part) {
    EXPECT_TRUE(exists(host::DataFolder() / "help" / (std::to_string(number) + ".md"))) << number;
    // The handler runs after ExpectMessage has returned, so it holds its own copies of the number
    // and the text; references would dangle.
    user_.ExpectPrompt([number, text_part](forms::Prompt& box) {
      EXPECT_EQ(box.Title(), "Message " + std::to_string(number));
      EXPECT_THAT(box.Text(), testing::HasSubstr(text_part));
      box.Choose("OK");
    });
  }

  // Serves the alarm and abort check boxes and the control mode option buttons alike, through
  // their common forms::Choice.
  bool Checked(std::string_view box) const { return user_.Find<forms::Choice>(box).Value(); }

  /// The control modes that can be chosen, and the one chosen.
  std::string Modes() const {
    std::string shown;
    for (const char* mode : {"ShokCntCh1", "ShokCntCh2", "ShokCntAvg", "ShokCntExt"}) {
      // A disabled mode is left out even when it is the chosen one, so a result without a star
      // means that no enabled mode is chosen.
      if (!Enabled(mode)) continue;
      // Dropping the 7 letters of "ShokCnt" leaves the short name: with channel 1 chosen and
      // channel 2 off, the result is "*Ch1 ", trailing space included.
      shown += std::string(Checked(mode) ? "*" : "") + std::string(mode).substr(7) + " ";
    }
    return shown;
  }
};

TEST_F(ShockInputs, AChannelThatIsOffWatchesNothingAndTheControlStaysOnALiveChannel) {
  Open([] {
    // Both flags start set, so finding them cleared later proves that switching the channel off
    // did it.
    ChanTbl[2] = {.sensitivity = 100, .alarm = true, .abort = true};
    CtlChan = ControlMode::kExtremal;
  });
  EXPECT_EQ(Modes(), "Ch1 Ch2 Avg *Ext ");

  Enter("ShokCh2Sen", "Off");
  EXPECT_EQ(user_.Text("ShokCh2Sen"), "Off");
  // Off is stored as 0.001, not as zero. Comparing the whole record also checks that alarm and
  // abort went back to their defaults.
  EXPECT_EQ(ChanTbl[2], (InputChannel{.sensitivity = 0.001}));
  EXPECT_EQ(CtlChan, ControlMode::kChannel1);
  EXPECT_EQ(Modes(), "*Ch1 ");
  for (const char* box : {"ShokCh2Alm", "ShokCh2Abt"}) {
    EXPECT_FALSE(Checked(box) || Enabled(box)) << box;
  }

  Enter("ShokCh2Sen", "50");
  // Averaging needs both channels, so switching channel 1 off must move the control, this time to
  // channel 2. A fixed fallback to channel 1 would fail here.
  user_.Click("ShokCntAvg");
  user_.Pick("ShokCh1Sen", "Off");
  EXPECT_EQ(CtlChan, ControlMode::kChannel2);
  EXPECT_EQ(Modes(), "*Ch2 ");
  EXPECT_FALSE(ChanTbl[1].alarm || ChanTbl[1].abort);
  EXPECT_FALSE(Enabled("ShokCh1Alm") || Enabled("ShokCh1Abt"));
  EXPECT_TRUE(Enabled("ShokCh2Alm") && Enabled("ShokCh2Abt"));

  // The only live channel cannot go off: channel 1 comes back instead.
  ExpectMessage(2001, "At least one channel must be active.");
  // A typed 0 means the same as "Off". Channel 1 returns with a sensitivity of 100 and takes over
  // the control, while channel 2 does go off.
  Enter("ShokCh2Sen", "0");
  EXPECT_EQ(ChanTbl[1].sensitivity, 100);
  EXPECT_EQ(user_.Text("ShokCh1Sen"), "100.0");
  EXPECT_EQ(Modes(), "*Ch1 ");
}

TEST_F(ShockInputs, AProgramIsPutRightAsItIsShown) {
  const struct {
    const char* what;
    InputChannel first, second;
    ControlMode control;
    const char* modes;
    bool told;
  } programs[] = {
      {"unknown mode", {100}, {10}, ControlMode::kResonanceDwell, "*Ch1 Ch2 Avg Ext ", false},
      {"watching a dead channel",
       {100},
       {0.001, true, true},
       ControlMode::kAverage,
       "*Ch1 ",
       false},
      // Active, though no box would take it.
      {"a low sensitivity", {0.5}, {0.001}, ControlMode::kChannel1, "*Ch1 ", false},
      {"both off", {0.001}, {0.001}, ControlMode::kChannel2, "*Ch1 ", true},
  };
  for (const auto& program : programs) {
    SCOPED_TRACE(program.what);
    // This message comes while the screen opens, so it has to be expected before Open.
    if (program.told) ExpectMessage(2001, "At least one channel must be active.");
    Open([&] {
      ChanTbl[1] = program.first;
      ChanTbl[2] = program.second;
      CtlChan = program.control;
    });
    EXPECT_EQ(Modes(), program.modes);
    EXPECT_FALSE(!ChanTbl[2].IsOn() && (ChanTbl[2].alarm || ChanTbl[2].abort));
    // The expected text is not simply the stored figure: with both channels off the program holds
    // 0.001, but channel 1 is put back to 100 and shows "100.0".
    EXPECT_EQ(user_.Text("ShokCh1Sen"), program.first.sensitivity == 0.5 ? ".5" : "100.0");
    EXPECT_EQ(ChanTbl[1].sensitivity, program.told ? 100 : program.first.sensitivity);
    user_.Click("ShokExitBut");
  }
}

TEST_F(ShockInputs, WhatTheChannelsWatchDecidesWhichOffsetsAndDetectTimeCanBeSet) {
  Open();  // Channel 1 alone, alarm and abort on both sides.
  const char* const alarm_side[] = {"ShokCntAlHi", "ShokCntAlLo", "ShokCntAlDb"};
  const char* const detection[] = {"ShokCntDet", "ShokCntPcBut", "ShokCntMsBut"};

  user_.Click("ShokCntAlHi");
  user_.Click("ShokCntAlLo");
  // The offset is locked once neither side is chosen, while the side boxes stay enabled so that
  // one can be chosen again. One side is enough to unlock it.
  EXPECT_FALSE(Enabled("ShokCntAlDb") || Enabled("ShokCntAlLbl"));
  EXPECT_TRUE(Enabled("ShokCntAlHi") && Enabled("ShokCntAlLo"));
  user_.Click("ShokCntAlHi");
  EXPECT_TRUE(Enabled("ShokCntAlDb"));

  // Enter works a box as a click does, and the box shows where the focus is.
  user_.Click("ShokCh1Alm");
  EXPECT_EQ(user_.Find("ShokCh1Alm").BackColor(), forms::Rgb(192, 192, 192));
  EXPECT_FALSE(ChanTbl[1].alarm);
  EXPECT_FALSE(PgmTbl.alarm_high || PgmTbl.alarm_low);
  for (const char* control : alarm_side) EXPECT_FALSE(Enabled(control)) << control;
  EXPECT_FALSE(Checked("ShokCntAlHi"));
  // The abort is still watched on this channel, and that alone keeps the detect time in use.
  for (const char* control : detection) EXPECT_TRUE(Enabled(control)) << control;

  // Tab moves the focus from the alarm box to the abort box, and Enter then clears it.
  user_.Type("\t\n");
  EXPECT_EQ(user_.Focus(), "ShokCh1Abt");
  EXPECT_EQ(user_.Find("ShokCh1Alm").BackColor(), style::kPanelGrey);
  EXPECT_FALSE(ChanTbl[1].abort);
  EXPECT_FALSE(PgmTbl.abort_high || PgmTbl.abort_low);
  for (const char* control : detection) EXPECT_FALSE(Enabled(control)) << control;
  EXPECT_FALSE(Enabled("ShokCntDLbl") || Enabled("ShokOfstLabel"));

  // Watching again offers the sides, which were cleared.
  user_.Type("\n");
  EXPECT_TRUE(ChanTbl[1].abort);
  EXPECT_TRUE(Enabled("ShokCntAbHi") && !Checked("ShokCntAbHi"));
  // Watching the channel is not enough: with no abort side chosen, neither the offset nor the
  // detect time has anything to apply to.
  EXPECT_FALSE(Enabled("ShokCntAbDb") || Enabled("ShokCntDet"));
}

TEST_F(ShockInputs, OffsetsStayInTheirRangesWithTheAbortAboveTheAlarm) {
  // A correction leaves the abort 1 % above the alarm: 60 typed for the alarm under an abort of 6
  // becomes 5.0, and an abort of 4 typed over an alarm of 3.5 pulls the alarm down to 3.0. A gap
  // of half a per cent passes when the alarm is typed, as 5.5 under 6 shows, but not when the
  // abort is. Message 0 stands for an entry taken without a message.
  const struct {
    const char* box;
    const char* typed;
    double alarm, abort;  ///< Before.
    int message;
    const char* alarm_shown;
    const char* abort_shown;
  } entries[] = {
      {"ShokCntAlDb", "1", 3, 6, 8004, "2.0", "6.0"},
      {"ShokCntAlDb", "60", 3, 6, 8004, "5.0", "6.0"},
      {"ShokCntAlDb", "5.5", 3, 6, 0, "5.5", "6.0"},
      {"ShokCntAlDb", "5.95", 3, 6, 8004, "5.0", "6.0"},
      {"ShokCntAlDb", "none", 3, 6, 8004, "2.0", "6.0"},
      // An abort below its least comes only from a file; it gives way rather than the alarm.
      {"ShokCntAlDb", "2.45", 1.5, 2.5, 8004, "2.0", "3.0"},
      {"ShokCntAbDb", "2", 3, 6, 8005, "2.0", "3.0"},
      {"ShokCntAbDb", "4", 3.5, 6, 8005, "3.0", "4.0"},
      {"ShokCntAbDb", "75", 20, 40, 8005, "20.0", "50.0"},
      {"ShokCntAbDb", "21", 20, 40, 0, "20.0", "21.0"},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(std::string(entry.box) + " " + entry.typed);
    Open([&] {
      PgmTbl.alarm_offset = entry.alarm;
      PgmTbl.abort_offset = entry.abort;
    });
    if (entry.message == 8004) ExpectMessage(8004, "Alarm range: 2 to 49 %");
    if (entry.message == 8005) ExpectMessage(8005, "Abort range: 3 to 50 %");
    Enter(entry.box, entry.typed);
    EXPECT_EQ(user_.Text("ShokCntAlDb"), entry.alarm_shown);
    EXPECT_EQ(user_.Text("ShokCntAbDb"), entry.abort_shown);
    // The stored offsets go through a one-decimal format before the comparison, so a correction
    // made in the box but not in PgmTbl would be caught.
    EXPECT_EQ(text::Format(PgmTbl.alarm_offset, "##.0"), entry.alarm_shown);
    EXPECT_EQ(text::Format(PgmTbl.abort_offset, "##.0"), entry.abort_shown);
    user_.Click("ShokExitBut");
  }
}

TEST_F(ShockInputs, TheDetectTimeIsKeptInTheUnitChosenAndWithinItsRange) {
  Open();  // 10 % of the pulse length.
  EXPECT_TRUE(Checked("ShokCntPcBut"));
  EXPECT_THAT(user_.Find<forms::ComboBox>("ShokCntDet").Items(), ElementsAre("  5", "10", "20"));

  ExpectMessage(8006, "Detection range: 0 to 100% of pulse length");
  Enter("ShokCntDet", "150");
  EXPECT_EQ(PgmTbl.detect_time, 100);
  ExpectMessage(8006, "0 to 100%");
  Enter("ShokCntDet", "-3");
  EXPECT_EQ(user_.Text("ShokCntDet"), "0.0");

  user_.Click("ShokCntMsBut");
  EXPECT_FALSE(PgmTbl.detect_in_percent);
  EXPECT_THAT(user_.Find<forms::ComboBox>("ShokCntDet").Items(),
              ElementsAre("  5", "10", "20", "40", "80"));
  // The figure that was cut to 100 as a percentage is taken unchanged in milliseconds.
  Enter("ShokCntDet", "150");
  EXPECT_EQ(PgmTbl.detect_time, 150);
  ExpectMessage(8007, "Detection range: 0 to 1000 msec");
  Enter("ShokCntDet", "2500");
  EXPECT_EQ(user_.Text("ShokCntDet"), "1000.0");

  // A time in ms is never read as per cent.
  ExpectMessage(8006, "0 to 100%");
  // The 1000 ms left by the last entry is beyond the percentage range, so changing the unit alone
  // raises the message and cuts the value to 100.
  user_.Click("ShokCntPcBut");
  EXPECT_TRUE(PgmTbl.detect_in_percent);
  EXPECT_EQ(PgmTbl.detect_time, 100);
  EXPECT_EQ(user_.Text("ShokCntDet"), "100.0");
  user_.Pick("ShokCntDet", "20");
  EXPECT_EQ(PgmTbl.detect_time, 20);
  user_.Click("ShokExitBut");

  Open([] {
    PgmTbl.detect_time = 40;
    PgmTbl.detect_in_percent = false;
  });
  EXPECT_TRUE(Checked("ShokCntMsBut"));
  EXPECT_EQ(user_.Text("ShokCntDet"), "40.0");
}

TEST_F(ShockInputs, TheCutoffIsPickedFromTheListAndAutomaticIsStoredAsZero) {
  Open([] { PgmTbl.control_cutoff = 500; });
  // The list's entries are padded to four places, hence the leading space.
  EXPECT_EQ(user_.Text("FreqRange"), " 500");

  user_.Pick("FreqRange", "Auto");
  EXPECT_EQ(PgmTbl.control_cutoff, 0);
  EXPECT_EQ(user_.Text("FreqRange"), "Auto");
  user_.Pick("FreqRange", "4000");
  EXPECT_EQ(PgmTbl.control_cutoff, 4000);

  user_.Click("FreqRange");
  // Backspaces, digits, Enter and Tab all leave the cutoff alone; it changes by picking from the
  // list.
  user_.Type("\b\b123\n\t");
  EXPECT_EQ(user_.Text("FreqRange"), "4000");
  EXPECT_EQ(PgmTbl.control_cutoff, 4000);
  user_.Click("ShokExitBut");

  Open([] { PgmTbl.control_cutoff = 0; });
  EXPECT_EQ(user_.Text("FreqRange"), "Auto");
}

TEST_F(ShockInputs, ARightThatIsWithheldKeepsItsControlsLockedWhateverTheChannelsWatch) {
  ModelCode.clear();
  Open();
  Rights rights = Rights::Testing();
  rights[AcsItem::kControlSource] = rights[AcsItem::kAlarmsAborts] = false;
  // The rights are withdrawn with the screen already open, so the controls must follow a change of
  // rights as well as a change of channels.
  Grant(rights);

  Enter("ShokCh2Sen", "100");
  user_.Click("ShokCh2Alm");
  for (const char* control :
       {"ShokCntAvg", "ShokCntCh2", "ShokCntAlDb", "ShokCntAlHi", "ShokCntDet"}) {
    EXPECT_FALSE(Enabled(control)) << control;
  }
  EXPECT_TRUE(Enabled("ShokCntAlLbl")) << "the label shows the alarm is still in use";

  // Nothing is entered between the two grants, so the rights alone were holding these controls
  // locked.
  Grant(Rights::Testing());
  for (const char* control :
       {"ShokCntAvg", "ShokCntCh2", "ShokCntAlDb", "ShokCntAlHi", "ShokCntDet"}) {
    EXPECT_TRUE(Enabled(control)) << control;
  }
  Enter("ShokCh2Sen", "0");
  // The right does not override the channels: averaging is locked again as soon as channel 2 is
  // off.
  EXPECT_FALSE(Enabled("ShokCntAvg"));
}

}  // namespace
}  // namespace quorvel
