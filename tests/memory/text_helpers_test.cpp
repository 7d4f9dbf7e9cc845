// Hexadecimal and text helpers, the command line and the file test.
#include "memory/text_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace {

using namespace memory;

// The width is only a minimum: 74565 is 12345 in hexadecimal and keeps all five digits when two
// are asked for, and zero still gives one digit at width 0. Negative values appear as their 32-bit
// pattern, so INT32_MIN has eight digits and gets two zeros in front at width 10.
TEST(HexStr, PadsButNeverCuts) {
  struct Case {
    std::int32_t value;
    int digits;
    const char* text;
  } cases[] = {{10, 2, "0A"},      {0, 4, "0000"},        {0, 0, "0"},
               {74565, 2, "12345"}, {-1, 2, "FFFFFFFF"}, {255, 6, "0000FF"},
               {0xABCDEF, 0, "ABCDEF"}, {INT32_MIN, 10, "0080000000"}};
  for (const Case& c : cases) EXPECT_EQ(HexStr(c.value, c.digits), c.text) << c.value;
}

// The limit is six characters, not six significant digits: "0000001" fails although its value is
// 1. Six digits reach no further than 0xFFFFFF, so -1 can't be mistaken for a value. Empty text
// counts as 0, not as an error.
TEST(HexVal, ValidTextOrMinusOne) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"", 0},        {"ff", 255},  {"FF", 255},   {"fF0", 0xFF0}, {"FFFFFF", 0xFFFFFF},
               {"000001", 1},  {" 1", -1},   {"1 ", -1},    {"1G", -1},     {"0x10", -1},
               {"-1", -1},     {"10h", -1},  {"1234567", -1}, {"0000001", -1}};
  for (const Case& c : cases) EXPECT_EQ(HexVal(c.text), c.value) << "'" << c.text << "'";
}

// There is no error result. A character other than 1 still takes up a place, as a 0 would: "1x1"
// is read as 101, which is 5.
TEST(BinVal, OnlyOnesCount) {
  EXPECT_EQ(BinVal("1010"), 10);
  EXPECT_EQ(BinVal("1x1"), 5);
  EXPECT_EQ(BinVal(""), 0);
  EXPECT_EQ(BinVal("1111111111111111"), 0xFFFF);
}

// Positions count from 1, which leaves 0 free for "not found": the backslash in the first text is
// its seventh character.
TEST(TextHelpers, CrLfAndInStrLast) {
  EXPECT_EQ(CrLf(), "\r\n");
  EXPECT_EQ(InStrLast("MEMDEF\\a.mem", "\\"), 7);
  EXPECT_EQ(InStrLast("a\\b\\c", "\\"), 4);
  EXPECT_EQ(InStrLast("abc", "x"), 0);
  EXPECT_EQ(InStrLast("", "x"), 0);
  EXPECT_EQ(InStrLast("abA", "a"), 1);  // case matters
}

// The plain result is the number of characters before the first blank or tab; the skipping one
// also counts the gap after the word. When the text runs out first, the result is its length plus
// one, so "abc" gives 4 while "abc   " gives 3 and 7.
TEST(TokenEnd, FirstWordAndRest) {
  struct Case {
    const char* text;
    std::int32_t plain, skipping;
  } cases[] = {{"abc def", 3, 4}, {"abc", 4, 4},     {" abc", 0, 1}, {"", 1, 1},
               {"abc   ", 3, 7}, {"ab\tcd", 2, 3}, {"a  b", 1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(TokenEnd(c.text, false), c.plain) << "'" << c.text << "'";
    EXPECT_EQ(TokenEnd(c.text, true), c.skipping) << "'" << c.text << "'";
  }
}

TEST(TextHelpers, RemoveBlanksKeepsTabs) {
  EXPECT_EQ(RemoveBlanks("a b\tc"), "ab\tc");
  EXPECT_EQ(RemoveBlanks("  "), "");
}

// Runs of blanks and tabs shrink to one blank, and those at the ends or beside a comma go
// entirely. An empty field between commas stays.
TEST(NormalizeLine, CleansScriptLines) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"\t  _fillmemory  1 ,  2 ", "_fillmemory 1,2"},
               {" \t  ", ""},
               {"", ""},
               {",a", ",a"},
               {"a\t\tb", "a b"},
               {"a , , b", "a,,b"},
               {"_load  x.hex", "_load x.hex"}};
  for (const Case& c : cases) {
    std::string line = c.in;
    EXPECT_EQ(NormalizeLine(line), c.out) << "'" << c.in << "'";
    EXPECT_EQ(line, c.out);  // changed in place as well
  }
}

TEST(CommandLine, WordsAndCount) {
  SetCommandLine("a.scm b.scm");
  EXPECT_EQ(CountCommandArgs(), 2);
  EXPECT_EQ(GetCommandArg(1), "a.scm");
  EXPECT_EQ(GetCommandArg(2), "b.scm");
  EXPECT_EQ(GetCommandArg(3), "");
  EXPECT_EQ(GetCommandArg(0), "");
  // Odd spacing: count and words agree, no empty word in between.
  SetCommandLine("  a.scm \t  b.scm ");
  EXPECT_EQ(CountCommandArgs(), 2);
  EXPECT_EQ(GetCommandArg(2), "b.scm");
  SetCommandLine("");
  EXPECT_EQ(CountCommandArgs(), 0);
  // Words from argv stay whole, blanks included.
  SetCommandLine(std::vector<std::string>{"my script.scm", "b.scm"});
  EXPECT_EQ(CountCommandArgs(), 2);
  EXPECT_EQ(GetCommandArg(1), "my script.scm");
  // The words outlive the call that set them, so the test empties the list for whatever runs next.
  SetCommandLine(std::vector<std::string>{});
}

TEST(FileExists, FilesOnlyAndTheOverwriteQuestion) {
  testsupport::TempProgramFolder home;
  testsupport::ScriptedDialogs dialogs;
  home.Write("a.hex", ":00000001FF\r\n");
  std::filesystem::create_directory(home.path() + "/folder");

  EXPECT_TRUE(FileExists("a.hex", false));
  EXPECT_TRUE(FileExists(home.path() + "/a.hex", false));
  EXPECT_FALSE(FileExists("folder", false));
  EXPECT_FALSE(FileExists("missing.hex", false));
  EXPECT_FALSE(FileExists("Q:\\no-such-dir\\x.hex", false));
  EXPECT_FALSE(FileExists("missing.hex", true));
  EXPECT_TRUE(dialogs.asked.empty());  // no question without an existing file

  // With the question switched on, the result means "leave the file alone": No gives true, and Yes
  // gives false although the file is there.
  dialogs.Answer(platform::MsgResult::No);
  EXPECT_TRUE(FileExists("a.hex", true));
  dialogs.Answer(platform::MsgResult::Yes);
  EXPECT_FALSE(FileExists("a.hex", true));
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].text, "File allready exists ! Overwrite ?");
  EXPECT_EQ(dialogs.asked[0].buttons, platform::MsgButtons::YesNo);
}

}  // namespace
