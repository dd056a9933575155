/*
 * Keeps the input channels' sensitivities, watch flags and control choice consistent with each
 * other. An edited sensitivity runs ChanEna, which settles which channels are on, clears the flags
 * of those that are off, refreshes the boxes, picks a usable control mode and ends with the shaker
 * check. A click on a watch box takes a shorter path: it stores the flag in ChanTbl and calls
 * AlarmEna.
 */
#include "operator/common/input_channels.h"
#include "operator/common/access_rights.h"
#include "operator/common/panel_style.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"

namespace quorvel {
namespace {

constexpr forms::Color kFocusGrey = forms::Rgb(192, 192, 192);

}  // namespace

// Enter toggles the box and is then swallowed, so the key is not processed further as a character.
void ShockTest::ConnectWatchBox(forms::CheckBox& box) {
  box.OnGotFocus = [&box] { box.SetBackColor(kFocusGrey); };
  box.OnLostFocus = [&box] { box.SetBackColor(style::kPanelGrey); };
  box.OnKeyPress = [&box](char32_t& character) {
    if (character != forms::kEnterCharacter) return;
    character = forms::kNoCharacter;
    box.SetValue(!box.Value());
  };
}

void ShockTest::ConnectInputChannels() {
  for (SensitivityEntry* entry : {&ShokCh1Sen, &ShokCh2Sen}) {
    entry->OnEdited = [this, entry] {
      // The capability check marks it again if it still overloads the input.
      entry->SetBackColor(forms::kWhite);
      ChanEna();
    };
  }
  // The handler holds a reference to the flag inside ChanTbl, not a copy, so that entry must stay
  // in place while the box can be clicked.
  const auto connect = [this](forms::CheckBox& box, bool& watched) {
    ConnectWatchBox(box);
    box.OnClick = [this, &box, &watched] {
      watched = box.Value();
      AlarmEna();
    };
  };
  connect(ShokCh1Alm, ChanTbl[1].alarm);
  connect(ShokCh1Abt, ChanTbl[1].abort);
  connect(ShokCh2Alm, ChanTbl[2].alarm);
  connect(ShokCh2Abt, ChanTbl[2].abort);
}

void ShockTest::ChanEna() {
  // Comes first because everything below reads IsOn, which this call may change.
  KeepOneChannelOn();
  const bool first = ChanTbl[1].IsOn();
  const bool second = ChanTbl[2].IsOn();
  // A channel that is off watches nothing, whatever the program held.
  for (InputChannel* input : {&ChanTbl[1], &ChanTbl[2]}) {
    if (!input->IsOn()) input->alarm = input->abort = false;
  }
  ShowWatchBoxes();

  // A control mode outside the enum's range from kAverage to kExtremal is replaced by channel 1
  // before LiveControl sees it.
  const bool known = CtlChan >= ControlMode::kAverage && CtlChan <= ControlMode::kExtremal;
  CtlChan = LiveControl(known ? CtlChan : ControlMode::kChannel1, ChanTbl[1], ChanTbl[2]);
  const bool may_choose = AcsOk[AcsItem::kControlSource];
  ShowChoice(ShokCntCh1, CtlChan == ControlMode::kChannel1, may_choose && first);
  ShowChoice(ShokCntCh2, CtlChan == ControlMode::kChannel2, may_choose && second);
  // Average and extremal need both channels: with channel 2 off, only ShokCntCh1 can be enabled.
  ShowChoice(ShokCntAvg, CtlChan == ControlMode::kAverage, may_choose && first && second);
  ShowChoice(ShokCntExt, CtlChan == ControlMode::kExtremal, may_choose && first && second);
  ChkShkrCap();
}

void ShockTest::ShowWatchBoxes() {
  ShokCh1Sen.Refresh();
  ShokCh2Sen.Refresh();
  const bool may_watch = AcsOk[AcsItem::kInputSensitivity];
  ShowChoice(ShokCh1Alm, ChanTbl[1].alarm, may_watch && ChanTbl[1].IsOn());
  ShowChoice(ShokCh1Abt, ChanTbl[1].abort, may_watch && ChanTbl[1].IsOn());
  ShowChoice(ShokCh2Alm, ChanTbl[2].alarm, may_watch && ChanTbl[2].IsOn());
  ShowChoice(ShokCh2Abt, ChanTbl[2].abort, may_watch && ChanTbl[2].IsOn());
}

}  // namespace quorvel
