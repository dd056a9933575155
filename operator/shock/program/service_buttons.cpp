#include <initializer_list>

#include "operator/common/access_rights.h"
#include "operator/common/panel_style.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/menu/access_form.h"
#include "operator/menu/intro_form.h"
#include "operator/shock/program/shock_test.h"

namespace quorvel {
namespace {

const forms::Font kServiceFont{"Courier", 12};

void EnableBy(AcsItem item, std::initializer_list<forms::Control*> controls) {
  for (forms::Control* control : controls) control->SetEnabled(AcsOk[item]);
}

}  // namespace

void ShockTest::ConnectServiceButtons() {
  ShokAccesBut.OnClick = [this] { ShokAccesBut_Click(); };
  ShokExitBut.OnClick = [this] { ShokExitBut_Click(); };
  for (forms::Label* clock : {&ShokClock, &ShokClock2}) {
    clock->OnMouseDown = [this](const forms::MouseEvent& mouse) { Clock_MouseDown(mouse); };
  }
}

void ShockTest::PAcsEna() {
  // With no interface unit there is no shaker to protect. Who may manage access stays as it is.
  if (NoUnitFound()) {
    const bool manages = AcsOk[AcsItem::kAccessManagement];
    AcsOk = Rights::Everything();
    AcsOk[AcsItem::kAccessManagement] = manages;
  }

  for (forms::OptionButton& shape : ShokPShape) shape.SetEnabled(AcsOk[AcsItem::kBreakPoints]);
  for (forms::OptionButton& option : PrePulse) option.SetEnabled(AcsOk[AcsItem::kBreakPoints]);
  EnableBy(AcsItem::kBreakPoints, {&PeakAccel, &PulseDur, &PeakVel, &PeakDisp, &PrePulDur,
                                   &PostPulDur, &ShokBut, &FreqRange});
  EnableBy(AcsItem::kInputSensitivity,
           {&ShokCh1Sen, &ShokCh2Sen, &ShokCh1Alm, &ShokCh1Abt, &ShokCh2Alm, &ShokCh2Abt});
  EnableBy(AcsItem::kControlSource, {&ShokCntCh1, &ShokCntCh2, &ShokCntAvg, &ShokCntExt});
  EnableBy(AcsItem::kAlarmsAborts,
           {&ShokCntAlDb, &ShokCntAlHi, &ShokCntAlLo, &ShokCntAbDb, &ShokCntAbHi, &ShokCntAbLo,
            &ShokCntDet, &ShokCntPcBut, &ShokCntMsBut});
  // The schedule's boxes also follow its trigger.
  ShokSchedEna();
  EnableShakerAndProgram();
  EnableBy(AcsItem::kGraphScreen, {&ShokGphMnu});
  EnableBy(AcsItem::kRunTest, {&ShokTestBut});
  // Within its rights, the inputs panel opens only what its channels watch.
  ChanEna();
  AlarmEna();
}

void ShockTest::EnableShakerAndProgram() {
  // The two panels apply their own rights as they show the program.
  shaker_panel_.Refresh();
  EnableBy(AcsItem::kVibrationSystem, {&ShokVsysPolN, &ShokVsysPolI});
  program_panel_.Refresh();
}

void ShockTest::ShokAccesBut_Click() {
  AccessForm::Toggle(*this, kAccessOnProgramScreen,
                     {{.break_points = "&Pulse Shape",
                       .alarms_aborts = "A&larms/Aborts",
                       .run_test = "Run Shock &Test"},
                      [this] { PAcsEna(); }});
}

void ShockTest::ShokExitBut_Click() {
  // The test screen is left for the program screen first.
  if (ShokMode != ShockScreen::kProgram) return ShokTestBut_Click();
  // A second press while the engine stops must not leave twice.
  ShokExitBut.SetEnabled(false);
  ShokEngStop();
  IntroForm::Return();
  Unload();
}

void ShockTest::Clock_MouseDown(const forms::MouseEvent& mouse) {
  const forms::Modifiers service{.shift = true, .ctrl = true};
  ShowServiceDisplay(mouse.modifiers == service);
}

void ShockTest::ShowServiceDisplay(bool on) {
  link_.SvcDisp = on;
  for (forms::Label* clock : {&ShokClock, &ShokClock2}) {
    clock->SetForeColor(on ? forms::kBlue : forms::kBlack);
  }
  // The unit's raw status, which the link writes here meanwhile, lines up in a fixed pitch.
  ScheduleHeading.SetFont(on ? kServiceFont : *style::kHeader.font);
  if (!on) ScheduleHeading.SetCaption("&Run Schedule");
}

}  // namespace quorvel
