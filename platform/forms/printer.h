#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/canvas.h"

class QPrinter;

namespace forms {

/// The document being printed, in twips from the corner of the printable area. Nothing leaves the
/// program before EndDoc. Text that runs off the foot of a page goes on at y = 0 of the next.
class Printer : public Canvas {
 public:
  /// The Application makes the only one.
  Printer();
  ~Printer() override;
  static Printer& Get();

  /// The installed printers, in the order the system lists them.
  static std::vector<std::string> Names();
  /// The current printer, at first the system's default; empty when there is none, or when the
  /// operator has chosen a PDF file.
  std::string DeviceName() const;
  /// Changes nothing, and returns false, when no printer of that name is installed.
  bool Select(const std::string& name);

  /// Lets the operator choose a printer or a PDF file, and waits like any dialog. Returns how many
  /// copies the caller is to print, each as a document of its own, or nothing on Cancel. A file
  /// collects all documents until the next dialog.
  std::optional<int> ShowDialog();

  void NewPage();
  /// Hands the document over, and tells whether that worked; a file is then whole or untouched. The
  /// next document starts with the scale, pen and font of a new canvas.
  [[nodiscard]] bool EndDoc();
  /// Abandons the document.
  void KillDoc();

 protected:
  Rect Surface() const override;
  void Put(const Mark& mark) override;
  void MakeRoomForLine(Twips bottom) override;

 private:
  using Page = std::vector<Mark>;

  /// Made at the first use, because that asks the print service.
  QPrinter& Device() const;
  void DestinationChanged();
  bool AppendToFile();
  bool Spool();

  mutable std::unique_ptr<QPrinter> device_;
  mutable std::optional<Rect> printable_;
  std::vector<Page> document_{1};
  std::vector<Page> in_file_;
};

}  // namespace forms
