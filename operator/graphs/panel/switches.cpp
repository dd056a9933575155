// The switches that choose the references and limits.

#include "operator/common/panel_style.h"
#include "operator/common/run_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/panel/gph_mnu_form.h"

namespace quorvel {

void GphMnuForm::ConnectSwitches() {
  for (forms::CheckBox* box : {&GphMnuRef, &GphMnuAlrm, &GphMnuAbrt}) {
    style::ColorWithFocus(*box, *box);
  }

  GphMnuRef.OnClick = [this] { GphMnuRef_Click(); };
  // Tells GphMnuRef_Click that the mouse was the last to act on this box; a key press clears it.
  GphMnuRef.OnMouseUp = [this](const forms::MouseEvent&) { reference_under_mouse_ = true; };
  GphMnuRef.OnKeyPress = [this](char32_t character) { GphMnuRef_KeyPress(character); };

  const auto connect = [this](forms::CheckBox& box, forms::CheckBox& other) {
    // The references name controls of the form and not locals of connect, so the handlers can keep
    // them.
    box.OnClick = [&, this] { LowerSwitch_Click(box, other); };
    box.OnKeyPress = [&, this](char32_t character) { LowerSwitch_KeyPress(box, other, character); };
  };
  connect(GphMnuAlrm, GphMnuAbrt);
  connect(GphMnuAbrt, GphMnuAlrm);
}

// For a shock graph the mode of the shock screen decides, for the others the graph itself.
bool GphMnuForm::ShowsProgram() const {
  if (KindOf(SavedGph) == TestKind::kShock) return ShokMode == ShockScreen::kProgram;
  return IsProgramGraph(SavedGph);
}

void GphMnuForm::LoadSwitches() {
  const GraphSettings& graph = GphTbl[SavedGph];
  // A program's reference is shown as checked even if it is stored as off, and StoreSwitches then
  // writes it back as on.
  GphMnuRef.SetValue(graph.show_reference || ShowsProgram());
  GphMnuAlrm.SetValue(graph.show_alarm_or_velocity);
  GphMnuAbrt.SetValue(graph.show_abort_or_displacement);
  GphMnuForceRef.SetValue(graph.show_force);
  // Boxes that the last graph left checked have raised no Click.
  LowerSwitch_Click(GphMnuAbrt, GphMnuAlrm);
}

void GphMnuForm::StoreSwitches() {
  GraphSettings& graph = GphTbl[SavedGph];
  graph.show_reference = GphMnuRef.Value();
  graph.show_alarm_or_velocity = GphMnuAlrm.Value();
  graph.show_abort_or_displacement = GphMnuAbrt.Value();
  graph.show_force = GphMnuForceRef.Value();
}

void GphMnuForm::GphMnuRef_Click() {
  // A program's graph has nothing else to show.
  if (reference_under_mouse_ && ShowsProgram()) GphMnuRef.SetValue(true);
  // On a sine run graph, turning the reference on clears the second switch, so at most the
  // reference and the third remain.
  if (GphMnuRef.Value() && OnSineRunGraph()) GphMnuAlrm.SetValue(false);
}

void GphMnuForm::GphMnuRef_KeyPress(char32_t character) {
  // Cleared before the value changes, so that a Click raised by the change is not taken for one of
  // the mouse.
  reference_under_mouse_ = false;
  if (character == forms::kEnterCharacter) GphMnuRef.SetValue(!GphMnuRef.Value());
  if (IsProgramGraph(SavedGph)) GphMnuRef.SetValue(true);
}

void GphMnuForm::LowerSwitch_Click(const forms::CheckBox& box, forms::CheckBox& other) {
  if (OnSineRunGraph()) KeepToTwoCurves(box, other);
}

void GphMnuForm::LowerSwitch_KeyPress(forms::CheckBox& box, forms::CheckBox& other,
                                      char32_t character) {
  if (character != forms::kEnterCharacter) return;
  box.SetValue(!box.Value());
  // Covers more graphs than LowerSwitch_Click does: every kind but random, not just the sine runs.
  if (KindOf(SavedGph) != TestKind::kRandom) KeepToTwoCurves(box, other);
}

void GphMnuForm::KeepToTwoCurves(const forms::CheckBox& box, forms::CheckBox& other) {
  // With the reference and velocity on, checking displacement clears velocity. Unchecking a box
  // changes nothing else, so a Click raised by clearing the other box ends here. When LoadSwitches
  // finds all three stored as on, it passes GphMnuAbrt as the box, and so GphMnuAlrm is the one
  // cleared.
  if (box.Value() && GphMnuRef.Value()) other.SetValue(false);
}

}  // namespace quorvel
