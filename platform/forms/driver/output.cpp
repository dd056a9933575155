// The driver's view of what leaves the program: pixels, the clipboard and printed pages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>

#include "platform/forms/detail/qt.h"
#include "platform/forms/driver/driver.h"

namespace forms {

void Driver::ExpectPrintDialog(std::filesystem::path pdf, int copies) {
  ExpectPrompt([=](Prompt& dialog) {
    // A failed ASSERT leaves just this lambda; Answer then reports the prompt as still open and
    // closes it.
    ASSERT_EQ(dialog.GetKind(), Prompt::Kind::kPrintDialog)
        << "this is no printer dialog: " << dialog.Title() << dialog.Text();
    pdf.empty() ? dialog.Choose("Cancel") : dialog.PrintTo(pdf, copies);
  });
}

// Relies on the object names inside Qt's own print dialog. GetKind recognises the dialog by the
// same "printers" box that is looked up here.
void Prompt::PrintTo(const std::filesystem::path& pdf, int copies) {
  auto* printers = window_.findChild<QComboBox*>("printers");
  ASSERT_TRUE(printers) << "this is no printer dialog: " << Title() << Text();
  printers->setCurrentIndex(printers->count() - 1);  // The file comes after the printers.
  window_.findChild<QLineEdit*>("filename")->setText(ToQt(pdf.string()));
  window_.findChild<QSpinBox*>("copies")->setValue(copies);
  Choose("Print");
}

Snapshot Driver::Pixels(std::string_view name) const {
  const Control& control = Find(name);
  const Point size = ToTwips(QPointF(control.Widget()->width(), control.Widget()->height()));
  const auto* canvas = dynamic_cast<const Canvas*>(&control);
  // A canvas is addressed in its user scale, so both corners are converted and the extent is their
  // difference. It may be negative: a scale from 100 at the top to 0 at the bottom gives a height
  // of -100.
  const Point corner = canvas ? canvas->FromTwips({}) : Point{};
  const Point opposite = canvas ? canvas->FromTwips(size) : size;
  return {control.Widget()->grab().toImage(),
          {corner.x, corner.y, opposite.x - corner.x, opposite.y - corner.y}};
}

std::string Driver::ClipboardText() const {
  return QApplication::clipboard()->text().toStdString();
}

Snapshot Driver::ClipboardPicture(const Rect& edges) const {
  return {QApplication::clipboard()->image(), edges};
}

std::vector<std::string> PdfPages(const std::filesystem::path& pdf) {
  QProcess reader;
  reader.start("pdftotext", {"-layout", ToQt(pdf.string()), "-"});
  EXPECT_TRUE(reader.waitForFinished() && reader.exitCode() == 0) << "cannot read " << pdf;

  std::vector<std::string> pages;
  for (const QByteArray& page : reader.readAllStandardOutput().split('\f')) {
    pages.push_back(page.toStdString());
  }
  // Splitting "A\fB\f" gives "A", "B" and an empty piece, which is removed here. Even without any
  // output there is one empty piece, so the list is never empty at this point.
  pages.pop_back();  // Every page ends in a form feed.
  return pages;
}

Snapshot PdfPicture(const std::filesystem::path& pdf) {
  constexpr int kDotsPerInch = 150;
  constexpr Twips kTwipsPerInch = 1440;
  // The printer's margin, all round.
  constexpr Twips kMargin = kTwipsPerInch / 4;
  // With -singlefile the tool appends ".png" to the name it is given, so "a.pdf" becomes
  // "a.pdf.png" beside the original.
  const std::filesystem::path png = pdf.string() + ".png";
  QProcess rasteriser;
  rasteriser.start("pdftoppm", {"-png", "-singlefile", "-r", QString::number(kDotsPerInch),
                                ToQt(pdf.string()), ToQt(pdf.string())});
  EXPECT_TRUE(rasteriser.waitForFinished() && rasteriser.exitCode() == 0) << "cannot read " << pdf;
  const QImage page(ToQt(png.string()));
  // At 150 dots per inch a pixel is 9.6 twips, so a page 1275 pixels wide measures 12240.
  const Twips across = page.width() * kTwipsPerInch / kDotsPerInch;
  const Twips down = page.height() * kTwipsPerInch / kDotsPerInch;
  // The image covers the whole sheet, so its corner lies at (-360, -360) and the printable area
  // starts at (0, 0). If no image could be read, the width and height are 0.
  return {page, {-kMargin, -kMargin, across, down}};
}

}  // namespace forms
