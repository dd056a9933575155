#include <algorithm>
#include <variant>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/time_history.h"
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

/// The built-in calibration pulse: a step down and a slow ramp, then a plateau that runs out. The
/// marker's polarity sets the sign of the step.
float CalDrive(size_t i, float polarity) {
  const auto sample = static_cast<float>(i);
  if (i <= 44) return -5440 * polarity;
  if (i <= 880) return 0.26F * (sample - 44) - 1088 * polarity;
  if (i <= 55535) return 282;
  return 282 - 0.0282F * (sample - 55535);
}

float CalTarget(size_t i) {
  if (i <= 44) return 40;
  if (i <= 880) return 8;
  return 0;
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
  SetMousePointer(forms::Pointer::kHourglass);
  ShokGph.SetMousePointer(forms::Pointer::kHourglass);
  EqPanel.SetVisible(true);
  LogPanel.SetVisible(false);
  // With the panel up this always switches the alarms off.
  ShokAlarmOnBut_Click();

  // Channel 1 alone, at 100 mV/g, as the output is looped back into it.
  ShokCh1Sen.Display("100");
  ChanTbl[1].sensitivity = 100;
  link_.StatsView[Ch1Cal] = SinCalCh1 / 100;
  ShokCh2Sen.Display("Off");
  ChanTbl[2].sensitivity = 0.001;
  link_.StatsView[Ch2Cal] = 0.001F;
  CtlChan = ControlMode::kChannel1;
  GphTbl[GphNum].trace1 = DataSrc::kChannel1;
  GphTbl[GphNum].trace2 = DataSrc::kNone;
  // Nothing has been received for this calibration yet: a capture now would take the last test's.
  run_.RcvOk = false;
  PolarityABut_Click();
  EqSaveBut.SetEnabled(false);

  const size_t kept = ShokFrame15 ? brantle::kShockViewElements : kShortFrameLen * 2 + 1;
  run_.EqBackup.assign(views_.EqSp.begin(), views_.EqSp.begin() + kept);
  FillUnityEqualisation(views_.EqSp);
  SetMousePointer(forms::Pointer::kDefault);
  ShokGph.SetMousePointer(forms::Pointer::kCross);
  ShowEqCleared();
  EqCapBut.SetEnabled(true);
  EqClearBut.SetEnabled(false);

  // The panel edits no factor, so it takes any file that a run takes, and saves its factors back.
  ReadCalInfo(CalibrationUse::kRun);
  run_.CalPkV750.clear();
  run_.CalPkV1500.clear();
  if (CalInfo.shock_peaks) {
    run_.CalPkV750 = CalInfo.shock_peaks->short_frame;
    run_.CalPkV1500 = CalInfo.shock_peaks->long_frame;
    EqRecPk.SetText(ShokFrame15 ? run_.CalPkV1500 : run_.CalPkV750);
  }
  EqMemoBox.SetText(ShokCalNotes);

  std::span<float> target(reference_.TgtTS.begin(), kCalFrame);
  for (size_t i = 0; i < kCalFrame; ++i) target[i] = CalTarget(i);
  run_.CalFromFile =
      CalPulseOk && InstalledCalPulse(target, std::span<float>(views_.OutTS.begin(), kCalFrame));
  const bool from_file = run_.CalFromFile;

  GraphSettings& time = GphTbl[kShockTimeGraph];
  time.x_from = 0;
  time.x_to = from_file ? 350 : 40;
  time.plotted_from = from_file ? -50 : -10;
  time.plotted_to = from_file ? 50 : 60;
  link_.StatsView[endPostPulse] = kCalPulseEnd;
  SelectGraph(kShockTimeGraph);
  ShokDomain = ShockDomain::kTime;
  GphAutoRange();
  time.show_reference = true;
  time.show_alarm_or_velocity = false;
  time.show_abort_or_displacement = false;
  DrawTimeHistory();
  run_.CalArmed = false;

  if (ScrnRunState == RunState::kRunning) {
    ShowRunButton("Calibration Pu&lse", shock_look::kRunLongPoints, std::nullopt);
    ShokSysStatus.SetCaption("Ready for Cal Pulse");
    run_.mode = RunMode::kCalibrationReady;
  } else {
    // The next click brings the unit up through the noise check first.
    ShowRunButton("Cal Ini&t", shock_look::kRunPhrasePoints, std::nullopt);
  }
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
    ShokSysStatus.SetBackColor(polarity > 0 ? kGoodBack : kBadBack);
    for (size_t i = 0; i < kCalFrame; ++i) {
      views_.OutTS[i] = CalDrive(i, polarity);
      reference_.TgtTS[i] = CalTarget(i);
    }
    run_.CalFromFile =
        CalPulseOk && InstalledCalPulse(std::span<float>(reference_.TgtTS.begin(), kCalFrame),
                                        std::span<float>(views_.OutTS.begin(), kCalFrame));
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
