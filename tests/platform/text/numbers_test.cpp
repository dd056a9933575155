/*
 * Tables of numbers and texts that pin down reading, printing, rounding and comparing.
 * LeadingNumber and IsNumber take entries in; Plain, Str and Format write them out; the
 * conversions and Value comparisons cover what lies between. Cases sit at the edges where binary
 * and decimal values, or singles and doubles, part ways.
 */
#include "platform/text/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/text/rounding.h"
#include "platform/text/value.h"

namespace text {
namespace {

TEST(Numbers, AnEntryIsReadUpToTheFirstCharacterThatCannotContinueIt) {
  // Blanks are skipped even between digits, so "- 1 2", a tab and 3 give -123, but such an entry
  // is not wholly a number. Too large an exponent is held at DBL_MAX and still counts as one. An
  // exponent without digits is left out, so "2e" reads as 2.
  const struct {
    const char* entry;
    double leading;
    bool wholly;
  } cases[] = {
      {" .03 ", 0.03, true},   {"+5.", 5, true},          {"-1.5e2", -150, true},
      {"1E-05", 1e-5, true},   {"1E999", DBL_MAX, true},  {"-1E-999", 0, true},
      {"  0.1 <", 0.1, false}, {"- 1 2\t3", -123, false}, {"1.2.3", 1.2, false},
      {"2e", 2, false},        {"1,5", 1, false},         {"0x10", 0, false},
      {"Inf.", 0, false},      {"nan", 0, false},         {"+-1", 0, false},
      {".", 0, false},         {"-", 0, false},           {"", 0, false},
  };
  for (const auto& [entry, leading, wholly] : cases) {
    EXPECT_EQ(LeadingNumber(entry), leading) << entry;
    EXPECT_EQ(IsNumber(entry), wholly) << entry;
  }
}

TEST(Numbers, PlainTextsShowSevenDigitsOfASingleAndFifteenOfADouble) {
  // The number keeps whether it came from a single: 1e7f has more digits than seven allow and goes
  // to exponent form, while 1e7 is written out. Fifteen digits turn 0.1 + 0.2 into 0.3. Str puts a
  // blank in place of a plus sign and drops the zero before the point.
  const struct {
    Decimal number;
    const char* plain;
    const char* str;
  } cases[] = {
      {65535, "65535", " 65535"},
      {-0.0, "0", " 0"},
      {-0.5, "-0.5", "-.5"},
      {0.0001f, "0.0001", " .0001"},
      {0.00001f, "1E-05", " 1E-05"},
      {3.8146973e-6f, "3.814697E-06", " 3.814697E-06"},
      {2.0f / 3, "0.6666667", " .6666667"},
      {1e7f, "1E+07", " 1E+07"},
      {1e7, "10000000", " 10000000"},
      {0.1 + 0.2, "0.3", " .3"},
      {-1.5e200, "-1.5E+200", "-1.5E+200"},
      {NAN, kNoNumber, kNoNumber},
  };
  for (const auto& [number, plain, str] : cases) {
    EXPECT_EQ(Plain(number), plain);
    EXPECT_EQ(Str(number), str);
  }
}

TEST(Numbers, PatternsRoundTheDecimalValueHalfAwayFromZero) {
  // Rounding works on the decimal digits, not on the binary value: 1.005 is stored slightly below
  // that, yet shows as 1.01. A result that rounds to zero loses its minus sign. A backslash makes
  // the next character literal, text that reads as a number is formatted as one, and other text
  // such as "2 g" passes unchanged.
  const struct {
    Value value;
    const char* pattern;
    const char* shown;
  } cases[] = {
      {0.3025f, "0.000", "0.303"},
      {12.345f, "0.00", "12.35"},
      {1.005, "0.00", "1.01"},
      {-2.5, "0", "-3"},
      {99.96, "0.0", "100.0"},
      {0.005, "0.00", "0.01"},
      {0.0005, "0.00", "0.00"},
      {-0.004, "0.00", "0.00"},
      {0.5, "#.00", ".50"},
      {1234.5, ".0", "1234.5"},
      {7, "00", "07"},
      {0, "#", ""},
      {5, ".##########", "5."},
      {0.0523456f, ".##########", ".0523456"},
      {1.1999, "#0.###", "1.2"},
      {4.6, "0.", "5."},
      {12, "\\##", "#12"},
      {5, "0.00\\c\\", "5.00c"},
      {75, " Log ##.0", " Log 75.0"},
      {6.058, "#0.00 grms", "6.06 grms"},
      {1e20f, "0", "100000000000000000000"},
      {INFINITY, "#.0 Hz", "--- Hz"},
      {" 2.345", "0.00", "2.35"},
      {"2 g", "0.00", "2 g"},
      {"", "0.00", ""},
      {Value(), "0.00", ""},
  };
  for (const auto& [value, pattern, shown] : cases) {
    EXPECT_EQ(Format(value, pattern), shown) << value << " under " << pattern;
  }
  EXPECT_EQ(Format(12.345f, "0.00"), "12.35");
  EXPECT_EQ(Format("12.345", "0.00"), "12.35");
}

TEST(Rounding, ConversionsGoToTheEvenIntegerAndNeverOverflow) {
  // Halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. Out of range the nearest
  // limit is taken: 32767.5 becomes 32768 as 32 bits but stays 32767 as 16. NaN gives 0.
  const struct {
    double number;
    int int16;
    int int32;
  } cases[] = {{0.5, 0, 0},
               {1.5, 2, 2},
               {-2.5, -2, -2},
               {2.51, 3, 3},
               {32767.5, 32767, 32768},
               {-1e300, INT16_MIN, INT32_MIN},
               {NAN, 0, 0},
               {INFINITY, INT16_MAX, INT32_MAX}};
  for (const auto& [number, int16, int32] : cases) {
    EXPECT_EQ(ToInt16(number), int16) << number;
    EXPECT_EQ(ToInt32(number), int32) << number;
  }
  EXPECT_EQ(ToSingle(1e300), FLT_MAX);
}

TEST(Value, ComparisonsFollowTheKindsHeld) {
  // True equals -1, not 1. A text that reads as a number equals that number, but two texts are
  // compared by their characters, so equality is not transitive: "1" and " 1" differ though both
  // can match 1.
  const struct {
    Value left;
    Value right;
    bool equal;
  } cases[] = {
      {true, 1, false}, {true, -1, true},   {false, 0, true},   {int16_t{2}, 2.0f, true},
      {"1", 1, true},   {" .5", 0.5, true}, {"1", " 1", false}, {"In", 0, false},
      {"", 0, false},   {{}, 0, true},      {{}, "", true},     {{}, "0", false},
  };
  for (const auto& [left, right, equal] : cases) {
    EXPECT_EQ(left == right, equal) << left << " and " << right;
    // Checked both ways round, since mixed kinds must not depend on which side they stand.
    EXPECT_EQ(right == left, equal) << right << " and " << left;
  }
}

}  // namespace
}  // namespace text
