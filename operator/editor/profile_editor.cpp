/*
 * Carries the frame that every break-point editor shares: the button bar, the program panel and
 * the graph picture, with a derived class supplying the program through virtual hooks. An
 * operator's change runs through Edited, which refreshes the window and then checks both input
 * channels for overload. Refresh has the derived class settle and show the program before the
 * access-dependent buttons and the plot are updated. Test and Exit hand control on through the
 * callbacks stored by ShowWith, so that must have run before either is clicked.
 */
#include "operator/editor/profile_editor.h"

#include <utility>

#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/menu/intro_form.h"

namespace quorvel {
namespace {

using namespace style;

constexpr int kInputOverloadMessage = 7008;

/// Small enough for a screen of 1366 by 768 pixels.
constexpr forms::Rect kWindow = Px(0, 0, 1288, 680);

const forms::Look kTestButton{.font = kBarButton.font, .fore = forms::kWhite, .back = kTitleBlue};

}  // namespace

// The base is initialised before the members, so the form's name and title are read from `design`
// before it is moved into `design_`.
ProfileEditor::ProfileEditor(Design design)
    : Form({EditorPrefix(design.kind) + "Form", "Program " + design.word + " Test", kWindow.width,
            kWindow.height, kScreen}),
      design_(std::move(design)) {
  SetHelpTopic(design_.editor_topic);
}

void ProfileEditor::PlaceFrame(const forms::Rect& graph, const forms::Rect& program_panel) {
  const std::string prefix = EditorPrefix(design_.kind);
  program_panel_.PlaceOn(*this, program_panel);
  Add({
      {title_, prefix + "But", Px(8, 8, 316, 32), design_.word + " Program", kBarTitle},
      {BkptTst, prefix + "BkptTst", Px(332, 8, 140, 32), "&Test", kTestButton},
      {GphMnu, prefix + "GphMnu", Px(480, 8, 104, 32), "&Graph", kBarButton},
      {ZoomButton, "ZoomButton", Px(592, 8, 104, 32), "&Zoom", kBarButton},
      {DemoBut, "DemoBut", Px(760, 8, 120, 32), "", kBarButton},
      {AccesBut, prefix + "AccesBut", Px(888, 8, 104, 32), "Acce&ss", kBarButton},
      {HelpBut, prefix + "HelpBut", Px(1000, 8, 104, 32), "&Help", kBarButton},
      {WTH, prefix + "WTH", Px(1108, 8, 36, 32), "?", kBarButton},
      {ExitBut, prefix + "ExitBut", Px(1176, 8, 104, 32), "&Exit", kBarButton},
      {GphBak, prefix + "GphBak", graph, "Program graph"},
  });
  if (design_.kind == TestKind::kSine) {
    SetCancelButton(&ExitBut);
    DemoBut.SetTabStop(false);
  }
  ConnectBar();
  ConnectGraph();
  help_menu_.Connect(*this, design_.tips, prefix, HelpBut, WTH);
}

void ProfileEditor::ConnectBar() {
  BkptTst.OnClick = [this] { BkptTst_Click(); };
  ExitBut.OnClick = [this] { ExitBut_Click(); };
  OnOperatorClick(DemoBut, [] { DemoMode = !DemoMode; });
  AccesBut.OnClick = [this] {
    AccessForm::Toggle(*this, kAccessOnProgramScreen,
                       {design_.access_wording, [this] { Refresh(); }});
  };
  program_panel_.OnLoaded = [this] {
    // The panel holds the ranges of the program that has gone.
    CloseGraphPanel();
    LogRecalled = false;
    ProgramLoaded();
    Edited();
  };
}

void ProfileEditor::ConnectGraph() {
  GphMnu.SetHelpTopic(design_.graph_topic);
  ZoomButton.SetHelpTopic(design_.graph_topic);
  GphBak.SetHelpTopic(design_.graph_topic);

  GphMnu.OnMouseDown = GraphButton_MouseDown;
  GphMnu.OnClick = [this] { GraphButton_Click(*this, design_.graph); };
  GphBak.SetMousePointer(forms::Pointer::kCross);
  GphBak.OnMouseDown = [this](const forms::MouseEvent& mouse) {
    // A press goes to the derived class only if the zoom tool does not take it.
    if (!zoom_.Press(design_.graph, mouse.at)) GraphPressed(mouse.at);
  };
  GphBak.OnMouseMove = [this](const forms::MouseEvent& mouse) { zoom_.Move(mouse.at); };
}

void ProfileEditor::ShowWith(RunScreenLink run_screen) {
  run_screen_ = std::move(run_screen);
  Show();
}

void ProfileEditor::Activate() {
  // The access window has set `DemoMode` itself, so no code calls for more than a refresh.
  RetCode = ReturnCode::kNone;
  GphAutoReq = false;
  AccessForm::PutAway();
  AccessForm::SetAcsOk();
  // Refresh rather than Edited, so coming back to the window does not itself raise the overload
  // message.
  Refresh();
}

void ProfileEditor::BkptTst_Click() {
  // A refusal leaves the editor, its panels and the return code as they were.
  if (!PrepareRun()) return;
  AccessForm::Close();
  HideGraphPanel();
  RetCode = ReturnCode::kNone;
  Hide();
  run_screen_.show();
}

void ProfileEditor::ExitBut_Click() {
  CloseGraphPanel();
  IntroForm::Return();
  Unload();
  // `run_screen_` is read after Unload, so the editor object has to outlive its own unloading.
  run_screen_.unload();
}

void ProfileEditor::Refresh() {
  // Filling the controls can raise their Click handlers. While this is set OnOperatorClick drops
  // them; otherwise each would run its edit and re-enter Refresh through Edited.
  refreshing_ = true;
  ShowProgram();
  program_panel_.Refresh();
  refreshing_ = false;

  GphMnu.SetEnabled(AcsOk[AcsItem::kGraphScreen]);
  if (!GphMnu.Enabled()) CloseGraphPanel();
  // The caption names the mode a click leads to: with `DemoMode` true it reads "Operate".
  DemoBut.SetCaption(DemoMode ? "Operate" : "Demo/Learn");
  DemoBut.SetEnabled(!NoUnitFound());
  plotit();
}

void ProfileEditor::plotit() {
  const GraphSettings& graph = GphTbl[design_.graph];
  GphBak.SetScale({0, 0, graph.width, graph.height});
  // GphRedraw takes no argument, so the graph and its data are selected first.
  SelectGraph(design_.graph);
  SelectDataGraph(design_.graph);
  GphRedraw();
}

void ProfileEditor::Edited() {
  // Comes first so that the overload check judges the program after ShowProgram has brought it up
  // to date.
  Refresh();
  WarnOfInputOverload();
}

void ProfileEditor::WarnOfInputOverload() {
  const bool overloaded = InputOverloaded(1) || InputOverloaded(2);
  // The exchange stores the new state even when nothing is overloaded, so it must stay the left
  // operand. Going false, true, true, false, true, the message appears at the first and last true
  // only; with the operands swapped the flag would never clear and the last would be silent.
  if (std::exchange(AclOverWarned, overloaded) || !overloaded) return;
  HelpMsgBox(kInputOverloadMessage,
             "The acceleration sensitivity specified is too sensitive for the programmed "
             "acceleration");
}

void ProfileEditor::OnOperatorClick(forms::Control& control, std::function<void()> edit) {
  control.OnClick = [this, edit = std::move(edit)] {
    if (refreshing_) return;
    edit();
    Edited();
  };
}

}  // namespace quorvel
