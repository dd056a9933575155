/*
 * Gathers marks page by page and paints them only when the document ends, either through the print
 * service or into a PDF. Both ways share Play, which replays the stored pages on a paged device.
 * The printer device and the printable area are made on demand and kept; a change of destination
 * drops the area. The document has at least one page while it is being drawn, because Put writes
 * to the last one.
 */
#include "platform/forms/printer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cassert>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/rendering.h"
#include "platform/host/files.h"

namespace forms {
namespace {

constexpr Twips kTwipsPerInch = 1440;
constexpr double kMarginInches = 0.25;

Printer* instance = nullptr;

bool Play(std::span<const std::vector<Mark>> pages, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // Device units for each paper dot: with a dot of 1/600 inch, or 2.4 twips, a device of 1200 dpi
  // gives 2.
  const double zoom = device.logicalDpiX() * kPaperDot / kTwipsPerInch;
  painter.scale(zoom, zoom);
  for (const std::vector<Mark>& page : pages) {
    // Beginning the painter has already opened the first page.
    if (&page != &pages.front() && !device.newPage()) return false;
    Labels labels(Qt::white);
    Path path;
    for (const Mark& mark : page) {
      const auto* line = std::get_if<LineMark>(&mark);
      if (line && path.Take(*line)) continue;
      if (!path.Empty()) Render(painter, path.Release(), kPaperDot, &labels);
      // A line that did not join the old path starts a new one; if even the emptied path refuses
      // it, it is rendered alone.
      if (!line || !path.Take(*line)) Render(painter, mark, kPaperDot, &labels);
    }
    // Without this the last lines of a page would be lost with its path.
    if (!path.Empty()) Render(painter, path.Release(), kPaperDot, &labels);
    labels.Unclip(painter);
  }
  return painter.end();
}

}  // namespace

Printer::Printer() : Canvas(kPaperDot) { instance = this; }

Printer::~Printer() { instance = nullptr; }

void Printer::Put(const Mark& mark) {
  // Paper is always smooth.
  std::visit(
      [](auto& kept) {
        // A TextMark has no pen and is stored as it is.
        if constexpr (requires { kept.pen; }) kept.pen.crisp = false;
      },
      document_.back().emplace_back(mark));
}

Printer& Printer::Get() {
  assert(instance && "a forms::Application must exist");
  return *instance;
}

QPrinter& Printer::Device() const {
  if (!device_) {
    device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    device_->setDocName(QCoreApplication::applicationName());
    device_->setPageMargins(QMarginsF() + kMarginInches, QPageLayout::Inch);
  }
  return *device_;
}

Rect Printer::Surface() const {
  if (!printable_) {
    // A sheet of 8.5 by 11 inches with margins of 0.25 leaves 8 by 10.5, or 11520 by 15120 twips.
    const QRectF inches = Device().pageLayout().paintRect(QPageLayout::Inch);
    printable_ = {0, 0, inches.width() * kTwipsPerInch, inches.height() * kTwipsPerInch};
  }
  return *printable_;
}

std::vector<std::string> Printer::Names() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    names.push_back(name.toStdString());
  }
  return names;
}

std::string Printer::DeviceName() const {
  if (Device().outputFormat() == QPrinter::PdfFormat) return {};
  return Device().printerName().toStdString();
}

bool Printer::Select(const std::string& name) {
  if (!QPrinterInfo::availablePrinterNames().contains(ToQt(name))) return false;
  // An empty file name takes the device from PDF back to native output.
  Device().setOutputFileName({});
  Device().setPrinterName(ToQt(name));
  DestinationChanged();
  return true;
}

void Printer::DestinationChanged() {
  printable_.reset();
  in_file_.clear();
}

std::optional<int> Printer::ShowDialog() {
  QPrintDialog dialog(&Device(), DialogParent());
  dialog.setOptions(QPrintDialog::PrintToFile | QPrintDialog::PrintShowPageSize);
  RunModal(dialog);
  DestinationChanged();
  if (dialog.result() != QDialog::Accepted) return std::nullopt;

  const int copies = std::max(1, Device().copyCount());
  // The caller repeats the document, so a count of 3 left here would print 9.
  Device().setCopyCount(1);
  return copies;
}

void Printer::MakeRoomForLine(Twips bottom) {
  const Point at = Position();
  // At the top of a page a line too tall for the paper stays, since a new page would give it no
  // more room.
  if (bottom <= Surface().height || at.y <= 0) return;
  NewPage();
  MoveTo({at.x, 0});
}

void Printer::NewPage() {
  document_.emplace_back();
  MoveTo({});
}

// Qt does not notice when writing a PDF file fails, so it writes to memory.
bool Printer::AppendToFile() {
  // The file is written anew each time, with the earlier documents' pages first.
  std::vector<Page> pages = in_file_;
  pages.insert(pages.end(), document_.begin(), document_.end());

  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QPdfWriter writer(&bytes);
  writer.setPageLayout(Device().pageLayout());
  writer.setCreator(Device().docName());
  if (!Play(pages, writer)) return false;

  const std::string file = QFile::encodeName(Device().outputFileName()).toStdString();
  // A result that tests true from ReplaceFile counts as failure.
  if (file.empty() || host::ReplaceFile(file, bytes.data().toStdString())) return false;
  // Only after success, so that a failed document does not turn up in the next one's file.
  in_file_ = std::move(pages);
  return true;
}

bool Printer::Spool() {
  // The name is checked first, so nothing is painted for a printer that is no longer installed.
  return QPrinterInfo::availablePrinterNames().contains(Device().printerName()) &&
         Play(document_, Device()) && Device().printerState() != QPrinter::Error;
}

bool Printer::EndDoc() {
  // Drops the blank page left by a final NewPage; a document with no marks on its single page
  // becomes empty and succeeds without printing.
  if (document_.back().empty()) document_.pop_back();
  const bool to_file = Device().outputFormat() == QPrinter::PdfFormat;
  const bool done = document_.empty() || (to_file ? AppendToFile() : Spool());
  // Clears the document after a failure too, so a retry must draw it again.
  KillDoc();
  return done;
}

void Printer::KillDoc() {
  document_.assign(1, {});
  Reset();
}

}  // namespace forms
