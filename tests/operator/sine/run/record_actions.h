#pragma once

#include "operator/sine/records/record.h"
#include "tests/operator/run/record_actions.h"

namespace quorvel {

/// Neither clears nor saves what is on the screen.
inline void ExpectRecallOf(forms::Driver& driver, const std::string& name) {
  driver.ExpectMenu("Saved Test");
  driver.ExpectFileDialog(SavedAs(kSineRecords, name).log);
  driver.ExpectMenu("Cancel");
}

inline void RecallSineTest(forms::Driver& driver, const std::string& name) {
  ExpectRecallOf(driver, name);
  driver.Click("LogRecallBut");
}

}  // namespace quorvel
