#pragma once

#include "operator/sine/records/record.h"
#include "tests/operator/run/record_actions.h"

namespace quorvel {

/// By default it neither clears nor saves what is on the screen.
inline void ExpectRecallOf(forms::Driver& driver, const std::string& name,
                           const std::string& at_warning = "Cancel") {
  driver.ExpectMenu("Saved Test");
  driver.ExpectFileDialog(SavedAs(kSineRecords, name).log);
  driver.ExpectMenu(at_warning);
}

inline void RecallSineTest(forms::Driver& driver, const std::string& name) {
  ExpectRecallOf(driver, name);
  driver.Click("LogRecallBut");
}

}  // namespace quorvel
