#include "platform/host/print_queue.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/clock.h"
#include "tests/support/print_service.h"
#include "tests/support/sandbox.h"

namespace host {
namespace {

TEST(PrintQueue, CountsTheJobsOfTheNamedPrinterOnly) {
  support::PrintService service({"Lab", "Office"});
  // The count stops at 127, so 130 queued jobs are told as 127.
  for (const auto& [queued, counted] : {std::pair(0, 0), {3, 3}, {130, 127}}) {
    service.jobs = queued;
    EXPECT_EQ(PrinterJobCount("Lab"), counted);
    for (const char* other : {"Office", "Missing", ""}) EXPECT_EQ(PrinterJobCount(other), 0);
  }
}

TEST(PrintQueue, AnAbsentOrSilentServiceNeverHoldsUpATest) {
  const Instant start = Now();
  ::setenv("CUPS_SERVER", (support::Sandbox() / "nobody").c_str(), 1);
  EXPECT_EQ(PrinterJobCount("Lab"), 0);

  support::PrintService service({"Lab"});
  // With jobs queued, a zero can only come from the missing answer, not from an empty queue.
  service.jobs = 3;
  service.silent = true;
  EXPECT_EQ(PrinterJobCount("Lab"), 0);
  EXPECT_LT(SecondsSince(start), 10);
}

}  // namespace
}  // namespace host
