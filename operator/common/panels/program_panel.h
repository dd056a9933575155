#pragma once

#include <filesystem>
#include <functional>

#include "operator/common/panels/panel.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// Names the program, and moves it between the shared test state and its files.
class ProgramPanel : public Panel {
 public:
  explicit ProgramPanel(TestKind kind) : kind_(kind) {}

  /// At least 280 by 200 pixels; the memo takes what height is left.
  void PlaceOn(forms::Form& screen, const forms::Rect& bounds);
  void Refresh();

  /// New without its question.
  void LoadPreferences();

  /// While it holds, New asks nothing and leaves the focus where it is.
  std::function<bool()> NewIsQuiet;
  /// Another program has been loaded. After a failed load the old one is still there, whole.
  std::function<void()> OnLoaded;

 private:
  void ConnectText(forms::Entry& box, std::string& stored);
  forms::FileRequest Request() const;
  void Load(const std::filesystem::path& file);
  void Save(const std::filesystem::path& file, std::string_view date_pattern);
  void New();
  void Recall();
  void SaveAs();
  void SavePreferences();

  TestKind kind_;
  forms::Form* screen_ = nullptr;
  /// The file last chosen, from which the next dialog starts.
  std::filesystem::path PgmFile;

  forms::Button new_, recall_, save_;
  forms::TextBox name_;
  forms::Label date_;
  forms::TextArea memo_;
  forms::MenuItem PgmNorm, PgmCan, PgmPref;
  forms::PopupMenu save_menu_;
};

}  // namespace quorvel
