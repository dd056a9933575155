#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/printer.h"

// Places on paper are in twips from the corner of the printable area.

namespace quorvel {

/// Asks for a printer and has `print` draw each copy. Tells the operator when printing fails.
void PrintCopies(const std::function<void(forms::Printer&)>& print);

/// In the type of the printed pages. Leaves the printer's origin at `corner`.
void PrintText(forms::Printer& printer, forms::Point corner, std::string_view text);

/// The lines of a note as it is printed: at most 50 characters each, broken after a blank or a
/// hyphen where there is one. What goes beyond `max_lines` is dropped.
std::vector<std::string> WrapNote(std::string_view note, size_t max_lines);

void PrintNote(forms::Printer& printer, forms::Point corner, std::string_view note,
               size_t max_lines);

inline constexpr forms::Point kLogCorner{500, 400};

/// The menu of a Print Log button, and what is chosen from it. `log` is read after the choice; on
/// paper its tab stops are `tab_width` apart. `for_paper` gives the text to print where that is not
/// the log as it stands.
void PrintOrCopyLog(const forms::Control& button, const std::string& log, forms::Twips tab_width,
                    forms::Point corner = kLogCorner,
                    const std::function<std::string(std::string_view)>& for_paper = {});

}  // namespace quorvel
