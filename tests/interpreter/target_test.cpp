// The interpreter's and the scripts' target commands against the simulated
// board over a pseudo-terminal: SFR operands, word writes, calls, raw sends,
// jumps, and an abort that arrives while a frame waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include <cstdlib>

#include "commands/expressions.h"
#include "commands/interpreter.h"
#include "commands/script_engine.h"
#include "commands/script_vars.h"
#include "fixture.h"
#include "link/serial_port.h"
#include "memory/memory_image.h"
#include "platform/event_loop.h"
#include "qt_app.h"
#include "settings/settings.h"
#include "settings/sfr_lines.h"
#include "tools/targetsim/board.h"

namespace {

using interptest::CleanSystem;
using Lines = std::vector<std::string>;

// Sends commands through the serial link to a simulated board and checks both ends: the board's
// memory, counters and received bytes, and on this side the memory image, the variables, the
// output lines and the connection state. Each test starts with an open port and a TargetState of 1
// that is set by hand, without a connect sequence, so the board is configured here to start in the
// phase Monitor. TargetState gates commands: at 0 _download is refused, while a jump or a software
// reset moves it to 2.
targetsim::Config MonitorRunning() {
  targetsim::Config c;
  c.initialPhase = targetsim::Phase::Monitor;
  return c;
}

class OnTarget : public CleanSystem {
 protected:
  void SetUp() override {
    CleanSystem::SetUp();
    testsupport::EnsureQtApp();
    // The order matters: the path is known only once the board has started, and the port settings
    // must be in place before PortOpen.
    ASSERT_TRUE(board.Start()) << board.Error();
    setenv("TOVIREX_COM1", board.SlavePath().c_str(), 1);
    settings::ComPort = 1;
    settings::Timeout = 200;
    targetlink::get_preferences();
    ASSERT_TRUE(targetlink::PortOpen());
    settings::TargetState = 1;
    SetSfrs({{"PSW", 0xFF10}, {"ADD", 0xFE00}});
  }
  void TearDown() override {
    // The base cleans up first, while the board is still running.
    CleanSystem::TearDown();
    board.Stop();
  }

  targetsim::Board board{MonitorRunning()};
};

TEST_F(OnTarget, SfrOperandsAreReadFromTheTarget) {
  board.PokeWord(0xFF10, 0x0203);
  EXPECT_EQ(commands::ReadSfrWord("PSW"), 0x0203);
  // The read also filled the image, low byte first: 0203 puts 03 at FF10 and 02 at FF11.
  EXPECT_TRUE(memory::IsMemDefined(0xFF10));
  EXPECT_TRUE(memory::IsMemValid(0xFF11));
  EXPECT_EQ(memory::GetMemByte(0xFF11), 0x02);

  std::string cond = "psw = 203";
  EXPECT_EQ(commands::EvalCondition(cond), 1);
  std::string assign = "%1=PSW+1";
  EXPECT_EQ(commands::DoAssign(assign), 0);
  EXPECT_EQ(commands::ScriptVars[1], 0x0204);
  board.PokeWord(0xFF10, 0);
  std::string zero = "PSW=0";
  EXPECT_EQ(commands::EvalCondition(zero), 1);  // a value of 0 is a value like any other
  // Named with hexadecimal digits only, the SFR still wins over the number.
  board.PokeWord(0xFE00, 0x55);
  std::string hexName = "ADD=55";
  EXPECT_EQ(commands::EvalCondition(hexName), 1);
}

TEST_F(OnTarget, AnUnreadableSfrFailsTheOperand) {
  board.SetSilent(true);
  std::string left = "PSW=0", right = "0=PSW";
  // The code tells which side failed: -2 for the left operand, -4 for the right.
  EXPECT_EQ(commands::EvalCondition(left), -2);
  EXPECT_EQ(commands::EvalCondition(right), -4);
  EXPECT_EQ(commands::ReadSfrWord("PSW"), -2);
}

TEST_F(OnTarget, AssignToAnSfrWritesTheWordOnly) {
  EXPECT_EQ(commands::ExecuteCommand("_assign PSW=1234"), 0);
  EXPECT_EQ(board.PeekWord(0xFF10), 0x1234);
  EXPECT_FALSE(memory::IsMemDefined(0xFF10));  // the image is not changed
  int frames = board.GetCounters().frames;
  // A register takes one word: larger values are refused before anything is sent.
  EXPECT_EQ(commands::ExecuteCommand("_assign PSW=10000"), -2);
  EXPECT_EQ(board.GetCounters().frames, frames + 0);
  EXPECT_EQ(board.PeekWord(0xFF10), 0x1234);
}

TEST_F(OnTarget, MovWritesTheWordAndTheImage) {
  EXPECT_EQ(commands::ExecuteCommand("_mov 10,20"), 0);
  // 20 is written as the word 0020, so addresses 10 and 11 both become valid in the image. _assign
  // to an SFR, in contrast, leaves the image alone.
  EXPECT_EQ(board.PeekWord(0x10), 0x0020);
  EXPECT_EQ(memory::GetMemByte(0x10), 0x20);
  EXPECT_TRUE(memory::IsMemValid(0x10));
  EXPECT_TRUE(memory::IsMemValid(0x11));
  EXPECT_EQ(commands::ExecuteCommand("_mov PSW,ABCD"), 0);
  EXPECT_EQ(board.PeekWord(0xFF10), 0xABCD);
}

TEST_F(OnTarget, CallShowsTheReturnedRegisters) {
  // The handler runs on the board's thread.
  std::mutex m;
  targetsim::Registers got{};
  std::uint32_t calledAt = 0;
  board.SetCallHandler([&](std::uint32_t addr, targetsim::Registers& regs, targetsim::Memory&) {
    std::lock_guard<std::mutex> lock(m);
    calledAt = addr;
    got = regs;
    // Clears the parameters 1 and 2 that came in R8 and R9, so the zeros shown below are what the
    // handler returned.
    regs.fill(0);
    regs[7] = 0x12;  // R15
    return targetsim::CallOutcome{};
  });
  Mark();
  EXPECT_EQ(commands::ExecuteCommand("_call 200,1,2"), 0);
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(calledAt, 0x200u);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[1], 2);
  EXPECT_EQ(got[2], 0);
  EXPECT_EQ(NewLines(), (Lines{">_call 200,1,2", "*Driver successfully executed", "*Return Parameters:", "  R8=0000",
                               "  R9=0000", "  R10=0000", "  R11=0000", "  R12=0000", "  R13=0000", "  R14=0000",
                               "  R15=0012"}));
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

TEST_F(OnTarget, ACallWhoseAnswerNeverComesDisconnects) {
  board.SetCallHandler([](std::uint32_t, targetsim::Registers&, targetsim::Memory&) {
    return targetsim::CallOutcome{false, targetsim::Millis(0)};
  });
  host.calls.clear();
  // The missing answer drops the connection: TargetState goes to 0, and the _download that follows
  // is refused with -9.
  EXPECT_EQ(commands::ExecuteCommand("_call 300"), -21);
  EXPECT_EQ(Finished().back(), "*ERROR: Wrong acknowledge received");
  EXPECT_EQ(settings::TargetState, 0);
  EXPECT_GE(host.Count("RefreshStatus"), 2);
  Mark();
  EXPECT_EQ(commands::ExecuteCommand("_download"), -9);
  EXPECT_EQ(NewLines(), (Lines{">_download", "*ERROR: Not Connected to Target"}));
}

TEST_F(OnTarget, SendPutsBytesOnTheLine) {
  board.ClearTrace();
  EXPECT_EQ(commands::ExecuteCommand("_send :5051"), 0);
  // The text is cut into 52, 53, a blank with 5, and a single 4: the third is skipped and the
  // fourth is incomplete, so 54 never arrives.
  EXPECT_EQ(commands::ExecuteCommand("_send :5253 54"), 0);  // the blank pair is skipped
  EXPECT_EQ(commands::ExecuteCommand("_send :555"), 0);      // a last single digit is dropped
  EXPECT_EQ(commands::ExecuteCommand("_send xy"), 0);        // characters
  folder.Write("data.bin", std::string("\x01\x02\xFE", 3));
  EXPECT_EQ(commands::ExecuteCommand("_sendfile data.bin"), 0);
  // The board receives the bytes on its own time, so the test waits for all of them: 2 + 2 + 1 + 2
  // + 3 = 10.
  ASSERT_TRUE(board.WaitUntil([&] { return board.ReceivedBytes().size() >= 10; }, targetsim::Millis(2000)));
  EXPECT_EQ(board.ReceivedBytes(), (std::vector<std::uint8_t>{0x50, 0x51, 0x52, 0x53, 0x55, 'x', 'y', 0x01, 0x02, 0xFE}));
}

TEST_F(OnTarget, JumpAndSoftwareResetStartTheUserProgram) {
  auto c = board.GetConfig();
  c.goMode = targetsim::GoMode::RunForever;
  c.afterSwReset = targetsim::SwResetMode::Monitor;
  board.SetConfig(c);
  EXPECT_EQ(commands::ExecuteCommand("_einit"), 0);
  EXPECT_EQ(board.GetCounters().einits, 1);
  EXPECT_EQ(commands::ExecuteCommand("_srst"), 0);
  EXPECT_EQ(settings::TargetState, 2);
  // _srst left it at 2; it is set back so that the 2 after _jmp comes from the jump.
  settings::TargetState = 1;
  EXPECT_EQ(commands::ExecuteCommand("_jmp 4000"), 0);
  EXPECT_EQ(settings::TargetState, 2);
  EXPECT_EQ(board.GetCounters().lastJump, 0x4000u);
}

TEST_F(OnTarget, MessageShowsAnSfrValue) {
  board.PokeWord(0xFF10, 0x0203);
  EXPECT_EQ(commands::ExecuteCommand("_message \"PSW\",PSW"), 0);
  EXPECT_EQ(dialogs.Texts(), Lines{"\rPSW 0203"});
}

TEST_F(OnTarget, TheSfrWindowIsReReadAfterEachLine) {
  ASSERT_EQ(commands::ExecuteCommand("_addsfr PSW"), 0);
  // Changed after _addsfr, so BEEF can only come from a new read; _lock itself does not name PSW.
  board.PokeWord(0xFF10, 0xBEEF);
  EXPECT_EQ(commands::ExecuteCommand("_lock"), 0);
  ASSERT_EQ(settings::SfrLines().size(), 1u);
  EXPECT_EQ(settings::SfrLines()[0], "PSW        00FF10  BEEF");
}

// The device goes away under a command (an adapter pulled out): its line and
// its box say so once; the SFR window's refresh after the line does not say
// it again.
TEST_F(OnTarget, DeviceThatGoesAwayUnderACommandIsReportedOnce) {
  settings::AddSfr(settings::FindSfr("PSW"));  // the refresh after the line reads it
  targetsim::Fault gone;
  gone.action = targetsim::Action::HangUp;  // before the first acknowledge of the next frame
  board.InjectFault(gone);
  Mark();
  EXPECT_NE(commands::ExecuteCommand("_einit"), 0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortErrorText});
  const Lines lines = NewLines();
  const std::string error = "*ERROR: " + board.SlavePath() + ": The device went away (hung up or unplugged)";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), error), 1) << ::testing::PrintToString(lines);
}

TEST_F(OnTarget, EscDuringAFrameStopsTheScriptAfterThatCommand) {
  // The abort arrives while the word write waits for its acknowledge; the
  // write still completes, the next line does not run.
  folder.Write("w.scm", "_mov 10,1234\r\n_assign %1=1\r\n");
  // Queued before the script starts; it runs once the write's wait lets the message loop make a
  // pass.
  platform::PostToLoop([] { settings::AbortScript = 1; });
  Mark();
  commands::ExecuteScript("w.scm");
  EXPECT_EQ(NewLines(), (Lines{">_mov 10,1234", "*Script aborted"}));
  EXPECT_EQ(board.PeekWord(0x10), 0x1234);
  EXPECT_EQ(commands::ScriptVars[1], 0);
}

}  // namespace
