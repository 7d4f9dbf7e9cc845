// GO and STEP against the simulated board, which runs from the jump address to
// the first patch that calls the monitor (a branch whose target lies ahead is
// "taken" when no other breakpoint stands between): the temporary breakpoint,
// the states on the way, the stop line, and starting on a breakpoint.
#include <gtest/gtest.h>

#include "debug_fixture.h"
#include "debugger/next_position.h"

namespace debugtest {
namespace {

using debugger::CurrentPosition;
using debugger::Listing;

class GoStep : public DebugTest {
 protected:
  // STEP from the current position, until the board has stopped again.
  void StepAndStop() {
    debugger::BStep_Click();
    ASSERT_TRUE(PumpUntil([this] { return Stopped(); })) << "state " << settings::TargetState;
  }
};

TEST_F(GoStep, GoRunsToTheBreakpointAndSelectsItsLine) {
  StartWithCode(StraightCode());
  ClickMarker(0x100C);
  EXPECT_EQ(Listing().IBreakpoints[LineOf(0x100C)], "O");
  EXPECT_EQ(Listing().IBreakpoints[LineOf(0x1000)], " ");
  board->ClearTrace();
  host.calls.clear();

  debugger::BGo_Click();
  EXPECT_EQ(Jumps(), std::vector<std::int32_t>{0x1000});
  EXPECT_EQ(host.calls.front(), "RefreshStatus");
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x100C);
  EXPECT_EQ(Listing().ListIndex, LineOf(0x100C));
  // Both words of the far call were taken off the stack; the breakpoint stays.
  EXPECT_EQ(board->Sp(), kInitialSp);
  EXPECT_TRUE(BoardHasPatch(0x100C));
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x100C});
  EXPECT_EQ(host.Count("RefreshStatus"), 2);
  EXPECT_EQ(host.Count("RefreshSfrWindow"), 1);
}

TEST_F(GoStep, StepPlacesTheTemporaryBreakpointByTheInstruction) {
  struct Case {
    const char* what;
    Bytes code;  // at 1000h
    std::int32_t stop;
  };
  const Case cases[] = {
      {"straight code, 4 bytes", {0xE6, 0xF5, 0x34, 0x12, 0x00, 0x12, 0x00, 0x12}, 0x1004},
      {"relative jump taken", {0x2D, 0x02, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12}, 0x1006},
      {"call", {0xCA, 0x00, 0x00, 0x20, 0x00, 0x12}, 0x2000},
      {"far jump", {0xFA, 0x01, 0x00, 0x08, 0x00, 0x12}, 0x010800},
      // EXTR #2: the prefix and the two instructions it covers.
      {"prefix sequence", {0xD1, 0x90, 0x00, 0x12, 0xE6, 0xF5, 0x34, 0x12, 0x00, 0x12}, 0x1008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithCode(c.code);
    debugger::BStep_Click();
    EXPECT_EQ(settings::TargetState, 4);
    EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{c.stop});
    EXPECT_TRUE(BoardHasPatch(c.stop));
    ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
    EXPECT_EQ(CurrentPosition, c.stop);
    // The temporary breakpoint is gone from table, image and board.
    EXPECT_EQ(debugger::BreakpointCount, 0);
    EXPECT_FALSE(BoardHasPatch(c.stop));
    EXPECT_NE(Peek(c.stop, 1), Bytes{0xDA});
    board->Stop();
  }
}

TEST_F(GoStep, StepOnAReturnStopsAtTheReturnAddressAndLeavesTheStack) {
  // In segment 1: the 16-bit return address stays in the running segment.
  StartWithCode({0x00, 0x12, 0xCB, 0x00, 0x00, 0x12}, 0x011000);
  board->SetSp(0xFBFE);
  board->PokeWord(0xFBFE, 0x1040);  // the caller's return address
  debugger::SelectListingLine(1);
  CurrentPosition = 0x011002;
  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x011040);
  EXPECT_EQ(board->Sp(), 0xFBFE);
  // The stop lies outside the listing: the selected line stays.
  EXPECT_EQ(Listing().ListIndex, 1);
}

TEST_F(GoStep, IndirectJumpsAndFarReturnsTakeTheirTargetFromTheTarget) {
  // 1000 JMPI cc_UC,[R5]; 1002 RETS
  StartWithCode({0x9C, 0x05, 0xDB, 0x00, 0x00, 0x12});
  board->SetReg(5, 0x1030);
  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x1030);

  board->SetSp(0xFBFC);
  board->PokeWord(0xFBFC, 0x0800);  // IP
  board->PokeWord(0xFBFE, 0x0001);  // CSP
  debugger::SelectListingLine(1);
  CurrentPosition = 0x1002;
  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x010800);
  EXPECT_EQ(board->Sp(), 0xFBFC);
}

// A branch not taken runs on: with a breakpoint on the way the stop is there
// and the temporary breakpoint at the branch target is dropped; without one
// the target keeps running and the state stays.
TEST_F(GoStep, BranchNotTakenRunsOnToTheNextBreakpoint) {
  // 1000 JMPR cc_Z,100Ah; 1002 ...
  StartWithCode({0x2D, 0x04, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12});
  ClickMarker(0x1004);  // on the fall-through path, before the target
  debugger::BStep_Click();
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1004, 0x100A}));
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x1004);
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1004});
  EXPECT_FALSE(BoardHasPatch(0x100A));

  // 1004 ... backwards: JMPR cc_Z,0FF2h lies behind the board's path.
  board->Stop();
  debugger::ClearBreakpoints();
  StartWithCode({0x2D, 0xF8, 0x00, 0x12});
  debugger::BStep_Click();
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x0FF2});
  ASSERT_TRUE(board->WaitUntil([this] { return board->GetCounters().jumps == 1; }, Millis(1000)));
  Pump(100);
  EXPECT_EQ(settings::TargetState, 4);
  // GO, STEP and clicks do nothing meanwhile; nor does the close box, whose
  // writes the monitor could not take while the program runs.
  board->ClearTrace();
  debugger::BGo_Click();
  debugger::BStep_Click();
  ClickMarker(0x1002);
  EXPECT_FALSE(debugger::Form_Unload());
  Pump(50);
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x0FF2});
  EXPECT_FALSE(Listing().IDisassemble.empty());
}

TEST_F(GoStep, GoFromABreakpointArmsItAgainAndRunsOn) {
  StartWithCode(StraightCode());
  ClickMarker(0x1000);
  ClickMarker(0x1008);
  board->ClearTrace();
  debugger::BGo_Click();
  EXPECT_EQ(settings::TargetState, 5);
  // The code of 1000h is back for its instruction; the temporary breakpoint waits after it.
  EXPECT_FALSE(BoardHasPatch(0x1000));
  EXPECT_TRUE(BoardHasPatch(0x1002));
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  // 1002h lies under the end of the patch at 1000h: one instruction more
  // before that patch goes in again.
  EXPECT_EQ(Jumps(), (std::vector<std::int32_t>{0x1000, 0x1002, 0x1004}));
  EXPECT_EQ(JumpsIntoPatches({0x1000, 0x1008}), std::vector<std::int32_t>{});
  EXPECT_EQ(CurrentPosition, 0x1008);
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1000, 0x1008}));
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_TRUE(BoardHasPatch(0x1008));
  EXPECT_EQ(BoardCode(0x1004, 2), CodeAt(4, 2));  // past the patch at 1000h
  // The breakpoint at 1000h kept the user's code, not the end of the temporary patch.
  debugger::DeleteAllBreakpoints();
  EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
}

// GO from a breakpoint stops at a breakpoint of the user's that it meets, and
// keeps it: one on the path of a branch not taken, and one on the very place
// of the temporary breakpoint.
TEST_F(GoStep, GoFromABreakpointKeepsTheUsersBreakpointItStopsAt) {
  // 1000 JMPR cc_Z,100Ah (taken to be taken); the board runs through to 1004h.
  StartWithCode({0x2D, 0x04, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12, 0x00, 0x12});
  ClickMarker(0x1000);
  ClickMarker(0x1004);
  board->ClearTrace();
  debugger::BGo_Click();
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1000, 0x1004, 0x100A}));
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x1004);
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1000, 0x1004}));
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_TRUE(BoardHasPatch(0x1004));
  EXPECT_FALSE(BoardHasPatch(0x100A));

  // 100C MOV R5,#1234h: the next position is the user's breakpoint at 1010h.
  board->Stop();
  debugger::ClearBreakpoints();
  StartWithCode(StraightCode());
  ClickMarker(0x100C);
  ClickMarker(0x1010);
  CurrentPosition = 0x100C;
  debugger::RefreshDisassembler();
  board->ClearTrace();
  debugger::BGo_Click();
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x100C, 0x1010, 0x1010}));
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x1010);
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x100C, 0x1010}));
  EXPECT_TRUE(BoardHasPatch(0x100C));
  EXPECT_TRUE(BoardHasPatch(0x1010));
  debugger::DeleteAllBreakpoints();
  EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(GoStep, StepFromABreakpointPutsItBackAfterTheStop) {
  StartWithCode(StraightCode());
  ClickMarker(0x1000);
  debugger::BStep_Click();
  EXPECT_EQ(settings::TargetState, 6);
  // The close box waits for the stop, as in the other running states.
  EXPECT_FALSE(debugger::Form_Unload());
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1000, 0x1002}));
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x1002);
  EXPECT_EQ(Listing().ListIndex, 1);
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_EQ(BoardCode(0x1004, 2), CodeAt(4, 2));  // past the patch at 1000h
  EXPECT_EQ(Listing().IBreakpoints[0], "O");
  // The listing shows the user's code under the patch when it is built again.
  ASSERT_EQ(debugger::ShowDisassembly(), 0);
  EXPECT_EQ(Listing().IDisassemble[0], "001000: MOV     R1,R2");
  EXPECT_EQ(Listing().IBreakpoints[0], "O");
  EXPECT_EQ(Peek(0x1000, 4), (Bytes{0xDA, 0xE0, 0x24, 0x00}));
}

// After a STEP from a breakpoint on a 2-byte instruction the next instruction
// lies under the end of that breakpoint's patch. STEP and GO from there, and
// a GO from the breakpoint itself, which runs on past that instruction, take
// the patch out while the target runs the code under it.
TEST_F(GoStep, NoRunStartsUnderTheEndOfAPatch) {
  StartWithCode(StraightCode());
  ClickMarker(0x1000);
  ClickMarker(0x1010);
  board->ClearTrace();
  StepAndStop();
  ASSERT_EQ(CurrentPosition, 0x1002);
  EXPECT_TRUE(BoardHasPatch(0x1000));
  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x1004);
  EXPECT_TRUE(BoardHasPatch(0x1000));
  for (std::int32_t from : {0x1000, 0x1002}) {
    SCOPED_TRACE(from);
    CurrentPosition = from;
    debugger::RefreshDisassembler();
    debugger::BGo_Click();
    ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
    EXPECT_EQ(CurrentPosition, 0x1010);
  }
  EXPECT_EQ(JumpsIntoPatches({0x1000, 0x1010}), std::vector<std::int32_t>{});
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1000, 0x1010}));
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_TRUE(BoardHasPatch(0x1010));
  debugger::DeleteAllBreakpoints();
  EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
  EXPECT_TRUE(dialogs.asked.empty());

  // When the one more temporary breakpoint cannot go in, GO stops there.
  ClickMarker(0x1000);
  ClickMarker(0x1006);
  CurrentPosition = 0x1000;
  debugger::RefreshDisassembler();
  board->ClearTrace();
  debugger::BGo_Click();
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x1002);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, "Breakpoint at 001004 not set: it would overlap the breakpoint at 001006 !");
  EXPECT_EQ(JumpsIntoPatches({0x1000, 0x1006}), std::vector<std::int32_t>{});
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1000, 0x1006}));
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_TRUE(BoardHasPatch(0x1006));
}

// A new listing while a STEP from a breakpoint runs moves the current
// position; the breakpoint the step went from is armed again all the same.
TEST_F(GoStep, AListingBuiltDuringAStepKeepsTheBreakpointItWentFrom) {
  StartWithCode(StraightCode());
  ClickMarker(0x1000);
  debugger::BStep_Click();
  ASSERT_EQ(settings::TargetState, 6);
  Select({{0x1004, 0x1013}});
  ASSERT_EQ(debugger::ShowDisassembly(), 0);
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(CurrentPosition, 0x1002);
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
  EXPECT_TRUE(debugger::Breakpoints[0].Installed);
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_EQ(Peek(0x1000, 4), (Bytes{0xDA, 0xE0, 0x24, 0x00}));
}

// A STEP whose jump frame failed never gets its stop; once the link is
// connected again the next click or STEP first drops that step's temporary
// breakpoint and arms the breakpoint it went from, so that no stray entry
// stays behind. A click beside the stray marker only takes it away.
TEST_F(GoStep, AStepThatNeverStoppedLeavesNoTemporaryBreakpoint) {
  StartWithCode(StraightCode());
  ClickMarker(0x1000);
  auto failedStep = [this] {
    board->SetSilent(true);
    debugger::BStep_Click();
    ASSERT_EQ(settings::TargetState, 6);
    board->SetSilent(false);
    settings::TargetState = 1;  // connected again
    debugger::RefreshDisassembler();
    ASSERT_EQ(Listing().IBreakpoints[1], "O");
  };
  failedStep();
  ClickMarker(0x1002);
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_EQ(BoardCode(0x1004, 2), CodeAt(4, 2));
  EXPECT_EQ(Listing().IBreakpoints[1], " ");
  EXPECT_TRUE(dialogs.asked.empty());

  failedStep();
  StepAndStop();
  EXPECT_EQ(CurrentPosition, 0x1002);
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_EQ(BoardCode(0x1004, 2), CodeAt(4, 2));
  EXPECT_EQ(Listing().IBreakpoints[1], " ");
}

TEST_F(GoStep, GoAndStepAreRefusedWhenTheTemporaryBreakpointCannotGoIn) {
  StartWithCode(StraightCode());
  ClickMarker(0x1004);
  board->ClearTrace();
  // The next position 1002h would overlap the breakpoint at 1004h.
  debugger::BStep_Click();
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_TRUE(Jumps().empty());
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, "Breakpoint at 001002 not set: it would overlap the breakpoint at 001004 !");

  // A full table leaves no room for GO from a breakpoint, nor for STEP;
  // the breakpoint GO would have taken out stays in.
  for (int i = 1; i < debugger::kBreakpointCapacity; ++i) {
    debugger::Breakpoints[i] = debugger::TBreakpoint{0x100000 + 8 * i, {}, true};
    debugger::BreakpointCount = static_cast<std::int16_t>(i + 1);
  }
  CurrentPosition = 0x1004;
  board->ClearTrace();
  debugger::BGo_Click();
  debugger::BStep_Click();
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked.back().text, "Too many breakpoints ! Delete a breakpoint first.");
}

// While a marker click waits for the target, a second click, GO and STEP that
// the user gives meanwhile are not started.
TEST_F(GoStep, NothingStartsWhileADebuggerOperationWaits) {
  StartWithCode(StraightCode());
  targetsim::Fault slow = FrameFault(0x84, targetsim::Slot::Ack2, targetsim::Action::Delay);
  slow.delay = Millis(60);
  board->InjectFault(slow);
  int ran = 0;
  platform::PostToLoop([&] {
    EXPECT_TRUE(debugger::DebuggerBusy());
    debugger::BStep_Click();
    debugger::BGo_Click();
    ClickMarker(0x1008);
    ++ran;
  });
  ClickMarker(0x1000);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
  EXPECT_EQ(Writes(), std::vector<std::int32_t>{0x1000});
  EXPECT_EQ(settings::TargetState, 1);

  // Nor while another exchange holds the link; the close box waits too.
  board->ClearTrace();
  {
    targetlink::LinkHold other;
    debugger::BGo_Click();
    debugger::BStep_Click();
    ClickMarker(0x1008);
    EXPECT_FALSE(debugger::Form_Unload());
  }
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1000});
  EXPECT_EQ(settings::TargetState, 1);
}

// The patches go into the image, so the memory view is drawn again after each
// operation that puts one in or takes one out.
TEST_F(GoStep, TheMemoryViewIsDrawnAgainWhenPatchesChange) {
  StartWithCode(StraightCode());
  const auto drawnAfter = [this](const std::function<void()>& act) {
    host.calls.clear();
    act();
    return host.Count("RefreshMemory") > 0;
  };
  EXPECT_TRUE(drawnAfter([] { ClickMarker(0x100C); })) << "breakpoint set";
  EXPECT_EQ(memory::GetMemByte(0x100C), kPatch[0]);
  EXPECT_TRUE(drawnAfter([this] {
    debugger::BGo_Click();
    ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  })) << "GO and its stop";
  EXPECT_TRUE(drawnAfter([] { ClickMarker(0x100C); })) << "breakpoint cleared";
  EXPECT_EQ(memory::GetMemByte(0x100C), StraightCode()[0xC]);
  ClickMarker(0x1008);
  EXPECT_TRUE(drawnAfter([] { ASSERT_TRUE(debugger::Form_Unload()); })) << "window closed";
  EXPECT_EQ(memory::GetMemByte(0x1008), StraightCode()[8]);
}

}  // namespace
}  // namespace debugtest
