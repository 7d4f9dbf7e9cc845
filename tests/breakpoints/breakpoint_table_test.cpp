// The breakpoint table against the simulated board: the patch bytes on the
// line and in both memories, the restore, the order of writes when an entry in
// the middle goes, entries that share an address, and the refusals.
#include <gtest/gtest.h>

#include "debug_fixture.h"

namespace debugtest {
namespace {

using debugger::AddBreakpoint;
using debugger::Breakpoints;
using debugger::BreakpointCount;
using debugger::DeleteBreakpoint;

class BreakpointTable : public DebugTest {};

TEST_F(BreakpointTable, InstallSendsThePatchOfTheMonitorEntryAndRestoreTheCode) {
  StartWithCode(StraightCode());
  settings::MonitorStart = 0x012340;  // the patch is made at each installation
  const Bytes before = Peek(0x1004, 4);

  ASSERT_EQ(AddBreakpoint(0x1004), 0);
  EXPECT_EQ(Peek(0x1004, 4), (Bytes{0xDA, 0x01, 0x40, 0x23}));
  EXPECT_EQ(BoardCode(0x1004, 4), (Bytes{0xDA, 0x01, 0x40, 0x23}));
  const std::vector<SentFrame> frames = MainFrames(FromPc());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].code, 0x84);
  EXPECT_EQ(frames[0].addr, 0x1004);
  EXPECT_EQ(frames[0].count, 4);
  const Bytes pc = FromPc();
  EXPECT_EQ(Bytes(pc.begin() + 6, pc.begin() + 10), (Bytes{0xDA, 0x01, 0x40, 0x23}));
  EXPECT_EQ(Bytes(Breakpoints[0].SavedCode.begin(), Breakpoints[0].SavedCode.end()), before);
  EXPECT_TRUE(debugger::IsBreakpoint(0x1004));
  EXPECT_EQ(debugger::FindBreakpoint(0x1005), -1);

  board->ClearTrace();
  DeleteBreakpoint(0x1004);
  EXPECT_EQ(BreakpointCount, 0);
  EXPECT_EQ(Peek(0x1004, 4), before);
  EXPECT_EQ(BoardCode(0x1004, 4), before);
  EXPECT_EQ(Writes(), std::vector<std::int32_t>{0x1004});
  // Deleting an address without an entry sends nothing.
  board->ClearTrace();
  DeleteBreakpoint(0x1004);
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(debugger::FindBreakpoint(0x1004), -1);
}

TEST_F(BreakpointTable, DeletingTheMiddleOfThreeMovesTheThirdDown) {
  StartWithCode(StraightCode());
  const Bytes original = StraightCode();
  for (std::int32_t a : {0x1000, 0x1004, 0x1008}) ASSERT_EQ(AddBreakpoint(a), 0);
  board->ClearTrace();

  DeleteBreakpoint(0x1004);
  // Its code back, then the third taken out and written in again as entry 1.
  EXPECT_EQ(Writes(), (std::vector<std::int32_t>{0x1004, 0x1008, 0x1008}));
  EXPECT_EQ(TableAddresses(), (std::vector<std::int32_t>{0x1000, 0x1008}));
  EXPECT_EQ(Bytes(Breakpoints[1].SavedCode.begin(), Breakpoints[1].SavedCode.end()),
            CodeAt(8, 4));
  EXPECT_TRUE(BoardHasPatch(0x1000));
  EXPECT_EQ(BoardCode(0x1004, 4), CodeAt(4, 4));
  EXPECT_TRUE(BoardHasPatch(0x1008));

  // All of them go from the last to the first, and every byte is the user's again.
  board->ClearTrace();
  debugger::DeleteAllBreakpoints();
  EXPECT_EQ(Writes(), (std::vector<std::int32_t>{0x1008, 0x1000}));
  EXPECT_EQ(BreakpointCount, 0);
  EXPECT_EQ(BoardCode(0x1000, original.size()), original);
  EXPECT_EQ(Peek(0x1000, original.size()), original);
}

// A temporary breakpoint on a user's breakpoint shares its code: whichever of
// the two goes first, the patch stays while the other is in, and the user's
// code comes back when the last one goes.
TEST_F(BreakpointTable, EntriesAtOneAddressShareTheOriginalCode) {
  StartWithCode(StraightCode());
  const Bytes original = CodeAt(4, 4);
  for (bool temporaryFirst : {true, false}) {
    SCOPED_TRACE(temporaryFirst ? "temporary removed first" : "user's removed first");
    ASSERT_EQ(AddBreakpoint(0x1004), 0);
    ASSERT_EQ(AddBreakpoint(0x1004), 0);
    EXPECT_EQ(Bytes(Breakpoints[1].SavedCode.begin(), Breakpoints[1].SavedCode.end()), original);
    if (temporaryFirst)
      debugger::DropTemporaryBreakpoint();
    else
      DeleteBreakpoint(0x1004);
    EXPECT_EQ(BreakpointCount, 1);
    EXPECT_TRUE(BoardHasPatch(0x1004));
    EXPECT_EQ(Peek(0x1004, 4), (Bytes{0xDA, 0xE0, 0x24, 0x00}));
    DeleteBreakpoint(0x1004);
    EXPECT_EQ(BreakpointCount, 0);
    EXPECT_EQ(BoardCode(0x1004, 4), original);
    EXPECT_EQ(Peek(0x1004, 4), original);
  }
  // The hit path's steps on an empty table and with no entry do nothing.
  board->ClearTrace();
  debugger::DropTemporaryBreakpoint();
  debugger::InstallBreakpoint(-1);
  debugger::RestoreBreakpoint(-1);
  debugger::InstallBreakpoint(0);
  EXPECT_TRUE(FromPc().empty());
}

TEST_F(BreakpointTable, CodeTheImageDoesNotHoldIsReadFromTheTargetFirst) {
  StartWithCode(StraightCode());
  // 2000h: nothing in the image; 2010h: only its first two bytes.
  const Bytes far = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  board->PokeBlock(0x2000, far);
  board->PokeBlock(0x2010, far);
  PutInImage(0x2010, {0x11, 0x22});
  ASSERT_EQ(AddBreakpoint(0x2000), 0);
  ASSERT_EQ(AddBreakpoint(0x2010), 0);
  std::vector<std::pair<int, std::int32_t>> frames;
  for (const SentFrame& f : MainFrames(FromPc())) frames.push_back({f.code, f.addr});
  EXPECT_EQ(frames, (std::vector<std::pair<int, std::int32_t>>{{0x85, 0x2000}, {0x84, 0x2000}, {0x85, 0x2012}, {0x84, 0x2010}}));
  for (int i : {0, 1})
    EXPECT_EQ(Bytes(Breakpoints[i].SavedCode.begin(), Breakpoints[i].SavedCode.end()), (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(BreakpointTable, RefusalsLeaveTableImageAndTargetAlone) {
  StartWithCode(StraightCode());
  ASSERT_EQ(AddBreakpoint(0x1004), 0);
  board->ClearTrace();

  // Over the end or the start of an installed patch.
  EXPECT_EQ(AddBreakpoint(0x1006), debugger::kBreakpointOverlap);
  EXPECT_EQ(AddBreakpoint(0x1002), debugger::kBreakpointOverlap);
  // Past the address space.
  EXPECT_EQ(AddBreakpoint(0xFFFFFE), debugger::kBreakpointOutside);
  // Code that cannot be read.
  board->InjectFault(FrameFault(0x85, targetsim::Slot::Payload, targetsim::Action::Omit));
  EXPECT_EQ(AddBreakpoint(0x3000), debugger::kBreakpointUnreadable);
  EXPECT_EQ(Writes(), std::vector<std::int32_t>{});
  EXPECT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1004});
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.asked[0].text, "Breakpoint at 001006 not set: it would overlap the breakpoint at 001004 !");
  EXPECT_EQ(dialogs.asked[2].text, "Breakpoint at FFFFFE not set: outside the address space !");
  EXPECT_EQ(dialogs.asked[3].text, "Breakpoint at 003000 not set: its code could not be read from the target !");

  // A full table takes no more.
  for (int i = 1; i < debugger::kBreakpointCapacity; ++i) {
    Breakpoints[i] = debugger::TBreakpoint{0x100000 + 8 * i, {}, true};
    BreakpointCount = static_cast<std::int16_t>(i + 1);
  }
  board->ClearTrace();
  EXPECT_EQ(AddBreakpoint(0x1010), debugger::kBreakpointFull);
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(dialogs.asked.back().text, "Too many breakpoints ! Delete a breakpoint first.");
}

}  // namespace
}  // namespace debugtest
