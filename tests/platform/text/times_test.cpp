/*
 * Checks how times are laid out by a pattern, first from a clock reading and then from stored
 * text. The time zone is fixed first, because the expected texts are in local time.
 */
#include "platform/text/times.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace text {
namespace {

using namespace std::chrono;

TEST(Times, PatternsShowLocalTimeAndTellMinutesFromMonths) {
  // A zone five hours behind UTC without summer time, so 14:07:09 shows as 9:07:09. The tzset call
  // makes the C library take up the change.
  setenv("TZ", "EST5", 1);
  tzset();
  const host::WallTime time = sys_days(2007y / March / 5) + 14h + 7min + 9s;

  // An m next to hours means minutes and elsewhere the month; nn is minutes.
  const std::pair<const char*, const char*> cases[] = {
      {"  m/d/yy, h:mm:ss", "  3/5/07, 9:07:09"},
      {"d-mmm-yy h:mm", "5-Mar-07 9:07"},
      {"mm-dd-yy hhmm", "03-05-07 0907"},
      {"h:nn:ss m/d/yyyy", "9:07:09 3/5/2007"},
      {"h\\h", "9h"},
  };
  for (const auto& [pattern, shown] : cases) EXPECT_EQ(FormatTime(time, pattern), shown);
  EXPECT_EQ(FormatTime(TimeOfDay(time), "hh:mm:ss"), "09:07:09");
}

TEST(Times, AStoredTimeIsLaidOutAnewAndAnyOtherTextIsLeft) {
  // Hours may exceed 23, but a minute of 60, a sign, or a wrong number of fields leaves the text
  // as it was.
  const std::pair<const char*, const char*> cases[] = {
      {"1:2:3", "01:02:03"},
      {"99:59:59", "99:59:59"},
      {"2:05:00 PM", "14:05:00"},
      {"12:05:00 AM", "00:05:00"},
      {"1:60:0", "1:60:0"},
      {"1:-2:3", "1:-2:3"},
      {"1:2", "1:2"},
      {"1:2:3:", "1:2:3:"},
      {"", ""},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(FormatTime(stored, "hh:mm:ss"), shown);
  EXPECT_EQ(Hms(100h + 9s), "100:00:09");
  EXPECT_EQ(ParseHms("100:00:09"), 100h + 9s);
}

}  // namespace
}  // namespace text
