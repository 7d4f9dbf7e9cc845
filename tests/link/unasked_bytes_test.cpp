// Bytes the target sends between frames: a user program's return, output for
// the terminal, and nothing left behind for the next frame.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "link/frames.h"
#include "link/unsolicited.h"
#include "link_fixture.h"
#include "settings/log_file.h"

namespace linktest {
namespace {

class UnaskedBytes : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    targetlink::SetBreakpointHandler(nullptr);
  }
};

TEST_F(UnaskedBytes, TargetOutputIsShownAsTextOrHexadecimal) {
  StartBoard(MonitorConfig());
  settings::TargetState = 1;
  settings::TerminalMode = 1;
  board->SendUnasked({0x48, 0x69});
  ASSERT_TRUE(PumpUntil([] { return frontend::TerminalLines().back() == "48 69 "; })) << frontend::TerminalLines().back();

  frontend::ClearTerminal();
  settings::TerminalMode = 0;
  // A_ACK2 in state 1 and A_APPLICATION_STARTED in state 2 are output too.
  board->SendUnasked({0x48, 0xEA, 0x69});
  ASSERT_TRUE(PumpUntil([] { return frontend::TerminalLines().back() == "H\xEAi"; })) << frontend::TerminalLines().back();
  // Also while the debugger's breakpoint handler is in place: only the
  // states above 2 hand the start acknowledge to it.
  int hits = 0;
  targetlink::SetBreakpointHandler([&] { ++hits; });
  settings::TargetState = 2;
  frontend::ClearTerminal();
  board->SendUnasked({0x03});
  ASSERT_TRUE(PumpUntil([] { return frontend::TerminalLines().back() == "\x03"; }));
  EXPECT_EQ(settings::TargetState, 2);
  EXPECT_EQ(hits, 0);
  targetlink::SetBreakpointHandler(nullptr);
}

// The log holds the terminal's characters one byte each, the high ones too.
TEST_F(UnaskedBytes, HighBytesGoToTheLogOneByteEach) {
  testsupport::TempProgramFolder folder;
  settings::LogFileName = folder.path() + "\\LOG.TXT";
  settings::LogEnabled = 1;
  StartBoard(MonitorConfig());
  settings::TargetState = 1;
  Bytes high;
  for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<std::uint8_t>(b));
  high.push_back(0x0D);  // finishes the last line
  board->SendUnasked(high);
  const bool finished = PumpUntil([] { return frontend::TerminalLineCount() == 3; });
  settings::LogEnabled = 0;
  ASSERT_TRUE(finished);
  const std::string shown(high.begin(), high.end() - 1);
  EXPECT_EQ(frontend::TerminalLine(0) + frontend::TerminalLine(1), shown);
  // The terminal wraps at 76 characters; the log has its lines as they are.
  EXPECT_EQ(folder.Read("LOG.TXT"), shown.substr(0, 76) + "\r\n" + shown.substr(76) + "\r\n");
}

TEST_F(UnaskedBytes, ClosingAcknowledgeEndsTheUserProgramOnce) {
  StartBoard(MonitorConfig());
  testsupport::RecordingHost host;
  settings::TargetState = 2;
  board->SendUnasked({0xEA, 0x41, 0x42});
  ASSERT_TRUE(PumpUntil([] { return settings::TargetState == 1; }));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "*Call: Successful returned to monitor"}));
  EXPECT_EQ(host.Count("RefreshStatus"), 1);
  // The rest of the burst was dropped; nothing is left for the next frame.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < end) platform::DoEvents();
  EXPECT_EQ(targetlink::InBufferCount(), 0);
  EXPECT_EQ(targetlink::Cmd_Einit(), 0);
}

TEST_F(UnaskedBytes, UserProgramThatReturnsLeavesTheLineClean) {
  auto c = MonitorConfig();
  c.goMode = targetsim::GoMode::ReturnAfterDelay;
  c.goReturnDelay = Millis(50);
  StartBoard(c);
  ASSERT_EQ(targetlink::Cmd_Jmp(0x9000), 0);
  settings::TargetState = 2;  // as the jump command leaves it
  ASSERT_TRUE(PumpUntil([] { return settings::TargetState == 1; }));
  EXPECT_EQ(Lines().back(), "*Call: Successful returned to monitor");
  EXPECT_EQ(targetlink::Cmd_Einit(), 0);
}

TEST_F(UnaskedBytes, StartAcknowledgeAboveState2GoesToTheBreakpointHandler) {
  StartBoard(MonitorConfig());
  int hits = 0;
  targetlink::SetBreakpointHandler([&] { ++hits; });
  settings::TargetState = 3;
  board->SendUnasked({0x03});
  ASSERT_TRUE(PumpUntil([&] { return hits == 1; }));
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  targetlink::SetBreakpointHandler(nullptr);
}

}  // namespace
}  // namespace linktest
