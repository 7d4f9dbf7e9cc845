// The start acknowledge that announces a breakpoint, and the other bytes the
// target sends unasked while a program runs: the stop address from the stack,
// a stack that cannot be read, a hit that comes while the link is busy, target
// output during debugging, and a user program's return after _jmp.
#include <gtest/gtest.h>

#include "commands/interpreter.h"
#include "debug_fixture.h"

namespace debugtest {
namespace {

using debugger::CurrentPosition;

class BreakpointHit : public DebugTest {
 protected:
  // The target as a far call at stop address 1234h would leave it.
  void PushReturn(std::uint16_t ip, std::uint16_t csp) {
    board->SetSp(kInitialSp - 4);
    board->PokeWord(kInitialSp - 4, ip);
    board->PokeWord(kInitialSp - 2, csp);
  }
};

TEST_F(BreakpointHit, StopAddressIsTheReturnAddressLessTheFourPatchBytes) {
  StartWithCode(StraightCode(), 0x1220);
  PushReturn(0x1238, 0x0000);
  // A STEP whose temporary breakpoint went missing: the empty table is left alone.
  settings::TargetState = 4;
  board->SendUnasked({0x03});
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x1234);
  EXPECT_EQ(debugger::Listing().ListIndex, LineOf(0x1234));
  EXPECT_EQ(board->Sp(), kInitialSp);
  EXPECT_EQ(debugger::BreakpointCount, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  EXPECT_TRUE(Writes().empty());
}

TEST_F(BreakpointHit, AStackThatCannotBeReadStopsWithoutMovingTheListing) {
  StartWithCode(StraightCode());
  ClickMarker(0x1004);
  ASSERT_EQ(debugger::AddBreakpoint(0x1008), 0);  // as a STEP leaves its temporary one
  CurrentPosition = 0x1004;
  debugger::RefreshDisassembler();
  const int selected = debugger::Listing().ListIndex;
  PushReturn(0x100C, 0x0000);
  settings::TargetState = 6;
  board->InjectFault(FrameFault(0x85, targetsim::Slot::Payload, targetsim::Action::Omit));
  board->SendUnasked({0x03});
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "*ERROR: Breakpoint address could not be read"}));
  EXPECT_EQ(CurrentPosition, 0x1004);
  EXPECT_EQ(debugger::Listing().ListIndex, selected);
  // The step's own breakpoints are still put in order.
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1004});
  EXPECT_TRUE(BoardHasPatch(0x1004));
  EXPECT_FALSE(BoardHasPatch(0x1008));
  EXPECT_GE(host.Count("RefreshStatus"), 1);
}

// The announcement comes while another exchange holds the link: the hit waits
// until the link is free, then stops as usual.
TEST_F(BreakpointHit, AHitDuringAnotherExchangeIsHandledAfterIt) {
  StartWithCode(StraightCode());
  PushReturn(0x1010, 0x0000);
  settings::TargetState = 3;
  {
    targetlink::LinkHold hold;  // a raw send keeps unsolicited receive on
    platform::NestedLoop inside;
    board->SendUnasked({0x03});
    ASSERT_TRUE(PumpUntil([] { return debugger::BreakpointHitPending(); }));
    Pump(50);  // the retries find the link still held
    EXPECT_EQ(settings::TargetState, 3);
  }
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x100C);
  EXPECT_EQ(board->Sp(), kInitialSp);
  EXPECT_FALSE(debugger::BreakpointHitPending());
}

TEST_F(BreakpointHit, TargetOutputWhileDebuggingIsShownByTheTerminalMode) {
  StartWithCode(StraightCode());
  settings::TargetState = 3;
  settings::TerminalMode = 1;
  board->SendUnasked({0x48, 0x69});
  ASSERT_TRUE(PumpUntil([] { return frontend::TerminalLines().back() == "48 69 "; }))
      << frontend::TerminalLines().back();
  settings::TerminalMode = 0;
  frontend::ClearTerminal();
  board->SendUnasked({0x48, 0x03, 0x69});  // behind other output the start byte is output too
  ASSERT_TRUE(PumpUntil([] { return frontend::TerminalLines().back() == "H\x03i"; }))
      << frontend::TerminalLines().back();
  EXPECT_EQ(settings::TargetState, 3);
  EXPECT_EQ(board->Sp(), kInitialSp);
}

TEST_F(BreakpointHit, AProgramStartedWithJmpReturnsToTheMonitor) {
  auto c = MonitorConfig();
  c.goMode = targetsim::GoMode::ReturnAfterDelay;
  c.goReturnDelay = Millis(30);
  StartWithCode(StraightCode(), 0x1000, c);
  ASSERT_EQ(commands::ExecuteCommand("_jmp 1000"), 0);
  EXPECT_EQ(settings::TargetState, 2);
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(Lines().back(), "*Call: Successful returned to monitor");
  // The debugger stayed out of it: nothing read from the stack.
  EXPECT_EQ(CurrentPosition, 0x1000);
  EXPECT_EQ(board->Sp(), kInitialSp);
}

}  // namespace
}  // namespace debugtest
