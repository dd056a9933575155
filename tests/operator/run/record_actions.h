#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "operator/common/test_record.h"
#include "platform/forms/driver/driver.h"

// What an operator does with the records of a run screen.

namespace quorvel {

/// Clicks the button, and picks these items from the menus that follow.
inline void Choose(forms::Driver& driver, std::string_view button,
                   std::initializer_list<const char*> items) {
  for (const char* item : items) driver.ExpectMenu(item);
  driver.Click(button);
}

/// The files of a test that was saved under that name in the usual place.
inline RecordFiles SavedAs(const RecordNaming& naming, const std::string& name) {
  const std::string log = name + std::string(naming.log_suffix);
  return naming.Of(host::PathOf(naming.folder) / name / log);
}

inline void SaveAs(forms::Driver& driver, const RecordNaming& naming, const std::string& name) {
  driver.ExpectFileDialog(host::PathOf(naming.folder) / name);
  driver.Click("LogSaveBut");
}

/// Prints through the button's menu item into `pdf`, and returns the text of its pages.
inline std::vector<std::string> PrintedPages(forms::Driver& driver, std::string_view button,
                                             const char* item, const std::filesystem::path& pdf) {
  driver.ExpectMenu(item);
  driver.ExpectPrintDialog(pdf);
  driver.Click(button);
  return forms::PdfPages(pdf);
}

}  // namespace quorvel
