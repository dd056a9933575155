/*
 * Creates the application, shows the calculator's window and runs the event loop.
 */
#include "calculator/calculator_form.h"

int main() {
  forms::Application application("Tansolv");
  forms::Use<tansolv::CalculatorForm>().Show();
  application.Run();
}
