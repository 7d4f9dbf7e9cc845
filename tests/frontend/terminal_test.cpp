// The terminal's line rules.
#include <gtest/gtest.h>

#include "frontend/terminal.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { frontend::ClearTerminal(); }
};

// CR alone ends a line, and LF is dropped wherever it stands, so "a\nb" stays the single line
// "ab". The expected lists end with an empty entry where the text ended with a line end, because
// the terminal keeps the unfinished line as its last entry.
TEST_F(TerminalTest, LineEnds) {
  struct Case {
    std::vector<std::string> calls;
    Lines lines;
  };
  // The lengths probe the wrap. A line that reaches 76 characters already opens the next one, so a
  // CR LF after it ends an empty line and leaves two empty entries.
  const std::string s76(76, 'a'), s80(80, 'b');
  const Case cases[] = {
      {{""}, {""}},
      {{"abc"}, {"abc"}},
      {{"abc", "def\r\n"}, {"abcdef", ""}},
      {{"*ERROR: Not connected to Monitor\r\n"}, {"*ERROR: Not connected to Monitor", ""}},
      {{s80}, {s80.substr(0, 76), "bbbb"}},
      {{s76 + "\r\n"}, {s76, "", ""}},
      {{"part", "\r"}, {"part", ""}},
      {{"part", "\n"}, {"part"}},
      {{"part", "\r\nnew\r\n"}, {"part", "new", ""}},
      {{"a\nb\r\n"}, {"ab", ""}},
      {{"a\rb"}, {"a", "b"}},  // a lone CR keeps the character after it
      {{"a\r\r\nb"}, {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    frontend::ClearTerminal();
    for (const auto& t : c.calls) frontend::Text2Buffer(t);
    EXPECT_EQ(frontend::TerminalLines(), c.lines) << ::testing::PrintToString(c.calls);
  }
}

TEST_F(TerminalTest, OldestLineDroppedOncePerCall) {
  std::string many;
  for (int i = 0; i < 1002; ++i) many += "line " + std::to_string(i) + "\r\n";
  frontend::Text2Buffer(many);  // 1003 entries before the bound
  ASSERT_EQ(frontend::TerminalLines().size(), 1002u);
  EXPECT_EQ(frontend::TerminalLines().front(), "line 1");
  // An empty text adds nothing but still trims one entry, until 1000 are left and the third call
  // changes nothing.
  frontend::Text2Buffer("");
  EXPECT_EQ(frontend::TerminalLines().size(), 1001u);
  frontend::Text2Buffer("");
  EXPECT_EQ(frontend::TerminalLines().size(), 1000u);
  frontend::Text2Buffer("");
  EXPECT_EQ(frontend::TerminalLines().size(), 1000u);
}

}  // namespace
