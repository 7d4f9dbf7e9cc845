// Register initialisation and monitor relocation against the simulated board.
#include "commands/initialise.h"

#include <filesystem>

#include "commands/block_transfers.h"
#include "commands/image_commands.h"
#include "line_fixture.h"
#include "link/transport.h"
#include "platform/serial_port.h"

namespace {

using namespace commandtest;
using targetsim::Action;
using targetsim::Answer;
using targetsim::Slot;

// Checks register initialisation and monitor relocation from both ends of the line: the bytes the
// PC sent and the board's memory and counters on one side, the image marks, monitor settings and
// terminal lines on the other. Every test starts with the kernel already running on the board at
// its home address. Faults are injected before the command they should disturb, since the command
// runs its whole exchange before it returns. Moves within one test build on each other, because
// the monitor settings and the image carry over.
class Initialise : public LineTest {
 protected:
  // The base set-up must run first: it writes the loader and kernel files whose paths
  // MonitorConfig puts into the board's configuration.
  void SetUp() override {
    LineTest::SetUp();
    StartBoard(MonitorConfig());
  }
};

// Chooses every register and EINIT, with a different value for each, so that two swapped writes
// cannot pass unnoticed.
void UseAll() {
  settings::TTargetConfig& c = settings::TargetConfig;
  c.UseFOCON = c.UseFCONCS0 = c.UseTCONCS0 = c.UseEBCMOD0 = c.UseEBCMOD1 = c.UseSYSCON0 = c.UseSYSCON1 =
      c.UseSYSCON3 = c.UseRSTCON = c.UseGEN1 = c.UseGEN2 = c.UseDPP0 = c.UseDPP1 = c.UseDPP2 = c.UseDPP3 = 1;
  c.UseEINIT = 1;
  c.FOCON = 0x12345;  // only the low 16 bits go out
  c.FCONCS0 = 0x0102;
  c.TCONCS0 = 0x0203;
  c.EBCMOD0 = 0x0304;
  c.EBCMOD1 = 0x0405;
  c.SYSCON0 = 0x0506;
  c.SYSCON1 = 0x0607;
  c.SYSCON3 = 0x0708;
  c.RSTCON = 0x0809;
  c.DPP0 = 0x0001;
  c.DPP1 = 0x0002;
  c.DPP2 = 0x0003;
  c.DPP3 = 0x0004;
  c.GEN1Addr = 0xC000;
  c.GEN1Data = 0xAAAA;
  c.GEN2Addr = 0xC002;
  c.GEN2Data = 0x5555;
}

TEST_F(Initialise, WritesTheRegistersInTheFixedOrderThenEinit) {
  UseAll();
  // Of the two bytes of FOCON just the upper one is marked Valid, so the checks at the end can
  // tell marks left alone from marks set or cleared.
  memory::SetMemValid(0xFFAB, true);
  EXPECT_EQ(commands::DoInitialize(), 0);

  // The expected order on the line. SYSCON1 goes out before SYSCON0, and FOCON arrives as 0x2345,
  // the low half of 0x12345.
  const std::vector<std::pair<std::int32_t, std::int32_t>> writes = {
      {0xFFAA, 0x2345}, {0xEE10, 0x0102}, {0xEE12, 0x0203}, {0xEE00, 0x0304}, {0xEE02, 0x0405},
      {0xFF14, 0x0607}, {0xFF12, 0x0506}, {0xFF16, 0x0708}, {0xF0E0, 0x0809}, {0xFE00, 0x0001},
      {0xFE02, 0x0002}, {0xFE04, 0x0003}, {0xFE06, 0x0004}, {0xC000, 0xAAAA}, {0xC002, 0x5555}};
  const auto frames = SplitFrames(FromPc());
  // One frame per register and one for EINIT; a repeated or additional frame would fail here.
  ASSERT_EQ(frames.size(), writes.size() + 1);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].code, 0x82);
    EXPECT_EQ(frames[i].addr, writes[i].first);
    // For a word write the count field holds the word itself.
    EXPECT_EQ(frames[i].count, writes[i].second);
    EXPECT_EQ(board->PeekWord(static_cast<std::uint32_t>(writes[i].first)), writes[i].second);
  }
  // EINIT has to be the last frame, after all the register writes.
  EXPECT_EQ(frames.back().code, 0x31);
  EXPECT_EQ(board->GetCounters().einits, 1);

  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "*Initialisation: Write to FOCON", "*Initialisation: Write to FCONCS0",
                         "*Initialisation: Write to TCONCS0", "*Initialisation: Write to EBCMOD0",
                         "*Initialisation: Write to EBCMOD1", "*Initialisation: Write to SYSCON1",
                         "*Initialisation: Write to SYSCON0", "*Initialisation: Write to SYSCON3",
                         "*Initialisation: Write to RSTCON", "*Initialisation: Write to DPP0",
                         "*Initialisation: Write to DPP1", "*Initialisation: Write to DPP2",
                         "*Initialisation: Write to DPP3", "*Initialisation: Write to Generic Register 1",
                         "*Initialisation: Write to Generic Register 2", "*Initialisation: Call EINIT Command"}));
  // The image holds the words, Defined; their Valid marks stay as they were.
  EXPECT_EQ(Peek(0xFFAA, 2), (Bytes{0x45, 0x23}));
  EXPECT_TRUE(memory::IsMemDefined(0xFFAA));
  EXPECT_TRUE(memory::IsMemDefined(0xFFAB));
  EXPECT_FALSE(memory::IsMemValid(0xFFAA));
  EXPECT_TRUE(memory::IsMemValid(0xFFAB));
  commandtest::ExpectHourglassRestored(host);
}

TEST_F(Initialise, OnlyTheChosenRegisters) {
  EXPECT_EQ(commands::DoInitialize(), 0);  // nothing chosen
  EXPECT_TRUE(Lines().empty());
  // With nothing chosen the command still succeeds, but no byte goes over the line.
  EXPECT_TRUE(FromPc().empty());

  settings::TargetConfig.UseDPP3 = 1;
  settings::TargetConfig.DPP3 = 0x0003;
  settings::TargetConfig.UseEINIT = 1;
  EXPECT_EQ(commands::DoInitialize(), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"*Initialisation: Write to DPP3", "*Initialisation: Call EINIT Command"}));
}

TEST_F(Initialise, RegisterMissingFromTheTableIsSkippedWithALine) {
  // The argument names what to leave out: the table holds all the test registers except SYSCON0.
  SetSfrTable({"SYSCON0"});
  settings::TargetConfig.UseSYSCON1 = 1;
  settings::TargetConfig.UseSYSCON0 = 1;
  settings::TargetConfig.UseSYSCON3 = 1;
  // A register that cannot be looked up does not make the command fail; the remaining ones are
  // still written.
  EXPECT_EQ(commands::DoInitialize(), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "*Initialisation: Write to SYSCON1");
  // The error stands where the write line would have been, which shows that the order is kept
  // around the gap.
  EXPECT_EQ(lines[1].rfind("*ERROR: ", 0), 0u);
  EXPECT_NE(lines[1].find("SYSCON0"), std::string::npos);
  EXPECT_EQ(lines[2], "*Initialisation: Write to SYSCON3");
  const auto frames = SplitFrames(FromPc());
  ASSERT_EQ(frames.size(), 2u);
  // SYSCON1 and SYSCON3 went out; nothing was sent to 0xFF12, the address of SYSCON0.
  EXPECT_EQ(frames[0].addr, 0xFF14);
  EXPECT_EQ(frames[1].addr, 0xFF16);
}

TEST_F(Initialise, NotConnectedWritesNothing) {
  UseAll();
  // The board is still running, so the refusal comes from this state and not from a silent line.
  settings::TargetState = 0;
  // Not connected has its own result, -100, distinct from the -1 of a move that fails.
  EXPECT_EQ(commands::DoInitialize(), -100);
  EXPECT_EQ(commands::DoMoveMonitor(0xD00000), -100);
  EXPECT_EQ(Lines(), std::vector<std::string>(2, "*ERROR: Not Connected to Target"));
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(settings::MonitorStart, kKernelAddr);
  // The image is left alone too, not just the target.
  EXPECT_FALSE(memory::IsMemDefined(0xFFAA));
  EXPECT_EQ(host.Count("RefreshStatus"), 0);
}

class Relocation : public Initialise {
 protected:
  static constexpr std::int32_t kNew = 0xD00000;
  static constexpr std::int32_t kNew2 = 0xD10000;
  // Last byte of the home area, inclusive: 0xE00024 + 0x40 - 1 = 0xE00063.
  static constexpr std::int32_t kOldEnd = kKernelAddr + kKernelLen - 1;
};

TEST_F(Relocation, MovesTheKernelAndItsMarks) {
  // The new kernel's announcement must reach the relocation, not the handler
  // of unasked bytes.
  auto config = board->GetConfig();
  // The pause holds the announcement back for 50 ms, so that it arrives while the relocation is
  // already waiting for it.
  config.eventPause = Millis(50);
  board->SetConfig(config);
  int unasked = 0;
  // Counts and takes any byte that is handed out as unasked; the count must still be zero after
  // the move.
  targetlink::SetUnsolicitedHandler([&] {
    ++unasked;
    (void)targetlink::XSerialInterface().Input();
  });
  // A selection of the user's, there to show that the move leaves the list empty.
  Select({{0x100, 0x10F}});

  ASSERT_EQ(commands::DoMoveMonitor(kNew), 0) << Joined();
  EXPECT_EQ(unasked, 0);
  EXPECT_EQ(Lines().back(), "*ToviRex successfully moved to D00000");
  EXPECT_EQ(board->GetCounters().relocations, 1);
  EXPECT_EQ(board->MonitorEntry(), static_cast<std::uint32_t>(kNew));
  EXPECT_EQ(board->PeekBlock(kNew, kKernelLen), kernelImage);
  EXPECT_EQ(settings::MonitorStart, kNew);
  EXPECT_EQ(settings::MonitorEnd, kNew + kKernelLen - 1);
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(settings::TargetState, 1);
  for (std::int32_t a : {kNew, kNew + kKernelLen - 1}) {
    EXPECT_TRUE(memory::IsMemDefined(a));
    EXPECT_TRUE(memory::IsMemValid(a));
    EXPECT_TRUE(memory::IsMemProtected(a));
  }
  // Protection stops exactly at the end of the new area, 0xD0003F.
  EXPECT_FALSE(memory::IsMemProtected(kNew + kKernelLen));
  for (std::int32_t a : {kKernelAddr, kOldEnd}) {
    EXPECT_FALSE(memory::IsMemDefined(a));
    EXPECT_FALSE(memory::IsMemProtected(a));
  }
  // One block write of the whole kernel, then the jump.
  const auto frames = MainFrames(FromPc());
  // MainFrames has removed the checksum fetches, so the block write and the jump are all that
  // remains.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].code, 0x84);
  EXPECT_EQ(frames[0].count, kKernelLen);
  EXPECT_EQ(frames[1].code, 0x41);
  EXPECT_EQ(frames[1].addr, kNew);
  // The windows are refreshed before the hourglass goes away; other calls may come in between.
  EXPECT_TRUE(InOrder(host.calls, {"RefreshMemory", "RefreshSfrWindow", "SetHourglass 0"}));

  // And back again, from the relocated address (the kernel is taken from its
  // file and moved to where it runs first).
  frontend::ClearTerminal();
  ASSERT_EQ(commands::DoMoveMonitor(kKernelAddr), 0) << Joined();
  EXPECT_EQ(board->GetCounters().relocations, 2);
  // The protection moves with the kernel: the area it left is released and the home area has it
  // again.
  EXPECT_FALSE(memory::IsMemProtected(kNew));
  EXPECT_TRUE(memory::IsMemProtected(kKernelAddr));
}

TEST_F(Relocation, MissingAnnouncementLeavesTheNewArea) {
  // The copy and the jump go through; just the new kernel's announcement is left out.
  board->InjectFault(AnswerFault(Answer::Event, Action::Omit));
  EXPECT_EQ(commands::DoMoveMonitor(kNew), -1);
  EXPECT_EQ(Lines().back(), "*ERROR: Tovirex Acknowledge not Received");
  // The command fails, yet the settings already point to the new area: by then the copy was
  // confirmed and the jump sent. This differs from an unconfirmed copy, where they stay at the old
  // area.
  EXPECT_EQ(settings::MonitorStart, kNew);
  EXPECT_EQ(settings::MonitorEnd, kNew + kKernelLen - 1);
  EXPECT_TRUE(memory::IsMemProtected(kNew));
  EXPECT_EQ(memory::SelCount, 0);
  // The missing announcement does not count as a lost connection.
  EXPECT_EQ(settings::TargetState, 1);
}

TEST_F(Relocation, UnconfirmedCopyIsNotJumpedInto) {
  // Starting the board sets the monitor's address range but not these marks, so they are set by
  // hand to show that a failed move keeps them.
  for (std::int32_t a = kKernelAddr; a <= kOldEnd; ++a) memory::SetMemProtected(a, true);
  // Replaces the second acknowledge of the block write, so the PC cannot take the copy as
  // confirmed.
  board->InjectFault(FrameFault(0x84, Slot::Ack2, Action::Replace));
  EXPECT_EQ(commands::DoMoveMonitor(kNew), -1);
  EXPECT_EQ(Lines().back(), "*ERROR: download not successful");
  EXPECT_EQ(board->GetCounters().jumps, 0);
  EXPECT_EQ(settings::MonitorStart, kKernelAddr);
  EXPECT_EQ(settings::MonitorEnd, kOldEnd);
  EXPECT_TRUE(memory::IsMemProtected(kKernelAddr));
  EXPECT_TRUE(memory::IsMemProtected(kOldEnd));
  // The new area must not keep marks of a kernel that never ran there.
  EXPECT_FALSE(memory::IsMemProtected(kNew));
  EXPECT_FALSE(memory::IsMemValid(kNew));
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(host.calls.back(), "SetHourglass 0");
}

// Once the monitor has moved away, its home area is the user's: a later move
// takes its kernel from the file without putting it there.
TEST_F(Relocation, LaterMoveLeavesTheUsersDataAtTheHomeAddress) {
  ASSERT_EQ(commands::DoMoveMonitor(kNew), 0) << Joined();
  // The same pattern as the kernel's with another seed, so it differs from the kernel at every
  // offset and a stray kernel byte would be seen.
  const Bytes user = Pattern(kKernelLen, 0x11);
  folder.Write("USER.HEX", HexText(kKernelAddr, user));
  ASSERT_EQ(commands::DoLoad("USER.HEX"), 0);
  // Allowed because the monitor now runs at kNew and its home area is no longer protected.
  ASSERT_EQ(commands::DoDownload(), 0);

  frontend::ClearTerminal();
  ASSERT_EQ(commands::DoMoveMonitor(kNew2), 0) << Joined();
  // The board and the image are checked separately: both must hold the kernel at the new address.
  EXPECT_EQ(board->PeekBlock(kNew2, kKernelLen), kernelImage);
  EXPECT_EQ(Peek(kNew2, kKernelLen), kernelImage);
  EXPECT_FALSE(memory::IsMemDefined(kNew) || memory::IsMemProtected(kNew));
  EXPECT_EQ(Peek(kKernelAddr, kKernelLen), user);
  // Goes through the whole area, since one lost mark would already mean that the kernel had passed
  // through the user's data.
  for (std::int32_t a = kKernelAddr; a <= kOldEnd; ++a) {
    ASSERT_TRUE(memory::IsMemDefined(a)) << a;
    ASSERT_TRUE(memory::IsMemValid(a)) << a;
    ASSERT_FALSE(memory::IsMemProtected(a)) << a;
  }

  Select({{kKernelAddr, kOldEnd}});
  ASSERT_EQ(commands::DoSave("SAVED.HEX", 16, 4), 0);
  // The saved text equals the text that was loaded, so the image came through the move unchanged.
  EXPECT_EQ(folder.Read("SAVED.HEX"), HexText(kKernelAddr, user));
  frontend::ClearTerminal();
  // The compare covers the target's side: its memory at the home address still agrees with the
  // image.
  EXPECT_EQ(commands::DoCompare(), 0) << Joined();
}

// A copy the target does not confirm is not jumped into; the new area gets
// back what the image held there, Valid only where the target holds that
// whether or not the copy reached it.
TEST_F(Relocation, UnconfirmedCopyGivesTheNewAreaItsBytesBack) {
  ASSERT_EQ(commands::DoMoveMonitor(kNew), 0) << Joined();
  const Bytes home = Pattern(kKernelLen, 0x11);
  Bytes there = Pattern(0x20, 0x33);  // the first half of the new area, downloaded
  // This one byte equals the kernel byte for the same place. Whether or not the copy got there,
  // the target holds this value, so it is the one byte that may stay Valid.
  there[5] = kernelImage[5];
  folder.Write("USER.HEX", HexText({{kKernelAddr, home}, {kNew2, there}}));
  ASSERT_EQ(commands::DoLoad("USER.HEX"), 0);
  ASSERT_EQ(commands::DoDownload(), 0);
  // The value must come back even though the byte has no Defined mark, so restoring Defined bytes
  // alone would not be enough.
  memory::SetMemByte(kNew2 + 0x30, 0x77);  // not Defined, but a byte

  board->InjectFault(FrameFault(0x84, Slot::Ack2, Action::Replace));
  EXPECT_EQ(commands::DoMoveMonitor(kNew2), -1);
  EXPECT_EQ(Lines().back(), "*ERROR: download not successful");
  EXPECT_EQ(board->GetCounters().jumps, 1);  // the first move's only
  EXPECT_EQ(settings::MonitorStart, kNew);
  // The failed second move leaves the running kernel's own area with all three marks.
  EXPECT_TRUE(memory::IsMemProtected(kNew) && memory::IsMemDefined(kNew) && memory::IsMemValid(kNew));
  EXPECT_EQ(Peek(kNew2, 0x20), there);
  EXPECT_EQ(memory::GetMemByte(kNew2 + 0x30), 0x77);
  for (std::int32_t k = 0; k < kKernelLen; ++k) {
    SCOPED_TRACE(k);
    // Defined comes back for the downloaded half, offsets 0 to 0x1F, and is not given to the upper
    // half.
    ASSERT_EQ(memory::IsMemDefined(kNew2 + k), k < 0x20);
    // The other restored bytes differ from the kernel's, and the target may hold either value, so
    // their Valid mark has to go.
    ASSERT_EQ(memory::IsMemValid(kNew2 + k), k == 5);
    ASSERT_FALSE(memory::IsMemProtected(kNew2 + k));
  }
  EXPECT_EQ(Peek(kKernelAddr, kKernelLen), home);
  EXPECT_TRUE(memory::IsMemDefined(kKernelAddr) && memory::IsMemValid(kKernelAddr));
  EXPECT_TRUE(memory::IsMemDefined(kOldEnd) && memory::IsMemValid(kOldEnd));
}

TEST_F(Relocation, KernelFileThatStopsPartWayIsNotMoved) {
  std::string text = HexText(kKernelAddr, kernelImage);
  text.insert(text.find('\n') + 1, "garbage\r\n");
  folder.Write("MCProg/TOVIREX.HEX", text);
  EXPECT_EQ(commands::DoMoveMonitor(kNew), -1);
  EXPECT_EQ(Joined().rfind("*ERROR: No ':' at beginning of line 2 of file ", 0), 0u) << Joined();
  // The file is read to its end before anything is sent, so a broken one costs the target nothing.
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(board->GetCounters().jumps, 0);
  EXPECT_EQ(settings::MonitorStart, kKernelAddr);
  EXPECT_EQ(settings::MonitorEnd, kOldEnd);
  EXPECT_FALSE(memory::IsMemProtected(kNew));
}

TEST_F(Relocation, OverlappingOrTooHighAreasAreRefused) {
  // In turn: the same place, an overlap from above, an overlap from below (0xE00014 to 0xE00053),
  // and an area whose end, 0x100002F, lies past the top address 0xFFFFFF.
  for (std::int32_t target : {kKernelAddr, kKernelAddr + 0x10, kKernelAddr - 0x10, 0xFFFFF0}) {
    SCOPED_TRACE(target);
    frontend::ClearTerminal();
    EXPECT_EQ(commands::DoMoveMonitor(target), -1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].rfind("*ERROR: ", 0), 0u);
  }
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(settings::MonitorStart, kKernelAddr);
  EXPECT_EQ(settings::MonitorEnd, kOldEnd);
  EXPECT_FALSE(memory::IsMemDefined(kKernelAddr));  // the kernel file was not even read

  // A kernel file that is not there: reported before anything changes.
  std::filesystem::remove(kernelPath);
  frontend::ClearTerminal();
  EXPECT_EQ(commands::DoMoveMonitor(0xD00000), -1);
  EXPECT_EQ(Joined(), "*ERROR: File " + folder.path() + "\\MCProg\\TOVIREX.HEX not found");
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(settings::MonitorStart, kKernelAddr);
  // Put back under the same name, because the moves below read it again.
  folder.Write("MCProg/TOVIREX.HEX", HexText(kKernelAddr, kernelImage));

  // Right below and right above the running kernel are fine.
  EXPECT_EQ(commands::DoMoveMonitor(kKernelAddr - kKernelLen), 0) << Joined();
  EXPECT_EQ(commands::DoMoveMonitor(kKernelAddr), 0) << Joined();
}

}  // namespace
