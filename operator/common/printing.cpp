#include "operator/common/printing.h"

#include "operator/common/choice_menu.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/dialogs.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

constexpr size_t kNoteWidth = 50;
const forms::Font kPageFont{"Arial", 9.9};

/// The bytes that the first `count` characters of a UTF-8 text take.
size_t BytesOf(std::string_view text, size_t count) {
  for (size_t byte = 0; byte < text.size(); ++byte) {
    const bool continues = (text[byte] & 0xC0) == 0x80;
    if (!continues && count-- == 0) return byte;
  }
  return text.size();
}

std::string_view FirstPrintLine(std::string_view paragraph) {
  const std::string_view fitting = paragraph.substr(0, BytesOf(paragraph, kNoteWidth));
  const size_t last_break = fitting.find_last_of(" -");
  const bool whole = fitting.size() == paragraph.size() || last_break == fitting.npos;
  return whole ? fitting : fitting.substr(0, last_break + 1);
}

}  // namespace

void PrintCopies(const std::function<void(forms::Printer&)>& print) {
  forms::Printer& printer = forms::Printer::Get();
  for (int copies = printer.ShowDialog().value_or(0); copies > 0; --copies) {
    print(printer);
    if (!printer.EndDoc()) {
      forms::MsgBox({.text = "There is a problem with the printer, Printing cancelled"});
      return;
    }
  }
}

void PrintText(forms::Printer& printer, forms::Point corner, std::string_view text) {
  printer.SetOrigin(corner);
  printer.MoveTo({0, 0});
  printer.SetTextFont(kPageFont);
  printer.SetTextColor(forms::kBlack);
  printer.Print(text);
}

std::vector<std::string> WrapNote(std::string_view note, size_t max_lines) {
  std::vector<std::string> lines;
  for (std::string_view paragraph : text::Lines(note)) {
    do {
      lines.emplace_back(FirstPrintLine(paragraph));
      paragraph.remove_prefix(lines.back().size());
    } while (!paragraph.empty());
  }
  if (lines.size() > max_lines) lines.resize(max_lines);
  return lines;
}

void PrintNote(forms::Printer& printer, forms::Point corner, std::string_view note,
               size_t max_lines) {
  std::string wrapped;
  for (const std::string& line : WrapNote(note, max_lines)) wrapped += line + text::kCrLf;
  // Empty lines at the foot of the page must not begin another.
  wrapped.erase(wrapped.find_last_not_of(text::kCrLf) + 1);
  if (!wrapped.empty()) PrintText(printer, corner, wrapped);
}

void PrintOrCopyLog(const forms::Control& button, const std::string& log, forms::Twips tab_width,
                    forms::Point corner,
                    const std::function<std::string(std::string_view)>& for_paper) {
  enum class To { kPrinter, kClipboard };
  const std::optional<To> to = AskBelow<To>(button,
                                            {{To::kPrinter, "PrintLogNow", "&Print Test Log"},
                                             {To::kClipboard, "PrintLogClip", "&Log to Clipboard"}},
                                            "PrintLogCncl");
  if (to == To::kClipboard) forms::CopyToClipboard(log);
  if (to == To::kPrinter) {
    PrintCopies([&](forms::Printer& printer) {
      printer.SetTabWidth(tab_width);
      PrintText(printer, corner, for_paper ? for_paper(log) : log);
    });
  }
}

}  // namespace quorvel
