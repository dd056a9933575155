#include "operator/common/quantities.h"
#include "operator/common/shaker_limits.h"
#include "operator/random/program/help_topics.h"
#include "operator/random/program/number_entry.h"
#include "operator/random/program/rpgm_form.h"
#include "operator/random/reference/hand_over.h"

namespace quorvel {
namespace {

/// Volts and kurtosis share a cell, and the one must not be taken for the other.
void ChooseShaping(bool kurtosis) {
  Vsys.kurtosis_control = kurtosis;
  Vsys.clip_or_kurtosis = kUsualClipOrKurtosis;
}

}  // namespace

double RpgmForm::ForceNeeded() { return RefGrms * MovingWeight(Vsys); }

void RpgmForm::ConnectShaker() {
  shaker_panel_.OnEdited = [this] { Edited(); };
  OnOperatorClick(DriveSigClip, [] { ChooseShaping(false); });
  OnOperatorClick(KurtLevel, [] { ChooseShaping(true); });
  RpgmVsysClip.OnEntry = [this](const std::string& typed) {
    const bool kurtosis = Vsys.kurtosis_control;
    EnterNumber(Vsys.clip_or_kurtosis, typed, ShapingRange(Vsys), kDriveSignalTopic,
                kurtosis ? "Kurtosis" : "Clip level", kurtosis ? "" : " volts");
    Edited();
  };
}

void RpgmForm::ShowShaker() {
  shaker_panel_.Refresh();
  shaker_panel_.ShowDemand({.force = ForceNeeded(), .displacement = RefDispPP});

  const Units units = Vsys.units;
  RpgmForceNeeded.SetCaption(text::Format(ForceNeeded() * kForce.Factor(units), "0.0"));
  RpgmForceUnit.SetCaption(std::string(kForce.Unit(units)) + " rms");
  RpgmDispNeeded.SetCaption(text::Format(RefDispPP * kDisplacement.Factor(units),
                                         units == Units::kMetric ? "0.00" : "0.000"));
  RpgmDispUnit.SetCaption(std::string(kDisplacement.Unit(units)) + " p-p");

  const bool allowed = AcsOk[AcsItem::kVibrationSystem];
  ShowChoice(DriveSigClip, !Vsys.kurtosis_control, allowed);
  ShowChoice(KurtLevel, Vsys.kurtosis_control, allowed);
  RpgmVsysClip.Display(text::Format(Vsys.clip_or_kurtosis, "0.0#"));
  RpgmVsysClip.SetEnabled(allowed);
  RpgmClipUnit.SetCaption(Vsys.kurtosis_control ? "target" : "volts pk");
}

}  // namespace quorvel
