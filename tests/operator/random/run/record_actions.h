#pragma once

#include <filesystem>
#include <string>

#include "operator/random/records/record.h"
#include "tests/operator/run/record_actions.h"

// What an operator does with the records of the random run screen.

namespace quorvel {

inline std::filesystem::path SavedLog(const std::string& name) {
  return SavedAs(kRandomRecords, name).log;
}

inline void SaveAs(forms::Driver& driver, const std::string& name) {
  SaveAs(driver, kRandomRecords, name);
}

inline void RecallSaved(forms::Driver& driver, const std::string& name) {
  driver.ExpectMenu("Saved Test");
  driver.ExpectFileDialog(SavedLog(name));
  driver.Click("LogRecallBut");
}

}  // namespace quorvel
