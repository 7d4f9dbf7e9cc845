// STEP after a stop at an address that has no listing line: the instruction at
// the current position is the one analysed, decoded from the image or, where
// the image holds no code, from the target. And a read that fails while the
// next position is worked out: the STEP or GO ends before anything is written.
#include <gtest/gtest.h>

#include "debug_fixture.h"

namespace debugtest {
namespace {

using debugger::CurrentPosition;
using debugger::Listing;

class StepOutsideListing : public DebugTest {
 protected:
  void StepAndStop() {
    debugger::BStep_Click();
    ASSERT_TRUE(PumpUntil([this] { return Stopped(); })) << "state " << settings::TargetState;
  }
};

TEST_F(StepOutsideListing, StepsAdvanceThroughARoutineCalledOutsideTheListing) {
  // 1000 CALLA cc_UC,2000h; 1004 MOV R1,R2: only these are listed.
  StartWithCode({0xCA, 0x00, 0x00, 0x20, 0xF0, 0x12});
  // The routine lies in the image and on the board, outside the selection:
  // 2000 MOV R1,R2; 2002 MOV R5,#1234h; 2006 RET.
  const Bytes routine{0xF0, 0x12, 0xE6, 0xF5, 0x34, 0x12, 0xCB, 0x00};
  board->PokeBlock(0x2000, routine);
  PutInImage(0x2000, routine);

  StepAndStop();
  ASSERT_EQ(CurrentPosition, 0x2000);
  EXPECT_EQ(Listing().ListIndex, 0);  // no line of 2000h: the CALLA line stays selected
  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x2002);
  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x2006);
  EXPECT_EQ(debugger::BreakpointCount, 0);
  EXPECT_EQ(BoardCode(0x2000, routine.size()), routine);
}

TEST_F(StepOutsideListing, StepAfterAReturnOutOfTheListingRunsTheCallersInstruction) {
  // 1000 MOV R1,R2; 1002 RET, returning to 1040h, code that only the board holds:
  // 1040 MOV R5,#1234h; 1044 MOV R1,R2.
  StartWithCode({0xF0, 0x12, 0xCB, 0x00});
  const Bytes caller{0xE6, 0xF5, 0x34, 0x12, 0xF0, 0x12};
  board->PokeBlock(0x1040, caller);
  board->SetSp(0xFBFE);
  board->PokeWord(0xFBFE, 0x1040);
  debugger::SelectListingLine(1);
  CurrentPosition = 0x1002;
  StepAndStop();
  ASSERT_EQ(CurrentPosition, 0x1040);
  EXPECT_EQ(Listing().ListIndex, 1);
  // The return took its address off the stack; the word on top now is a
  // register the caller saved, no return address.
  board->SetSp(0xFC00);
  board->PokeWord(0xFC00, 0x3FE6);

  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x1044);
  EXPECT_EQ(debugger::BreakpointCount, 0);
  EXPECT_EQ(BoardCode(0x3FE6, 4), Bytes(4, 0));
  // The code was read from the board into the image.
  EXPECT_EQ(Peek(0x1040, 4), Bytes(caller.begin(), caller.begin() + 4));
  EXPECT_TRUE(memory::IsMemDefined(0x1040));
}

// One short block read while the next position is worked out: one error line,
// no patch, no jump, and everything as it was, the breakpoint started from
// included.
TEST_F(StepOutsideListing, AFailedReadEndsTheStepOrGoBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    Bytes code;        // at 1000h
    bool go;           // GO (from a breakpoint at 1000h) rather than STEP
    int skip;          // block reads before the short one
    std::int32_t at;   // CurrentPosition; the selected line stays on 1000h
  };
  const Case cases[] = {
      // 1000 RET: the SP register is read first, then the word at SP.
      {"STEP on a RET, the stack word", {0xCB, 0x00, 0xF0, 0x12}, false, 1, 0x1000},
      {"GO on a RET, the stack word", {0xCB, 0x00, 0xF0, 0x12}, true, 1, 0x1000},
      {"STEP on a RET, the stack pointer", {0xCB, 0x00, 0xF0, 0x12}, false, 0, 0x1000},
      // 1000 JMPI cc_UC,[R5]: CP first, then the register.
      {"STEP on JMPI, the register", {0x9C, 0x05, 0xF0, 0x12}, false, 1, 0x1000},
      // 1000 RETS: IP, then CSP.
      {"STEP on RETS, the segment word", {0xDB, 0x00, 0xF0, 0x12}, false, 3, 0x1000},
      // At 1800h, outside the listing and the image: the code itself.
      {"STEP outside the listing, the code", {0xF0, 0x12, 0xF0, 0x12}, false, 0, 0x1800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithCode(c.code);
    board->PokeBlock(0x1800, {0xF0, 0x12});
    board->SetSp(0xFBFE);
    board->PokeWord(0xFBFE, 0x1040);
    board->PokeWord(0xFC00, 0x0000);
    board->SetReg(5, 0x1040);
    ClickMarker(0x1000);
    CurrentPosition = c.at;
    const Bytes image = Peek(0x1000, 4);
    frontend::ClearTerminal();
    board->ClearTrace();
    host.calls.clear();
    board->InjectFault(FrameFault(0x85, targetsim::Slot::Payload, targetsim::Action::Omit, 0, c.skip));

    if (c.go)
      debugger::BGo_Click();
    else
      debugger::BStep_Click();
    Pump(20);
    EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: Next position could not be read from the target"});
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Jumps().empty());
    EXPECT_EQ(settings::TargetState, 1);
    EXPECT_EQ(CurrentPosition, c.at);
    EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
    EXPECT_TRUE(debugger::Breakpoints[0].Installed);
    EXPECT_TRUE(BoardHasPatch(0x1000));
    EXPECT_EQ(Peek(0x1000, 4), image);
    EXPECT_EQ(board->Sp(), 0xFBFE);
    EXPECT_EQ(Listing().IBreakpoints[0], "O");
    EXPECT_TRUE(dialogs.asked.empty());
    // Nothing is left over: the next STEP runs.
    board->ClearFaults();
    CurrentPosition = 0x1000;
    debugger::BStep_Click();
    ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
    EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
    debugger::ClearBreakpoints();
    board->Stop();
  }
}

// GO from a breakpoint on a 2-byte instruction goes on one instruction more
// from under the end of its patch; when that next position cannot be read,
// the run stops there, with the breakpoint armed again.
TEST_F(StepOutsideListing, AFailedReadWhileGoRunsOnFromUnderAPatchStopsThere) {
  // 1000 MOV R1,R2; 1002 RET
  StartWithCode({0xF0, 0x12, 0xCB, 0x00, 0xF0, 0x12});
  board->SetSp(0xFBFE);
  board->PokeWord(0xFBFE, 0x1040);
  ClickMarker(0x1000);
  frontend::ClearTerminal();
  // The stop's two pops (SP and a word each) and the RET's SP read come first.
  board->InjectFault(FrameFault(0x85, targetsim::Slot::Payload, targetsim::Action::Omit, 0, 5));
  debugger::BGo_Click();
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: Next position could not be read from the target"});
  EXPECT_EQ(CurrentPosition, 0x1002);
  EXPECT_EQ(Jumps(), std::vector<std::int32_t>{0x1000});
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_EQ(BoardCode(0x1004, 2), (Bytes{0xF0, 0x12}));
}

}  // namespace
}  // namespace debugtest
