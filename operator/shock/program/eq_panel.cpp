#include <algorithm>
#include <variant>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/shock/drive/cal_drive.h"
#include "operator/shock/drive/capture.h"
#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/pulse/cal_pulse_file.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

using namespace brantle;

constexpr forms::Color kClearedBack = forms::Bgr(0xE1FFFD);
constexpr forms::Color kGoodBack = shock_look::kReady;
constexpr forms::Color kBadBack = shock_look::kStop;

constexpr char kRestoreQuestion[] = "Do not have a good Eq to save, restore old Eq and exit?";

/// Each engine transform of the capture must be done within this, or the capture fails.
constexpr auto kCaptureWaitMost = std::chrono::seconds(7);
constexpr auto kCaptureWait = std::chrono::seconds(8);
constexpr auto kBeforeCalPulse = std::chrono::seconds(8);

/// Where the engine's smoothing stops and its taper starts, for the calibration pulse.
constexpr float kCalPulseEnd = -10635;
/// The file's target column is stored negated, its drive column in g of a 130-count shaker.
constexpr float kCalTargetScale = -1;
constexpr float kCalDriveScale = 130;

/// Samples of a calibration frame that the built-in pulse and the file's fill.
constexpr size_t kCalFrame = kCalPulseSpan;

/// Channel 1 reads the looped-back output at this sensitivity; channel 2 is off, and a sensitivity
/// this small keeps its readings out of every test.
constexpr float kLoopBackMvPerG = 100;
constexpr char kLoopBackSensitivity[] = "100";
constexpr double kOffChannelMvPerG = 0.001;

/// The time graph's window over the calibration pulse, in ms and g. The file's pulse is longer and
/// swings both ways.
struct CalGraphWindow {
  double x_to;
  double plotted_from;
  double plotted_to;
};
constexpr CalGraphWindow kFilePulseWindow{350, -50, 50};
constexpr CalGraphWindow kBuiltInPulseWindow{40, -10, 60};

/// Of the equalisation, what a capture in the current frame overwrites and Cancel puts back: the
/// whole of the long frame's, the short frame's spectrum with its end bin.
size_t EqKeptLength() {
  return ShokFrame15 ? brantle::kShockViewElements : static_cast<size_t>(kShortFrameLen) * 2 + 1;
}

std::string FrameName() { return ShokFrame15 ? "1500 ms Frame" : "750 ms Frame"; }

}  // namespace

void ShockTest::ConnectEqPanel() {
  EqCapBut.OnClick = [this] { EqCapBut_Click(); };
  EqClearBut.OnClick = [this] { EqClearBut_Click(); };
  EqSaveBut.OnClick = [this] { EqSaveBut_Click(); };
  EqCancelBut.OnClick = [this] { EqCancelBut_Click(); };
  EqMemoBox.SetMaxLength(20);
  EqMemoBox.OnLostFocus = [this] { ShokCalNotes = EqMemoBox.Text(); };
}

void ShockTest::ShowEqStatus(const std::string& first, const std::string& second,
                             forms::Color back) {
  EqCapStatLite.SetCaption(first + text::kCrLf + second);
  EqCapStatLite.SetBackColor(back);
}

void ShockTest::ShowEqCleared() { ShowEqStatus("Eq Cleared", FrameName(), kClearedBack); }

void ShockTest::SetUpCalibration() {
  ShowCalibrationPanel();
  LoopBackChannel1();
  ClearEqForCapture();
  RecallCalibrationNotes();
  ShowCalibrationTarget();
  run_.CalArmed = false;
  // A shaker abort's Reset leaves the halt asked for, and the unit up: the calibration pulse
  // would never leave.
  run_.HaltReq = false;

  if (ScrnRunState == RunState::kRunning) {
    ShowRunButton("Calibration Pu&lse", shock_look::kRunLongPoints, std::nullopt);
    ShokSysStatus.SetCaption("Ready for Cal Pulse");
    run_.mode = RunMode::kCalibrationReady;
  } else {
    // The next click brings the unit up through the noise check first.
    ShowRunButton("Cal Ini&t", shock_look::kRunPhrasePoints, std::nullopt);
  }
}

void ShockTest::ShowCalibrationPanel() {
  SetMousePointer(forms::Pointer::kHourglass);
  ShokGph.SetMousePointer(forms::Pointer::kHourglass);
  EqPanel.SetVisible(true);
  LogPanel.SetVisible(false);
  // With the panel up this always switches the alarms off.
  ShokAlarmOnBut_Click();
}

void ShockTest::LoopBackChannel1() {
  ShokCh1Sen.Display(kLoopBackSensitivity);
  ChanTbl[1].sensitivity = kLoopBackMvPerG;
  link_.StatsView[Ch1Cal] = SinCalCh1 / kLoopBackMvPerG;
  ShokCh2Sen.Display("Off");
  ChanTbl[2].sensitivity = kOffChannelMvPerG;
  link_.StatsView[Ch2Cal] = static_cast<float>(kOffChannelMvPerG);
  CtlChan = ControlMode::kChannel1;
  GphTbl[GphNum].trace1 = DataSrc::kChannel1;
  GphTbl[GphNum].trace2 = DataSrc::kNone;
  // Nothing has been received for this calibration yet: a capture now would take the last test's.
  run_.RcvOk = false;
  PolarityABut_Click();
  EqSaveBut.SetEnabled(false);
}

void ShockTest::ClearEqForCapture() {
  run_.EqBackup.assign(views_.EqSp.begin(), views_.EqSp.begin() + EqKeptLength());
  FillUnityEqualisation(views_.EqSp);
  SetMousePointer(forms::Pointer::kDefault);
  ShokGph.SetMousePointer(forms::Pointer::kCross);
  ShowEqCleared();
  EqCapBut.SetEnabled(true);
  EqClearBut.SetEnabled(false);
}

void ShockTest::RecallCalibrationNotes() {
  // The panel edits no factor, so it takes any file that a run takes, and saves its factors back.
  ReadCalInfo(CalibrationUse::kShockRun);
  run_.CalPkV750.clear();
  run_.CalPkV1500.clear();
  if (CalInfo.shock_peaks) {
    run_.CalPkV750 = CalInfo.shock_peaks->short_frame;
    run_.CalPkV1500 = CalInfo.shock_peaks->long_frame;
    EqRecPk.SetText(ShokFrame15 ? run_.CalPkV1500 : run_.CalPkV750);
  }
  EqMemoBox.SetText(ShokCalNotes);
}

void ShockTest::ShowCalibrationTarget() {
  const std::span<float> target(reference_.TgtTS.begin(), kCalFrame);
  CalibrationTarget(target);
  run_.CalFromFile =
      CalPulseOk && InstalledCalPulse(target, std::span<float>(views_.OutTS.begin(), kCalFrame));

  const CalGraphWindow& window = run_.CalFromFile ? kFilePulseWindow : kBuiltInPulseWindow;
  GraphSettings& time = GphTbl[kShockTimeGraph];
  time.x_from = 0;
  time.x_to = window.x_to;
  time.plotted_from = window.plotted_from;
  time.plotted_to = window.plotted_to;
  link_.StatsView[endPostPulse] = kCalPulseEnd;
  SelectGraph(kShockTimeGraph);
  ShokDomain = ShockDomain::kTime;
  GphAutoRange();
  time.show_reference = true;
  time.show_alarm_or_velocity = false;
  time.show_abort_or_displacement = false;
  DrawTimeHistory();
}

bool ShockTest::InstalledCalPulse(std::span<float> target, std::span<float> drive) {
  const std::variant<CalPulse, CalPulseFault> read = ReadCalPulse(CalPulseFile());
  if (const auto* pulse = std::get_if<CalPulse>(&read)) {
    LoadCalPulse(*pulse, kCalTargetScale, kCalDriveScale, target, drive);
    return true;
  }
  // A part of the file's pulse would be captured as if it were whole.
  HelpMsgBox(8028, "The calibration pulse file " + CalPulseFile().string() +
                       " cannot be used: " + std::get<CalPulseFault>(read).reason +
                       ". The built-in calibration pulse is used instead.");
  return false;
}

void ShockTest::FireCalPulse() {
  const RunWatch before = WatchRun();
  forms::WaitUntil([this] { return link_.StatsView[EngAck] != AckPending; }, kBeforeCalPulse);
  if (CheckAfterWait(before) != AfterWait::kGoOn) return;
  EqRecPk.SetText("");
  OutputLite.SetBackColor(shock_look::kSending);
  if (InDemonstration()) {
    DemoRcvPulse();
  } else {
    const float polarity = link_.StatsView[previousPolarity];
    ShokSysStatus.SetBackColor(MarkerAsWired(polarity) ? kGoodBack : kBadBack);
    const std::span<float> target(reference_.TgtTS.begin(), kCalFrame);
    const std::span<float> drive(views_.OutTS.begin(), kCalFrame);
    FiredCalibrationPulse(polarity, target, drive);
    run_.CalFromFile = CalPulseOk && InstalledCalPulse(target, drive);
    if (WaitEngAckWatched() != AfterWait::kGoOn) return;
    TransmitShockPulse();
  }
  EngineTimer.SetEnabled(true);
  run_.step = {RunStage::kCalPulse, 0};
}

void ShockTest::EqCapBut_Click() {
  const double volts = text::LeadingNumber(EqRecPk.Text());
  CaptureInputs inputs{.frame_len = FrameLen(ShokFrame15),
                       .entered_volts = volts,
                       .interface_type = CalComp,
                       .cal_pulse_file = run_.CalFromFile,
                       .received = run_.RcvOk};
  const std::span<const float> received1(views_.RcvTS1.begin(), views_.RcvTS1.size());
  const double peak = MeasuredCalPeak(received1, run_.CalFromFile);
  const CaptureVerdict verdict = CheckCapture(inputs, peak);
  if (verdict == CaptureVerdict::kNoVoltage) {
    HelpMsgBox(
        8014, "Enter the externally Observed peak (.5 ms) acceleration in Volts before Eq Capture");
    return;
  }
  (ShokFrame15 ? run_.CalPkV1500 : run_.CalPkV750) = EqRecPk.Text();
  SetMousePointer(forms::Pointer::kHourglass);
  ShokGph.SetMousePointer(forms::Pointer::kHourglass);
  EqCapBut.SetEnabled(false);
  program_.FrameLen = inputs.frame_len;

  const double factor = CaptureFactor(CalComp, run_.CalFromFile);
  if (link_.SvcDisp && peak > factor * 4 * volts) {
    HelpMsgBox(8001, "PkMax > 4 * Val(EqRecPk.Text) * x PkMax=" + text::Plain(peak) +
                         " EqRecPk.Text=" + EqRecPk.Text() + " x=" + text::Plain(factor) + " " +
                         text::Plain(peak) + " > " + text::Plain(factor * 4 * volts));
  }

  const auto engine_answers = [this] {
    const auto start = host::Now();
    forms::WaitUntil([this] { return link_.StatsView[EngAck] != AckPending; }, kCaptureWait);
    return host::Now() - start <= kCaptureWaitMost && link_.StatsView[EngAck] != AckEngineGone;
  };
  bool good = verdict == CaptureVerdict::kGood && engine_answers();
  if (good) {
    WaitEngAck();
    GetTargetShockPulseSpectrum();
    good = engine_answers();
  }
  if (good) {
    WaitEngAck();
    ComputeReceivedShockPulseSpectrum1();
    good = engine_answers();
  }
  good = good && CaptureEqualisation(views_.EqSp, views_.TgtSp, views_.RcvSp1, reference_.TgtTS,
                                     inputs, peak);
  if (good) {
    EqClearBut.SetEnabled(true);
    ShowEqStatus("Eq Good", "OK to Save", kGoodBack);
    run_.EqGood = true;
    EqSaveBut.SetEnabled(true);
  } else {
    EqCapBut.SetEnabled(true);
    ShowEqStatus("Eq Capture", "Bad", kBadBack);
    run_.EqGood = false;
    EqRecPk.SetText("");
    EqClearBut.SetEnabled(true);
  }
  SetMousePointer(forms::Pointer::kDefault);
  ShokGph.SetMousePointer(forms::Pointer::kCross);
}

void ShockTest::EqClearBut_Click() {
  SetMousePointer(forms::Pointer::kHourglass);
  FillUnityEqualisation(views_.EqSp);
  ShowEqCleared();
  EqCapBut.SetEnabled(true);
  EqClearBut.SetEnabled(false);
  SetMousePointer(forms::Pointer::kDefault);
}

void ShockTest::RestoreEqBackup() {
  std::copy_n(run_.EqBackup.begin(), std::min(run_.EqBackup.size(), views_.EqSp.size()),
              views_.EqSp.begin());
}

void ShockTest::CloseEqPanel() {
  LogPanel.SetVisible(true);
  EqPanel.SetVisible(false);
  run_.mode = RunMode::kIdle;
  ZeroRcvTS();
  // With the calibration still marked, this asks nothing.
  program_panel_.LoadPreferences();
}

void ShockTest::EqCancelBut_Click() {
  if (HelpMsgBox(8002, kRestoreQuestion, forms::Buttons::kYesNo) != forms::Answer::kYes) return;
  RestoreEqBackup();
  CloseEqPanel();
  ShokCalRun = false;
  run_.CalArmed = false;
  ShokResetBut_Click();
}

void ShockTest::KeepEngineAliveForFiles() {
  if (link_.StatsView[EngAck] != AckDone || InDemonstration()) return;
  if (host::Now() - link_.KeepAliveTime <= kKeepAliveEvery) return;
  callEngine(EngineRequest::Heartbeat);
  link_.KeepAliveTime = host::Now();
}

void ShockTest::EqSaveBut_Click() {
  link_.StatsView[WatchdogMs] = kEngineWatchdogMs;
  KeepEngineAliveForFiles();
  if (run_.EqGood) {
    const std::filesystem::path file = EqFilePath(host::PathOf(host::Folder::kQVUtil), ShokFrame15);
    if (const std::error_code failed = WriteEqFile(file, views_.EqSp, EqFileBins(ShokFrame15))) {
      // The capture stays on the panel, to be saved again or given up.
      HelpMsgBox(8027, "File write problem for " + file.string() + ", " + failed.message() +
                           ". The equalization has not been saved.");
      return;
    }
    PollIoBox();
    ShokCalNotes = EqMemoBox.Text();
    CalInfo.shock_peaks = RecordedPeaks{run_.CalPkV750, run_.CalPkV1500};
    WriteCalInfo();
  } else {
    if (HelpMsgBox(8002, kRestoreQuestion, forms::Buttons::kYesNo) != forms::Answer::kYes) return;
    RestoreEqBackup();
  }
  CloseEqPanel();
  KeepEngineAliveForFiles();
  ShokCalRun = false;
  run_.CalArmed = false;
  ShokStopBut_Click();
  WaitSecs(4);
  log_.TstSaved = true;
  ShokTestBut_Click();
}

}  // namespace quorvel
