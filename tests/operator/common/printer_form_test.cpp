/*
 * Opens the printer form against a simulated print service and checks which printer is current
 * after leaving by either button. Visit does one round and returns the printer first offered, so a
 * visit also shows what the one before it left behind.
 */
#include "operator/common/printer_form.h"

#include <gmock/gmock.h>

#include "operator/common/test_state.h"
#include "platform/forms/driver/driver.h"
#include "platform/forms/printer.h"
#include "tests/support/print_service.h"

namespace quorvel {
namespace {

/// Shows the form, picks that printer if one is given, and leaves by that button. Returns the
/// printer that the list first showed.
std::string Visit(forms::Driver& driver, const std::string& pick, const char* button) {
  // Cleared first, so that the code checked at the end must come from this visit.
  RetCode = ReturnCode::kNone;
  forms::Use<PrinterForm>().Show();
  const std::string offered = driver.Text("PrinterCombo");
  if (!pick.empty()) driver.Pick("PrinterCombo", pick);
  driver.Click(button);
  EXPECT_FALSE(forms::Use<PrinterForm>().Visible());
  EXPECT_EQ(RetCode, ReturnCode::kPrinterDialog);
  return offered;
}

TEST(PrinterForm, PrintMakesThePickedPrinterCurrentAndCancelDoesNot) {
  const support::PrintService service({"Lab", "Office"});
  forms::Driver driver;
  const forms::Printer& printer = forms::Printer::Get();

  EXPECT_EQ(Visit(driver, "Office", "Ok"), "Lab");
  EXPECT_EQ(printer.DeviceName(), "Office");
  EXPECT_EQ(Visit(driver, "Lab", "Cancel"), "Office");
  // Picks nothing: Ok then keeps the printer offered, which is still Office because the Lab picked
  // before was cancelled.
  EXPECT_EQ(Visit(driver, "", "Ok"), "Office");
  EXPECT_EQ(printer.DeviceName(), "Office");
}

TEST(PrinterForm, WithNoPrinterPrintChangesNothing) {
  const support::PrintService service({});
  forms::Driver driver;
  EXPECT_EQ(Visit(driver, "", "Ok"), "");
  EXPECT_EQ(forms::Printer::Get().DeviceName(), "");
}

}  // namespace
}  // namespace quorvel
