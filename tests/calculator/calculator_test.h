#pragma once

#include <gmock/gmock.h>

#include "calculator/calculator_form.h"
#include "platform/forms/driver/driver.h"

namespace tansolv {

/// Starts with the calculator just opened.
class CalculatorTest : public testing::Test {
 protected:
  CalculatorTest() { form.Show(); }

  /// The texts of these controls, separated by "|".
  std::string Texts(std::initializer_list<std::string> names) const {
    std::string texts;
    for (const std::string& name : names) texts += "|" + driver.Text(name);
    return texts.substr(1);
  }

  forms::Driver driver;
  CalculatorForm& form = forms::Use<CalculatorForm>();
};

}  // namespace tansolv
