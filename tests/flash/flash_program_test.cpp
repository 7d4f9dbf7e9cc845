// Programming the selections into flash units on the simulated board: bursts
// and their alignment, blank filling, the erase of each entered section,
// driver changes between units, progress and summary lines, failures.
#include <algorithm>
#include <numeric>

#include "commands/flash_program.h"
#include "flash_fixture.h"

namespace flashtest {
namespace {

using targetsim::FlashFunction;

// Two sections of 256 bytes, burst size 4, erased value FF, with "ERASE".
const UnitSpec kUnitA{"IFLASH", 0xFF, 4, {{0x10000, 0x100}, {0x10100, 0x100}}, "DRIVERS\\FLASHA.HEX",
                      {"PROGRAM", "ERASE"}};
// One section, burst size 2, erased value 00, no erase.
const UnitSpec kUnitB{"XFLASH", 0x00, 2, {{0x20000, 0x80}}, "DRIVERS\\FLASHB.HEX", {"PROGRAM"}};

Bytes Count(std::size_t n, std::uint8_t first) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), first);
  return b;
}

class FlashProgramTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    Setup({kUnitA, kUnitB}, {kEntryA, kEntryB});
  }
  // Destinations of the program calls, in order.
  std::vector<std::uint32_t> Bursts() const {
    std::vector<std::uint32_t> out;
    for (const auto& c : CallsOf(FlashFunction::Program)) out.push_back((std::uint32_t(c.regs[6]) << 16) | c.regs[5]);
    return out;
  }
  std::vector<std::uint16_t> Erases() const {
    std::vector<std::uint16_t> out;
    for (const auto& c : CallsOf(FlashFunction::Erase)) out.push_back(c.regs[6]);
    return out;
  }
};

TEST_F(FlashProgramTest, PartialBurstsAreFilledWithTheBlankValue) {
  PokeImage(0x10000, {0xEE, 1, 2, 3, 4, 5, 6, 0xEE});
  SetList({{0x10001, 0x10006}});
  ASSERT_EQ(commands::FlashProgram(), 0);

  EXPECT_EQ(board->PeekBlock(0x10000, 8), (Bytes{0xFF, 1, 2, 3, 4, 5, 6, 0xFF}));
  EXPECT_EQ(Bursts(), (std::vector<std::uint32_t>{0x10000, 0x10004}));
  const auto first = CallsOf(FlashFunction::Program).at(0);
  EXPECT_EQ(first.entry, kEntryA);
  EXPECT_EQ(first.regs, (targetsim::Registers{0, 4, 0xFC80, 0, 0, 0x0000, 0x0001, 0}));
  EXPECT_TRUE(Erases().empty());
  const auto lines = Lines();
  EXPECT_EQ(lines.front(), "*Program: loading driver DRIVERS\\FLASHA.HEX");
  EXPECT_EQ(lines.back(), "*Program:8 bytes successfully programmed");
  EXPECT_TRUE(LinesStartingWith("*Program: Erasing").empty());
  // The image keeps the last burst in the buffer.
  EXPECT_EQ(memory::GetMemByte(0xFC80 + 3), 0xFF);
  EXPECT_TRUE(memory::IsMemDefined(0xFC80));
  EXPECT_EQ(List(), (Ranges{{0x10001, 0x10006}}));
  EXPECT_EQ(host.calls.back(), "SetHourglass 0");
  EXPECT_EQ(host.Count("GotoPage 4096"), 2);  // after the driver load and at the end
  ExpectPointerRestored();
}

TEST_F(FlashProgramTest, BurstsSharedBySelectionsAreProgrammedOnce) {
  struct Case {
    Ranges list;
    std::vector<std::uint32_t> bursts;
    Bytes cells;  // 10000 to 10007 afterwards
    std::string summary;
  };
  const std::vector<Case> cases{
      {{{0x10000, 0x10001}, {0x10003, 0x10005}}, {0x10000, 0x10004},
       {0, 1, 0xFF, 3, 4, 5, 0xFF, 0xFF}, "*Program:8 bytes successfully programmed"},
      // The second selection lies wholly in the first burst: no burst of pure blank after it.
      {{{0x10000, 0x10001}, {0x10003, 0x10003}}, {0x10000},
       {0, 1, 0xFF, 3, 0xFF, 0xFF, 0xFF, 0xFF}, "*Program:4 bytes successfully programmed"},
  };
  PokeImage(0x10000, Count(8, 0));
  for (const auto& c : cases) {
    board->PokeBlock(0x10000, Bytes(8, 0xFF));
    model->ClearCalls();
    frontend::ClearTerminal();
    SetList(c.list);
    ASSERT_EQ(commands::FlashProgram(), 0);
    EXPECT_EQ(Bursts(), c.bursts);
    EXPECT_EQ(board->PeekBlock(0x10000, 8), c.cells);
    EXPECT_EQ(Lines().back(), c.summary);
    EXPECT_EQ(List(), c.list);
  }
}

TEST_F(FlashProgramTest, ByteAfterASelectionNoBurstCoveredIsProgrammed) {
  // The unit begins two bytes into a burst: the selection before it lies in
  // no unit, so no burst covered the block that both selections share. The
  // burst starts where the unit does.
  settings::MemUnits[0].Section[0].Region[0].StartAddress = 0x10002;
  settings::MemUnits[0].Section[0].Region[0].Length = 0xFE;
  PokeImage(0x10000, Count(8, 0));
  SetList({{0x10000, 0x10001}, {0x10003, 0x10003}});
  ASSERT_EQ(commands::FlashProgram(), 0);
  EXPECT_EQ(Bursts(), (std::vector<std::uint32_t>{0x10002}));
  EXPECT_EQ(CallsOf(FlashFunction::Program).at(0).regs[1], 2);
  EXPECT_EQ(board->PeekBlock(0x10000, 4), (Bytes{0xFF, 0xFF, 0xFF, 3}));
  EXPECT_EQ(board->PeekBlock(0x10004, 4), Bytes(4, 0xFF));
  EXPECT_EQ(Lines().back(), "*Program:2 bytes successfully programmed");
}

TEST_F(FlashProgramTest, IntelligentProgramErasesEachEnteredSectionOnce) {
  // Old contents in both sections; the gap below the unit costs nothing.
  board->PokeBlock(0x10000, Bytes(0x200, 0x5A));
  PokeImage(0xFFF0, Count(0x20, 0x40));
  PokeImage(0x100FC, Count(8, 0x80));
  SetList({{0x100FC, 0x10103}, {0xFFF0, 0x10003}});  // unsorted
  ASSERT_EQ(commands::FlashIProgram(), 0);

  EXPECT_EQ(Erases(), (std::vector<std::uint16_t>{0, 1}));
  EXPECT_EQ(Bursts(), (std::vector<std::uint32_t>{0x10000, 0x100FC, 0x10100}));
  EXPECT_EQ(board->PeekBlock(0x10000, 4), Count(4, 0x50));
  EXPECT_EQ(board->PeekBlock(0x10004, 0xF8), Bytes(0xF8, 0xFF));  // erased, not selected
  EXPECT_EQ(board->PeekBlock(0x100FC, 8), Count(8, 0x80));
  EXPECT_EQ(board->PeekBlock(0x10104, 0xFC), Bytes(0xFC, 0xFF));
  EXPECT_EQ(LinesStartingWith("*Program: Erasing sector "),
            (std::vector<std::string>{"*Program: Erasing sector 0", "*Program: Erasing sector 1"}));
  EXPECT_EQ(Lines().back(), "*Program:12 bytes successfully programmed");
  // Sorted and merged, and the range clipboard holds the sorted list.
  EXPECT_EQ(List(), (Ranges{{0xFFF0, 0x10003}, {0x100FC, 0x10103}}));
  EXPECT_EQ(SavedList(), List());
}

TEST_F(FlashProgramTest, SectionEnteredAgainIsNotErasedAgain) {
  // Section 0 lies on both sides of section 1.
  settings::TMemUnit& u = settings::MemUnits[0];
  u.Section[0].RegionCount = 2;
  u.Section[0].Region[0] = {0x10000, 0x100, 0, 0, "", 0, 0};
  u.Section[0].Region[1] = {0x10200, 0x100, 0, 0, "", 0, 0};
  u.Section[1].RegionCount = 1;
  u.Section[1].Region[0] = {0x10100, 0x100, 0, 0, "", 0, 0};
  targetsim::FlashDevice dev = model->Device(0);
  dev.sectors = {{{{0x10000, 0x100}, {0x10200, 0x100}}, false, {}}, {{{0x10100, 0x100}}, false, {}}};
  model->SetDevice(0, dev);
  board->PokeBlock(0x10000, Bytes(0x300, 0x5A));

  PokeImage(0x100FC, Count(0x108, 0));
  SetList({{0x100FC, 0x10203}});
  ASSERT_EQ(commands::FlashIProgram(), 0);
  EXPECT_EQ(Erases(), (std::vector<std::uint16_t>{0, 1}));
  EXPECT_EQ(board->PeekBlock(0x100FC, 0x108), Count(0x108, 0));
  EXPECT_EQ(board->PeekBlock(0x10204, 0xFC), Bytes(0xFC, 0xFF));
  EXPECT_EQ(Lines().back(), "*Program:264 bytes successfully programmed");
}

TEST_F(FlashProgramTest, BurstReachingIntoTheNextSectionErasesItFirst) {
  // The sections meet at 10102, inside the burst at 10100.
  UnitSpec odd = kUnitA;
  odd.sections = {{0x10000, 0x102}, {0x10102, 0xFE}};
  settings::MemUnits[0] = MakeUnit(odd);
  model->SetDevice(0, DeviceFor(odd, kEntryA));
  struct Case {
    std::int32_t selEnd;
    std::vector<std::uint16_t> erases;
    Bytes tail;  // 10102 to 10105 afterwards
    std::string summary;
  };
  const std::vector<Case> cases{
      // Selected bytes on both sides of the boundary: section 1 is erased
      // before the shared burst, not after it.
      {0x10105, {0, 1}, {0x84, 0x85, 0x86, 0x87}, "*Program:12 bytes successfully programmed"},
      // The shared burst only fills section 1 with blank: its old data stays.
      {0x10101, {0}, {0xFF, 0xFF, 0x5A, 0x5A}, "*Program:8 bytes successfully programmed"},
  };
  PokeImage(0x100FE, Count(8, 0x80));
  for (const auto& c : cases) {
    // Old data everywhere except the two cells of section 1 in the shared burst.
    board->PokeBlock(0x10000, Bytes(0x200, 0x5A));
    board->PokeBlock(0x10102, Bytes(2, 0xFF));
    model->ClearCalls();
    frontend::ClearTerminal();
    SetList({{0x100FE, c.selEnd}});
    ASSERT_EQ(commands::FlashIProgram(), 0);
    EXPECT_EQ(Erases(), c.erases);
    const std::size_t selected = static_cast<std::size_t>(c.selEnd - 0x100FE + 1);
    EXPECT_EQ(board->PeekBlock(0x100FE, selected), Count(selected, 0x80));
    EXPECT_EQ(board->PeekBlock(0x100FC, 2), Bytes(2, 0xFF));  // erased, not selected
    EXPECT_EQ(board->PeekBlock(0x10102, 4), c.tail);
    std::vector<std::string> erasing;
    for (std::uint16_t s : c.erases) erasing.push_back("*Program: Erasing sector " + std::to_string(s));
    EXPECT_EQ(LinesStartingWith("*Program: Erasing sector "), erasing);
    EXPECT_TRUE(LinesStartingWith("*ERROR").empty());
    EXPECT_EQ(Lines().back(), c.summary);
  }
}

TEST_F(FlashProgramTest, TwoUnitsEachWithItsDriver) {
  board->PokeBlock(0x10000, Bytes(0x10, 0x5A));
  PokeImage(0x1000E, {0x11, 0x22});
  PokeImage(0x20001, {0x33, 0x44});
  SetList({{0x1000E, 0x1000F}, {0x20001, 0x20002}});
  ASSERT_EQ(commands::FlashIProgram(), 0);

  EXPECT_EQ(LinesStartingWith("*Program: loading driver "),
            (std::vector<std::string>{"*Program: loading driver DRIVERS\\FLASHA.HEX",
                                      "*Program: loading driver DRIVERS\\FLASHB.HEX"}));
  // Only the unit with "ERASE" is erased.
  EXPECT_EQ(Erases(), (std::vector<std::uint16_t>{0}));
  const auto calls = CallsOf(FlashFunction::Program);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].entry, kEntryA);
  EXPECT_EQ(calls[1].entry, kEntryB);
  EXPECT_EQ(calls[1].regs[1], 2);  // B's burst size
  EXPECT_EQ(board->PeekBlock(0x1000C, 4), (Bytes{0xFF, 0xFF, 0x11, 0x22}));
  EXPECT_EQ(board->PeekBlock(0x20000, 4), (Bytes{0x00, 0x33, 0x44, 0x00}));
  EXPECT_EQ(Lines().back(), "*Program:8 bytes successfully programmed");
  EXPECT_EQ(settings::MemUnits[1].DriverLoaded, -1);
  EXPECT_EQ(settings::MemUnits[0].DriverLoaded, 0);
  EXPECT_EQ(List(), (Ranges{{0x1000E, 0x1000F}, {0x20001, 0x20002}}));
  EXPECT_EQ(host.Count("GotoPage 4096"), 3);  // after each load, and at the end
}

// Where two units meet, each burst goes to the driver of the unit that holds
// its bytes, cut at that unit's ends, whichever unit has the larger burst;
// each unit's section is erased before its first burst, and every byte is
// programmed once (the model refuses a burst over cells already programmed,
// and one that reaches outside the unit whose driver gets it).
TEST_F(FlashProgramTest, BurstsStayInTheUnitThatHoldsTheirBytes) {
  struct Burst {
    std::uint32_t entry;
    std::uint32_t dest;
    std::uint16_t length;
    bool operator==(const Burst&) const = default;
  };
  struct Case {
    std::int16_t burstA, burstB;
    std::vector<Burst> bursts;
  };
  const std::vector<Case> cases{
      {0x10, 8, {{kEntryA, 0x10000, 8}, {kEntryB, 0x10008, 8}, {kEntryB, 0x10010, 8}, {kEntryB, 0x10018, 8}}},
      {8, 0x10, {{kEntryA, 0x10000, 8}, {kEntryB, 0x10008, 8}, {kEntryB, 0x10010, 0x10}}},
  };
  // B's driver file ends with a blank line, as editors leave it.
  folder.Write("DRIVERS/FLASHB.HEX", HexText({{kEntryB, Bytes(8, 0xB6)}}) + "\r\n");
  PokeImage(0x10000, Count(0x20, 0x40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.burstA);
    UnitSpec a{"UNITA", 0xFF, c.burstA, {{0x10000, 0x8}}, "DRIVERS\\FLASHA.HEX", {"PROGRAM", "ERASE"}};
    UnitSpec b{"UNITB", 0xFF, c.burstB, {{0x10008, 0x18}}, "DRIVERS\\FLASHB.HEX", {"PROGRAM", "ERASE"}};
    model.reset();
    Setup({a, b}, {kEntryA, kEntryB});
    board->PokeBlock(0x10000, Bytes(0x20, 0x5A));  // old contents, for the erase to clear
    frontend::ClearTerminal();
    SetList({{0x10000, 0x1001F}});
    ASSERT_EQ(commands::FlashIProgram(), 0) << Lines().back();

    std::vector<Burst> bursts;
    std::vector<std::string> order;  // erases and bursts, by unit
    for (const auto& call : model->Calls()) {
      const std::string unit = call.entry == kEntryA ? "A" : "B";
      if (call.regs[0] == static_cast<std::uint16_t>(FlashFunction::Erase)) order.push_back("erase " + unit);
      if (call.regs[0] != static_cast<std::uint16_t>(FlashFunction::Program)) continue;
      order.push_back("program " + unit);
      bursts.push_back({call.entry, (std::uint32_t(call.regs[6]) << 16) | call.regs[5], call.regs[1]});
      EXPECT_EQ(call.result, targetsim::kFlashOk);
    }
    EXPECT_EQ(bursts, c.bursts);
    EXPECT_EQ(order[0], "erase A");
    EXPECT_EQ(order[1], "program A");
    EXPECT_EQ(order[2], "erase B");
    EXPECT_EQ(std::count(order.begin(), order.end(), "erase B"), 1);
    EXPECT_EQ(board->PeekBlock(0x10000, 0x20), Count(0x20, 0x40));
    EXPECT_EQ(Lines().back(), "*Program:32 bytes successfully programmed");
  }
}

TEST_F(FlashProgramTest, ProgressLineEvery1024Bytes) {
  UnitSpec big = kUnitA;
  big.burst = 0x100;
  big.sections = {{0x10000, 0x400}, {0x10400, 0x400}};
  settings::MemUnits[0] = MakeUnit(big);
  model->SetDevice(0, DeviceFor(big, kEntryA));
  board->PokeBlock(0x10000, Bytes(0x800, 0xFF));
  PokeImage(0x10000, Count(0x800, 0));
  SetList({{0x10000, 0x107FF}});
  ASSERT_EQ(commands::FlashProgram(), 0);
  EXPECT_EQ(LinesStartingWith("*Program: ") ,
            (std::vector<std::string>{"*Program: loading driver DRIVERS\\FLASHA.HEX", "*Program: 1024 bytes programmed ",
                                      "*Program: 2048 bytes programmed "}));
  EXPECT_EQ(Lines().back(), "*Program:2048 bytes successfully programmed");
  EXPECT_EQ(board->PeekBlock(0x10000, 0x800), Count(0x800, 0));
}

TEST_F(FlashProgramTest, FailingBurstStopsTheWalk) {
  // Section 1 still holds old data: programming there fails in the driver.
  board->PokeBlock(0x10100, Bytes(4, 0x5A));
  PokeImage(0x100F8, Count(0x10, 0x20));
  SetList({{0x100F8, 0x10107}, {0x20000, 0x20001}});
  EXPECT_EQ(commands::FlashProgram(), -1);

  EXPECT_EQ(Bursts(), (std::vector<std::uint32_t>{0x100F8, 0x100FC, 0x10100}));
  EXPECT_EQ(CallsOf(FlashFunction::Program).back().result, targetsim::kFlashNotBlank);
  EXPECT_EQ(board->PeekBlock(0x100F8, 8), Count(8, 0x20));  // bursts before the failure stay
  EXPECT_EQ(board->PeekBlock(0x10100, 4), Bytes(4, 0x5A));
  EXPECT_EQ(Lines().back(), "*ERROR: Program not successful");
  EXPECT_TRUE(LinesStartingWith("*Program:8").empty());
  EXPECT_EQ(settings::MemUnits[1].DriverLoaded, 0);  // the walk never reached unit B
  EXPECT_EQ(List(), (Ranges{{0x100F8, 0x10107}, {0x20000, 0x20001}}));
  ExpectPointerRestored();
  EXPECT_EQ(host.Count("GotoPage"), 1);  // after the driver load only: the view is not redrawn
}

TEST_F(FlashProgramTest, UnreadableResultIsAFailedBurst) {
  settings::SfrCount = 1;  // only "CP" gone; "SP" stays at index 1 unused
  settings::SfrTable[0] = settings::SfrTable[1];
  PokeImage(0x10000, {1, 2, 3, 4});
  SetList({{0x10000, 0x10003}});
  EXPECT_EQ(commands::FlashProgram(), -1);
  EXPECT_EQ(Lines().back(), "*ERROR: Program not successful");
  EXPECT_EQ(Bursts().size(), 1u);
}

TEST_F(FlashProgramTest, FailingDriverDownload) {
  targetsim::Fault fault;
  fault.command = settings::C_WRITE_BLOCK;
  fault.slot = targetsim::Slot::Ack2;
  board->InjectFault(fault);
  SetList({{0x10010, 0x10013}, {0x10000, 0x10003}});
  EXPECT_EQ(commands::FlashIProgram(), -2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Program: loading driver DRIVERS\\FLASHA.HEX",
                                               "*ERROR: download not successful"}));
  EXPECT_TRUE(model->Calls().empty());
  EXPECT_EQ(List(), (Ranges{{0x10000, 0x10003}, {0x10010, 0x10013}}));
  ExpectPointerRestored();
}

TEST_F(FlashProgramTest, FailingEraseStopsBeforeTheSection) {
  ASSERT_EQ(settings::MemUnits[0].DriverLoaded, 0);
  targetsim::Fault fault;
  fault.command = settings::C_CALL;
  fault.slot = targetsim::Slot::Ack2;
  board->InjectFault(fault);  // the first call is the erase
  SetList({{0x10000, 0x10003}});
  EXPECT_EQ(commands::FlashIProgram(), -1);
  EXPECT_EQ(Lines().back(), "*ERROR: Erase not successful");
  EXPECT_TRUE(Bursts().empty());
  EXPECT_EQ(List(), (Ranges{{0x10000, 0x10003}}));
}

TEST_F(FlashProgramTest, NothingToProgram) {
  for (const Ranges& list : {Ranges{}, Ranges{{0x0, 0x1F}, {0x30000, 0x3000F}}}) {
    frontend::ClearTerminal();
    host.calls.clear();
    SetList(list);
    ASSERT_EQ(commands::FlashIProgram(), 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"*Program:0 bytes successfully programmed"});
    EXPECT_EQ(host.Count("GotoPage 0"), 1);
    EXPECT_EQ(Frames(), 0);
  }
}

TEST_F(FlashProgramTest, UnusableBurstSizeIsRefused) {
  settings::MemUnits[0].Burstsize = 0;
  SetList({{0x10000, 0x10003}});
  EXPECT_EQ(commands::FlashProgram(), -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: Burstsize of IFLASH must be 1 or more"});
  EXPECT_EQ(Frames(), 0);
  ExpectPointerRestored();
}

TEST_F(FlashProgramTest, NotConnectedLeavesTheListAlone) {
  settings::TargetState = 0;
  SetList({{0x10010, 0x10013}, {0x10000, 0x10003}});
  EXPECT_EQ(commands::FlashProgram(), -100);
  EXPECT_EQ(commands::FlashIProgram(), -100);
  EXPECT_EQ(Lines(), std::vector<std::string>(2, "*ERROR: Not Connected to Target"));
  EXPECT_EQ(List(), (Ranges{{0x10010, 0x10013}, {0x10000, 0x10003}}));
  EXPECT_EQ(memory::SavedSelCount, 0);
  EXPECT_EQ(host.Count("SetHourglass"), 0);
  EXPECT_EQ(Frames(), 0);
}

}  // namespace
}  // namespace flashtest
