#pragma once

#include <filesystem>
#include <string>

#include "platform/forms/driver/driver.h"
#include "platform/host/paths.h"

// What an operator does with the records of the random run screen.

namespace quorvel {

inline std::filesystem::path SavedLog(const std::string& name) {
  return host::PathOf(host::Folder::kRanData) / name / (name + ".dta");
}

/// Clicks the button, and picks these items from the menus that follow.
inline void Choose(forms::Driver& driver, std::string_view button,
                   std::initializer_list<const char*> items) {
  for (const char* item : items) driver.ExpectMenu(item);
  driver.Click(button);
}

inline void SaveAs(forms::Driver& driver, const std::string& name) {
  driver.ExpectFileDialog(host::PathOf(host::Folder::kRanData) / name);
  driver.Click("LogSaveBut");
}

inline void RecallSaved(forms::Driver& driver, const std::string& name) {
  driver.ExpectMenu("Saved Test");
  driver.ExpectFileDialog(SavedLog(name));
  driver.Click("LogRecallBut");
}

}  // namespace quorvel
