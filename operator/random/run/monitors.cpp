#include "operator/common/run_style.h"
#include "operator/common/shaker_limits.h"
#include "operator/common/test_state.h"
#include "operator/random/run/rrun_form.h"
#include "platform/host/paths.h"
#include "platform/text/items.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {

void RrunForm::ConnectMonitors() {
  Label1.OnMouseDown = [this](const forms::MouseEvent& mouse) {
    if (mouse.modifiers == forms::Modifiers{.shift = true, .ctrl = true}) BeginCh2Dump();
  };
}

RrunForm::Channel RrunForm::ChannelOf(int number) {
  if (number == 1) {
    return {1,
            "Ch1",
            RanShutCode::kChannel1,
            monitors_.ch1,
            DatCh1Grms,
            readings_.ch1,
            Ch1LoArm,
            {RrunCh1AlmLbl, RrunCh1UAlLite, RrunCh1LAlLite},
            {RrunCh1AbtLbl, RrunCh1UAbLite, RrunCh1LAbLite}};
  }
  return {2,
          "Ch2",
          RanShutCode::kChannel2,
          monitors_.ch2,
          DatCh2Grms,
          readings_.ch2,
          Ch2LoArm,
          {RrunCh2AlmLbl, RrunCh2UAlLite, RrunCh2LAlLite},
          {RrunCh2AbtLbl, RrunCh2UAbLite, RrunCh2LAbLite}};
}

void RrunForm::ChannelMonitor(int number) {
  if (monitors_.ChnlMonOff) return;
  const Channel channel = ChannelOf(number);
  const TestPlan plan = Plan();
  LineSpectrum density = MeasuredSpectrum(plan);
  if (InDemonstration() && RanForceCtl) SimulateForceSensors(density, number);

  const double previous = channel.grms;
  const ChannelLevels levels =
      AverageChannel(channel.monitor, density, servo_.FirstLine, Running(), plan);
  channel.grms = static_cast<float>(levels.averaged);
  if (!servo_.SystemReady()) CountTowardsReady(channel.monitor, plan);

  // A measurement that heard no table took in a gap in the drive, as when the engine was held up:
  // the table was still, and that says nothing of the sensor.
  const bool heard_table = InDemonstration() || StatsView[brantle::MeasuredDrive] > 0;
  const bool signal_expected =
      RanPhase >= RandomPhase::kPretest && servo_.ResumeCnt == 0 && heard_table;
  if (signal_expected && SignalLost(number, CtlChan, levels.latest, previous, servo_.NoiseGrms)) {
    return LoseSignal(channel);
  }
  ReadChannel(channel.reading, number, levels.latest, heard_table);
  if (number == 2) WriteCh2Dump();
  ActOnLimits(channel, JudgeLimits(channel.monitor.Psd, number, channel.armed, plan));
}

void RrunForm::LoseSignal(const Channel& channel) {
  // The servo goes on making good the lost channel for as long as there is drive, and takes the
  // table over the test. So the unit disconnects the amplifier first, and the stop ramps down
  // behind it.
  CutDrive();
  ShutDown(channel.cause, "  " + channel.name + " Signal Low");
  stop_.signal_lost = true;
}

void RrunForm::SimulateForceSensors(LineSpectrum& density, int number) const {
  const double factor =
      number == 1 ? StatsView[brantle::Ch1Cal] : MovingWeight(Vsys) * StatsView[brantle::Ch2Cal];
  for (float& level : density) level *= static_cast<float>(factor);
}

void RrunForm::CountTowardsReady(MonitorState& monitor, const TestPlan& plan) {
  if (!CheckSettled(monitor, servo_.FirstLine, plan.reference.grms)) {
    return ShowStatus("*" + StatusShown());
  }
  ++servo_.ReadyCnt;
  if (servo_.SystemReady()) ShowStatus("    System Ready");
}

void RrunForm::RestartAverages(AverageRestart kind) {
  monitors_.ch1.AvgRst = monitors_.ch2.AvgRst = kind;
}

void RrunForm::RestartMonitors() {
  constexpr int kFirstSettlingLine = 2;
  constexpr int kFirstFineSettlingLine = 3;
  monitors_.ch1 = monitors_.ch2 = {};
  servo_.ReadyCnt = 0;
  servo_.FirstLine =
      PgmParm.resolution == Resolution::kFine ? kFirstFineSettlingLine : kFirstSettlingLine;
}

void RrunForm::ResetMonitors() {
  // Simulated inputs have nothing to settle.
  if (InDemonstration()) servo_.ReadyCnt = ServoState::kReadyCount;
  DatCh1Grms = DatCh2Grms = DatCtlGrms = 0;
  servo_.CtlGrms = 0;
  SetReadings(0, 0, 0);
  Ch1LoArm = Ch2LoArm = false;
  monitors_.ch1.AlmActive = monitors_.ch2.AlmActive = false;
}

// For service: channel 2's level over time. The label is red for as long as it is being written.

void RrunForm::BeginCh2Dump() {
  monitors_.dump = std::ofstream(host::ApplicationFolder() / "Ch2Data.txt", std::ios::binary);
  Label1.SetForeColor(monitors_.dump ? forms::kRed : kFaintGrey);
}

void RrunForm::WriteCh2Dump() {
  if (!monitors_.dump.is_open()) return;
  monitors_.dump << text::Record({text::FormatTime(host::WallNow(), "hh:mm:ss"),
                                  text::Format(DatCh2Grms, "0.000")})
                 << std::flush;
  if (!monitors_.dump) EndCh2Dump();
}

void RrunForm::EndCh2Dump() {
  monitors_.dump = {};
  Label1.SetForeColor(kFaintGrey);
}

}  // namespace quorvel
