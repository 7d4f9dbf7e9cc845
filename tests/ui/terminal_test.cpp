// The terminal's line rules and the log file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "settings/globals.h"
#include "test_support.h"
#include "ui/terminal.h"

namespace {

using Lines = std::vector<std::string>;

// LogEnabled and the terminal's lines are shared state that outlives a test, so SetUp resets both
// and TearDown turns logging off again for whatever runs next.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ClearTerminal();
    settings::LogEnabled = 0;
    settings::LogFileName = folder.path() + "\\LOG.TXT";
  }
  void TearDown() override { settings::LogEnabled = 0; }
  std::string Log() { return folder.Read("LOG.TXT"); }

  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
};

// A line wraps as soon as it holds 76 characters: 80 times b gives 76 and then bbbb, while 76
// times a with CR LF gives the full line, the empty line opened by the wrap and another empty one
// after the CR. A lone LF is dropped. The last entry is the line still open.
TEST_F(TerminalTest, LineEnds) {
  struct Case {
    std::vector<std::string> calls;
    Lines lines;
  };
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
    ui::ClearTerminal();
    for (const auto& t : c.calls) ui::Text2Buffer(t);
    EXPECT_EQ(ui::TerminalLines(), c.lines) << ::testing::PrintToString(c.calls);
  }
}

// Trimming takes one line off per call, however far the list is over its bound of 1000. The 1002
// finished lines and the open one make 1003; the first call leaves 1002, and two calls with empty
// text bring it down to 1000, where it stays.
TEST_F(TerminalTest, OldestLineDroppedOncePerCall) {
  std::string many;
  for (int i = 0; i < 1002; ++i) many += "line " + std::to_string(i) + "\r\n";
  ui::Text2Buffer(many);  // 1003 entries before the bound
  ASSERT_EQ(ui::TerminalLines().size(), 1002u);
  EXPECT_EQ(ui::TerminalLines().front(), "line 1");
  ui::Text2Buffer("");
  EXPECT_EQ(ui::TerminalLines().size(), 1001u);
  ui::Text2Buffer("");
  EXPECT_EQ(ui::TerminalLines().size(), 1000u);
  ui::Text2Buffer("");
  EXPECT_EQ(ui::TerminalLines().size(), 1000u);
}

TEST_F(TerminalTest, FinishedLinesGoToTheLog) {
  ui::Text2Buffer("before\r\n");  // logging off
  settings::LogEnabled = 1;
  ui::Text2Buffer("*ERROR: Not connected to Monitor\r\n");
  ui::Text2Buffer(std::string(76, 'x') + "\r\n");
  ui::Text2Buffer("unfinished");
  // The 76 x already wrapped, so the CR LF behind them finishes an empty line, which is logged
  // too. The open line stays out until it is finished.
  EXPECT_EQ(Log(), "*ERROR: Not connected to Monitor\r\n" + std::string(76, 'x') + "\r\n\r\n");
  settings::LogEnabled = 2;  // only 1 means on
  ui::Text2Buffer("\r\n");
  EXPECT_EQ(Log().find("unfinished"), std::string::npos);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(TerminalTest, LogHeaderAndPlainCreate) {
  ASSERT_TRUE(ui::WriteLogHeader());
  const std::string log = Log();
  EXPECT_EQ(log.rfind("TOVIREX LOG FILE\r\nDate: ", 0), 0u);
  EXPECT_NE(log.find("\r\nTime: "), std::string::npos);
  EXPECT_EQ(log.size() - log.rfind("\r\n\r\n\r\n"), 6u);  // ends with two empty lines
  // Title, date, time and two empty lines make five line feeds.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);

  ASSERT_TRUE(ui::AppendLogLine("x"));
  // Creating the file again empties it and writes no header.
  ASSERT_TRUE(ui::CreateLogFile());
  EXPECT_EQ(Log(), "");
  ASSERT_TRUE(ui::AppendLogLine("y"));
  EXPECT_EQ(Log(), "y\r\n");
}

TEST_F(TerminalTest, UnwritableLogIsReportedOncePerFailureStreak) {
  settings::LogFileName = folder.path() + "\\no\\such\\LOG.TXT";
  settings::LogEnabled = 1;
  ui::Text2Buffer("one\r\ntwo\r\n");
  EXPECT_EQ(ui::TerminalLines(), (Lines{"one", "two", ""}));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_NE(dialogs.asked[0].text.find("LOG.TXT"), std::string::npos);

  settings::LogFileName = folder.path() + "\\LOG.TXT";
  // A successful write ends the streak, so the next failure asks again. Lines that failed are not
  // written later.
  ui::Text2Buffer("three\r\n");  // the log works again
  settings::LogFileName = folder.path() + "\\no\\such\\LOG.TXT";
  ui::Text2Buffer("four\r\n");
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(Log(), "three\r\n");
}

}  // namespace
