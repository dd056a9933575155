/*
 * Checks the text form of single items and of whole records, in both directions. EncodeItem and
 * DecodeItem are held to an exact round trip of value and kind, then Record is read back through
 * ItemReader, which takes items across line breaks and remembers a failed read.
 */
#include "platform/text/items.h"

#include <gtest/gtest.h>

#include <cmath>

namespace text {
namespace {

TEST(Items, EveryKindIsWrittenInItsFormAndReadsBackAsThatKind) {
  // Quotes inside a text are written unescaped, so only the outermost pair delimits it.
  const std::pair<Value, const char*> cases[] = {
      {{}, ""},       {int16_t{-6}, "-6"},  {70000, "70000"},
      {0.03, "0.03"}, {true, "#TRUE#"},     {false, "#FALSE#"},
      {"", "\"\""},   {" .03", "\" .03\""}, {"a 2\" bolt, \"M8\"", "\"a 2\" bolt, \"M8\"\""},
  };
  for (const auto& [value, line] : cases) {
    EXPECT_EQ(EncodeItem(value), line);
    ASSERT_EQ(DecodeItem(line), value);
    // Values of different kinds can compare equal, so the kind needs its own check.
    EXPECT_EQ(DecodeItem(line)->GetKind(), value.GetKind()) << line;
  }
  EXPECT_EQ(EncodeItem(NAN), "0");
  for (const char* line : {"\"", "\"open", "closed\"", "12 g", "#MAYBE#"}) {
    EXPECT_FALSE(DecodeItem(line)) << line;
  }
}

TEST(Items, RecordsReadAlikeHoweverTheyAreBrokenIntoLines) {
  const char* log = "9:00, \"Start\"\r\n9:10, Stop\r\n";
  EXPECT_EQ(Record({"a", 3, 0.5f}), "\"a\",3,0.5\r\n");
  // One line of four items and three lines of one, two and one must read the same. Double quotes
  // within the text come back as single quotes, while its line breaks and commas survive.
  for (const std::string& file :
       {Record({log, 3, true, ""}), Record({log}) + Record({3, true}) + Record({""})}) {
    ItemReader reader(file);
    EXPECT_EQ(reader.NextText(), "9:00, 'Start'\r\n9:10, Stop\r\n");
    EXPECT_EQ(reader.NextNumber(), 3);
    EXPECT_EQ(reader.Next(), true);
    EXPECT_TRUE(reader.Next().IsText());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Failed());
  }
}

TEST(Items, ALineThatEndsWithACommaEndsWithAnEmptyItem) {
  // Leading blanks are dropped, a time without quotes reads as text, and the last line needs no
  // line end.
  ItemReader reader(" .50,9:05:00,\r\n-1E-05");
  EXPECT_EQ(reader.NextText(), ".50");
  EXPECT_EQ(reader.Next(), "9:05:00");
  EXPECT_TRUE(reader.Next().IsEmpty());
  EXPECT_EQ(reader.NextNumber(), -1e-5);
  EXPECT_FALSE(reader.Failed());
}

TEST(Items, ACutFileFailsTheRead) {
  // Each file holds fewer than two complete items. After a comma an empty item counts only if its
  // line is ended, so "1," is cut short.
  for (const char* file : {"", "1\r\n", "1,", "1,\"never closed\r\n"}) {
    ItemReader reader(file);
    reader.Skip(2);
    EXPECT_TRUE(reader.Failed()) << file;
  }
}

}  // namespace
}  // namespace text
