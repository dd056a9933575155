#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectEngine() {}

void SrunForm::OpenLinks() {}

void SrunForm::CloseLinks() {}

void SrunForm::LaunchEngine(float) {}

void SrunForm::ReloadEngine() {}

void SrunForm::StartClock_Timer() {}

void SrunForm::ReportDriverProblem() {}

void SrunForm::WatchDog_Timer() {}

void SrunForm::DriverShutDown() {}

void SrunForm::SetMixer(brantle::MixerFlag, brantle::Word, float) {}

void SrunForm::SetPace(int) {}

EngineWatchdogPause SrunForm::PauseEngineWatchdog() { return {engine_, StatsView, DriveOn()}; }

}  // namespace quorvel
