#pragma once

#include <functional>
#include <string>

#include "operator/common/group_style.h"
#include "operator/common/panel_style.h"
#include "operator/common/panels/help_menu.h"
#include "operator/common/panels/program_panel.h"
#include "operator/graphs/zoom_tool.h"
#include "operator/menu/access_form.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// What an editor needs of its run screen.
struct RunScreenLink {
  /// After Test has handed the program over and hidden the editor.
  std::function<void()> show;
  /// When the editor is left for the main menu.
  std::function<void()> unload;
};

/// The editor of a test that is given by break points; 1288 by 680 pixels, of which the bar takes
/// the top 48. Every activation shows the shared test state afresh, so the run screen may change or
/// replace the program and need only show the editor again.
class ProfileEditor : public forms::Form {
 protected:
  struct Design {
    TestKind kind;
    std::string word;  ///< The kind, as titles name it.
    Graph graph;
    TipScreen tips;
    AccessWording access_wording;
    int editor_topic;
    int graph_topic;
  };

  explicit ProfileEditor(Design design);

  /// Call once, after the editor's own panels are laid out.
  void PlaceFrame(const forms::Rect& graph, const forms::Rect& program_panel);
  void ShowWith(RunScreenLink run_screen);

  void Activate() override;
  /// Settles the program and shows it all.
  void Refresh();
  bool Refreshing() const { return refreshing_; }
  /// Refresh, after something that the operator did.
  void Edited();
  /// Once for each overload.
  void WarnOfInputOverload();
  /// Runs `edit`, then Edited, on the operator's Click but not on one that Refresh causes.
  void OnOperatorClick(forms::Control& control, std::function<void()> edit);

  /// Brings what follows from the program up to date, and shows the editor's own panels.
  virtual void ShowProgram() = 0;
  /// New or Recall has replaced the program; Edited follows.
  virtual void ProgramLoaded() = 0;
  /// Readies the shared test state for the run, or tells the operator why it cannot be run.
  virtual bool PrepareRun() = 0;
  virtual bool InputOverloaded(int channel) const = 0;
  /// A press on the graph that was no zoom.
  virtual void GraphPressed(forms::Point /*at*/) {}

  /// The operator has been told of the overload that holds now.
  bool AclOverWarned = false;
  forms::Picture GphBak;

 private:
  void ConnectBar();
  void ConnectGraph();
  void BkptTst_Click();
  void ExitBut_Click();
  void plotit();

  Design design_;
  RunScreenLink run_screen_;
  bool refreshing_ = false;

  forms::Label title_;
  forms::Button BkptTst, GphMnu, ZoomButton, DemoBut, AccesBut, HelpBut, WTH, ExitBut;
  ProgramPanel program_panel_{design_.kind};
  ZoomTool zoom_{*this, ZoomButton, {&GphBak}, std::chrono::milliseconds(1500)};
  HelpMenu help_menu_;
};

}  // namespace quorvel
