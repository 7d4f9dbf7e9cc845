// The log file and the terminal's mirror into it.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/terminal.h"
#include "settings/globals.h"
#include "settings/log_file.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::InitGlobals();  // the start-up reset mirrors the terminal into the log
    frontend::ClearTerminal();
    // Off at the start, so no text reaches the log until a test turns it on.
    settings::LogEnabled = 0;
    settings::LogFileName = folder.path() + "\\LOG.TXT";
  }
  // The flag is global and outlives this fixture, so a 1 left here could mirror a later test's
  // text.
  void TearDown() override { settings::LogEnabled = 0; }
  std::string Log() { return folder.Read("LOG.TXT"); }

  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
};

TEST_F(LogFileTest, FinishedLinesGoToTheLog) {
  frontend::Text2Buffer("before\r\n");  // logging off
  settings::LogEnabled = 1;
  frontend::Text2Buffer("*ERROR: Not connected to Monitor\r\n");
  frontend::Text2Buffer(std::string(76, 'x') + "\r\n");
  frontend::Text2Buffer("unfinished");
  // "before" is missing because logging was off, "unfinished" because it has no line end yet. The
  // 76 x's are followed by an extra empty line.
  EXPECT_EQ(Log(), "*ERROR: Not connected to Monitor\r\n" + std::string(76, 'x') + "\r\n\r\n");
  settings::LogEnabled = 2;  // only 1 means on
  frontend::Text2Buffer("\r\n");
  EXPECT_EQ(Log().find("unfinished"), std::string::npos);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(LogFileTest, LogHeaderAndPlainCreate) {
  ASSERT_TRUE(settings::WriteLogHeader());
  const std::string log = Log();
  EXPECT_EQ(log.rfind("TOVIREX LOG FILE\r\nDate: ", 0), 0u);
  EXPECT_NE(log.find("\r\nTime: "), std::string::npos);
  EXPECT_EQ(log.size() - log.rfind("\r\n\r\n\r\n"), 6u);  // ends with two empty lines
  // Title, date and time take three line ends, the two empty lines two more.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);

  // The log needs content here, or the empty result below would not show that CreateLogFile drops
  // the old text.
  ASSERT_TRUE(settings::AppendLogLine("x"));
  ASSERT_TRUE(settings::CreateLogFile());
  EXPECT_EQ(Log(), "");
  ASSERT_TRUE(settings::AppendLogLine("y"));
  EXPECT_EQ(Log(), "y\r\n");
}

TEST_F(LogFileTest, UnwritableLogIsReportedOncePerFailureStreak) {
  settings::LogFileName = folder.path() + "\\no\\such\\LOG.TXT";
  settings::LogEnabled = 1;
  frontend::Text2Buffer("one\r\ntwo\r\n");
  EXPECT_EQ(frontend::TerminalLines(), (Lines{"one", "two", ""}));
  // Neither line reached the log, yet only one box was opened.
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_NE(dialogs.asked[0].text.find("LOG.TXT"), std::string::npos);

  settings::LogFileName = folder.path() + "\\LOG.TXT";
  frontend::Text2Buffer("three\r\n");  // the log works again
  settings::LogFileName = folder.path() + "\\no\\such\\LOG.TXT";
  frontend::Text2Buffer("four\r\n");
  // Writing "three" ended the first streak, so the failure on "four" counts as a new one: 1 + 1 =
  // 2 boxes.
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(Log(), "three\r\n");
}

}  // namespace
