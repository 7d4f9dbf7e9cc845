// Breakpoints whose patch the image no longer holds: a new build loaded (and
// perhaps downloaded) over them, a fill while a STEP runs. Their saved code
// never goes over the new bytes; the entry leaves the table and the listing,
// and the target gets the saved code back only where it still holds the patch.
#include <gtest/gtest.h>

#include "commands/image_commands.h"
#include "commands/interpreter.h"
#include "debug_fixture.h"

namespace debugtest {
namespace {

using debugger::Listing;

class OverwrittenBreakpoint : public DebugTest {
 protected:
  // The next build: ADD R1,R2 throughout, as long as the straight code.
  static Bytes NewBuild() {
    Bytes out;
    for (std::size_t i = 0; i < StraightCode().size() / 2; ++i) out.insert(out.end(), {0x00, 0x12});
    return out;
  }
  void WriteNewBuild() { folder.Write("new.hex", testsupport::HexText(0x1000, NewBuild())); }
};

TEST_F(OverwrittenBreakpoint, ClosingAfterANewBuildKeepsItWhereverItWent) {
  for (bool download : {true, false}) {
    SCOPED_TRACE(download ? "loaded and downloaded" : "loaded only");
    StartWithCode(StraightCode());
    WriteNewBuild();
    ClickMarker(0x1004);
    ClickMarker(0x100C);
    ASSERT_EQ(commands::ExecuteCommand("_load new.hex"), 0);
    if (download) {
      ASSERT_EQ(commands::ExecuteCommand("_download"), 0);
    }
    board->ClearTrace();

    ASSERT_TRUE(debugger::Form_Unload());
    EXPECT_EQ(debugger::BreakpointCount, 0);
    EXPECT_TRUE(Listing().IDisassemble.empty());
    EXPECT_EQ(Peek(0x1000, NewBuild().size()), NewBuild());
    if (download) {
      EXPECT_EQ(BoardCode(0x1000, NewBuild().size()), NewBuild());
      EXPECT_TRUE(Writes().empty());
    } else {
      // The board still ran the old build: its code comes back under both patches.
      EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
      EXPECT_EQ(Writes(), (std::vector<std::int32_t>{0x100C, 0x1004}));
    }
    EXPECT_TRUE(dialogs.asked.empty());
    board->Stop();
  }
}

// A new listing after the load shows the new code with no marker, and a
// click beside it sets a breakpoint on the new code.
TEST_F(OverwrittenBreakpoint, ANewListingShowsTheNewCodeWithoutTheOldBreakpoint) {
  StartWithCode(StraightCode());
  WriteNewBuild();
  ClickMarker(0x1004);
  ASSERT_EQ(commands::ExecuteCommand("_load new.hex"), 0);
  ASSERT_EQ(commands::ExecuteCommand("_download"), 0);
  ASSERT_EQ(debugger::ShowDisassembly(), 0);
  ASSERT_GE(LineOf(0x1004), 0);
  EXPECT_EQ(Listing().IDisassemble[LineOf(0x1004)], "001004: ADD     R1,R2");
  EXPECT_EQ(Listing().IBreakpoints[LineOf(0x1004)], " ");
  EXPECT_EQ(debugger::BreakpointCount, 0);

  ClickMarker(0x1004);
  ASSERT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1004});
  EXPECT_TRUE(BoardHasPatch(0x1004));
  ASSERT_TRUE(debugger::Form_Unload());
  EXPECT_EQ(BoardCode(0x1000, NewBuild().size()), NewBuild());
  EXPECT_EQ(Peek(0x1000, NewBuild().size()), NewBuild());
}

// The listing asked for again while the first one takes an overwritten
// breakpoint out of the target (a second click on the Debug button while its
// frames wait): each listing starts afresh, so the lines stand once.
TEST_F(OverwrittenBreakpoint, AListingAskedForWhileTheTakeOutWaitsIsNotAddedToTheFirst) {
  StartWithCode(StraightCode());
  WriteNewBuild();
  ClickMarker(0x1004);
  ASSERT_EQ(commands::ExecuteCommand("_load new.hex"), 0);
  bool again = false, held = false;
  platform::PostToLoop([&] {
    again = true;
    held = targetlink::LinkHeld();
    (void)debugger::ShowDisassembly();
  });
  ASSERT_EQ(debugger::ShowDisassembly(), 0);
  ASSERT_TRUE(again);
  EXPECT_TRUE(held) << "the second listing came while the take-out waited on the board";
  const std::vector<std::string> shown = Listing().IDisassemble;
  ASSERT_EQ(debugger::ShowDisassembly(), 0);
  EXPECT_EQ(shown, Listing().IDisassemble);
  EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
}

// A fill over the temporary breakpoint while the STEP runs: at the stop the
// board gets the code under the patch back, the image keeps the fill.
TEST_F(OverwrittenBreakpoint, AFillUnderTheTemporaryBreakpointStaysAtTheStop) {
  auto config = MonitorConfig();
  config.eventPause = Millis(50);  // the stop comes after the fill
  StartWithCode(StraightCode(), 0x1000, config);
  debugger::BStep_Click();
  ASSERT_EQ(TableAddresses(), std::vector<std::int32_t>{0x1002});
  Select({{0x1002, 0x1005}});
  ASSERT_EQ(commands::DoFillMemory(0x77, 0), 0);
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(debugger::CurrentPosition, 0x1002);
  EXPECT_EQ(debugger::BreakpointCount, 0);
  EXPECT_EQ(Peek(0x1002, 4), Bytes(4, 0x77));
  EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
}

// One byte of a patch changed in the image (typed, or a fill): that byte
// keeps what was put there, the other three get the code back that lay under
// the patch, known to equal the board's once the board has it again; no patch
// byte is left in the image to be saved into a file.
TEST_F(OverwrittenBreakpoint, APatchChangedInOneByteGivesTheOthersTheirCodeBack) {
  StartWithCode(StraightCode());
  ClickMarker(0x1004);
  Select({{0x1005, 0x1005}});
  ASSERT_EQ(commands::DoFillMemory(0x77, 0), 0);
  board->ClearTrace();

  ASSERT_TRUE(debugger::Form_Unload());
  EXPECT_EQ(debugger::BreakpointCount, 0);
  Bytes expected = CodeAt(4, 4);
  expected[1] = 0x77;
  EXPECT_EQ(Peek(0x1004, 4), expected);
  EXPECT_EQ(BoardCode(0x1004, 4), CodeAt(4, 4));
  for (std::int32_t a : {0x1004, 0x1006, 0x1007}) EXPECT_TRUE(memory::IsMemValid(a)) << std::hex << a;
  EXPECT_FALSE(memory::IsMemValid(0x1005));
}

// A take-out whose read or write fails says so; the entry leaves the table
// all the same, as the image no longer holds its patch.
TEST_F(OverwrittenBreakpoint, AFailedTakeOutIsReported) {
  struct Case {
    int command;
    targetsim::Slot slot;
    const char* line;
  };
  const Case cases[] = {
      {0x85, targetsim::Slot::Payload, "*ERROR: Breakpoint at 001004: the target's code could not be read"},
      {0x84, targetsim::Slot::Ack2, "*ERROR: Breakpoint at 001004: the code could not be written back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    StartWithCode(StraightCode());
    WriteNewBuild();
    ClickMarker(0x1004);
    ASSERT_EQ(commands::ExecuteCommand("_load new.hex"), 0);
    frontend::ClearTerminal();
    board->InjectFault(FrameFault(c.command, c.slot, targetsim::Action::Omit));
    ASSERT_TRUE(debugger::Form_Unload());
    EXPECT_EQ(debugger::BreakpointCount, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(Peek(0x1000, NewBuild().size()), NewBuild());
    dialogs.asked.clear();
    board->Stop();
  }
}

// The monitor moved after the breakpoint went in: the image still holds the
// patch that was written, and the code goes back.
TEST_F(OverwrittenBreakpoint, APatchOfAMonitorSinceMovedIsStillTakenOut) {
  StartWithCode(StraightCode());
  ClickMarker(0x1004);
  settings::MonitorStart = 0x012340;
  ASSERT_TRUE(debugger::Form_Unload());
  EXPECT_EQ(Peek(0x1000, StraightCode().size()), StraightCode());
  EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
}

}  // namespace
}  // namespace debugtest
