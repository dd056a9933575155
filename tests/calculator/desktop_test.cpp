/*
 * Runs the built program on a virtual desktop with pointer and keys, reads a result back through
 * the clipboard, and then checks that the idle program uses hardly any processor time.
 */
#include <gmock/gmock.h>

#include <thread>

#include "tests/support/eventually.h"
#include "tests/support/virtual_desktop.h"

namespace {

using namespace std::chrono_literals;

TEST(CalculatorProgram, WorksUnderARealPointerAndThenRests) {
  support::VirtualDesktop desktop;
  const host::ChildProcess& calculator = desktop.Start(TANSOLV);
  desktop.AwaitWindow("Tansolv 5.1");
  const int short_height = desktop.WindowHeight();

  desktop.Click(114, 68);  // Random
  // The taller window shows that random mode is up; keys sent earlier could miss the grid.
  ASSERT_TRUE(support::Eventually([&] { return desktop.WindowHeight() > short_height; }));
  desktop.Type("20\n.01\n80\n.04\n350\n.04\n2000\n.007\n");
  desktop.Click(134, 105);  // The overall acceleration
  desktop.Press("ctrl+a");
  desktop.Press("ctrl+c");
  ASSERT_TRUE(support::Eventually([&] { return !desktop.Clipboard().empty(); }));
  EXPECT_EQ(desktop.Clipboard(), "6.06");

  const auto before = support::ProcessorTime(calculator);
  std::this_thread::sleep_for(2s);
  // 40 ms in 2 s is 2 % of one processor, which a busy loop would exceed.
  EXPECT_LT(support::ProcessorTime(calculator) - before, 40ms);
}

}  // namespace
