// The single flash operations against the simulated board: driver loading,
// the register convention of each call, the password buffer, the result and
// failure lines, the selection list around each operation.
#include <array>
#include <functional>

#include "commands/flash_ops.h"
#include "flash_fixture.h"
#include "settings/mem_units.h"
#include "tools/targetsim/flash_units.h"

namespace flashtest {
namespace {

using targetsim::FlashFunction;

const UnitSpec kUnitA{"IFLASH", 0xFF, 4, {{0x10000, 0x100}, {0x10100, 0x100}, {0x10200, 0x100}, {0x10300, 0x100}},
                      "DRIVERS\\FLASHA.HEX", {"ERASE", "PROGRAM", "LOCK", "UNLOCK", "STATUS"}};
const UnitSpec kUnitB{"XFLASH", 0x00, 2, {{0x20000, 0x80}}, "DRIVERS\\FLASHB.HEX", {"ERASE"}};

class FlashOpsTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    Setup({kUnitA, kUnitB}, {kEntryA, kEntryB});
    SetList({{0x500, 0x50F}, {0x100, 0x1FF}});  // unsorted, as the memory view may leave it
  }
  const Ranges userList{{0x500, 0x50F}, {0x100, 0x1FF}};
};

TEST_F(FlashOpsTest, FirstEraseLoadsTheDriverOnceAndErasesTheSector) {
  board->PokeBlock(0x10300, Bytes(0x100, 0x12));
  ASSERT_EQ(commands::FlashErase(0, 3), 0);

  const auto lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "*Erase: loading driver DRIVERS\\FLASHA.HEX");
  EXPECT_EQ(LinesStartingWith("*Download: ").size(), 1u);
  EXPECT_EQ(lines.back(), "*Erase: Sector 3 in IFLASH successfully erased");
  EXPECT_TRUE(model->SectorBlank(0, 3));
  EXPECT_EQ(board->PeekBlock(kEntryA, 24), Bytes(24, 0xA5));  // the driver is in target RAM
  EXPECT_TRUE(memory::IsMemValid(kEntryA) && memory::IsMemDefined(kEntryA));
  EXPECT_EQ(settings::MemUnits[0].DriverLoaded, -1);
  EXPECT_EQ(settings::MemUnits[0].DriverAddress, static_cast<std::int32_t>(kEntryA));

  const auto erases = CallsOf(FlashFunction::Erase);
  ASSERT_EQ(erases.size(), 1u);
  EXPECT_EQ(erases[0].entry, kEntryA);
  EXPECT_EQ(erases[0].regs, (targetsim::Registers{1, 0, 0, 0, 0, 0, 3, 0}));
  EXPECT_EQ(List(), userList);
  EXPECT_EQ(SavedList(), userList);  // the range clipboard holds the list as it stood
  ExpectPointerRestored();

  // The driver stays: a second erase sends the call frame and nothing else.
  frontend::ClearTerminal();
  const int frames = Frames();
  board->PokeBlock(0x10000, Bytes(4, 0x00));
  ASSERT_EQ(commands::FlashErase(0, 0), 0);
  EXPECT_EQ(Frames() - frames, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Erase: Sector 0 in IFLASH successfully erased"}));
  EXPECT_TRUE(model->SectorBlank(0, 0));
}

// The view is last drawn with the user's selections, not with the driver's
// runs that the driver's download selected for a while.
TEST_F(FlashOpsTest, ViewIsLastDrawnWithTheUserSelections) {
  struct ListHost : testsupport::RecordingHost {
    void RefreshMemory() override { drawn.push_back(List()); }
    std::vector<Ranges> drawn;
  } view;
  ASSERT_EQ(commands::FlashErase(0, 1), 0);
  ASSERT_FALSE(view.drawn.empty());
  EXPECT_EQ(view.drawn.back(), userList);
  ASSERT_EQ(commands::FlashErase(1, 0), 0);  // another unit: its driver is loaded
  EXPECT_EQ(view.drawn.back(), userList);
}

TEST_F(FlashOpsTest, EachChangeOfUnitLoadsItsDriver) {
  ASSERT_EQ(commands::FlashErase(0, 0), 0);
  ASSERT_EQ(commands::FlashErase(1, 0), 0);
  EXPECT_EQ(settings::MemUnits[0].DriverLoaded, 0);
  EXPECT_EQ(settings::MemUnits[1].DriverLoaded, -1);
  ASSERT_EQ(commands::FlashErase(0, 1), 0);
  EXPECT_EQ(LinesStartingWith("*Erase: loading driver ").size(), 3u);
  const auto erases = CallsOf(FlashFunction::Erase);
  ASSERT_EQ(erases.size(), 3u);
  EXPECT_EQ(erases[0].entry, kEntryA);
  EXPECT_EQ(erases[1].entry, kEntryB);
  EXPECT_EQ(erases[2].entry, kEntryA);
  EXPECT_EQ(List(), userList);
}

TEST_F(FlashOpsTest, StatusReadAsFirstOperationLoadsTheDriverWithItsOwnLine) {
  std::int32_t status = -1;
  ASSERT_EQ(commands::FlashReadStatus(0, 0, status), 0);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "*Status: loading driver DRIVERS\\FLASHA.HEX");
  EXPECT_EQ(lines.back(), "*Status: Statusword 0 in IFLASH read");
}

TEST_F(FlashOpsTest, LockUnlockAndStatusWords) {
  const std::array<std::uint8_t, 3> password{0x11, 0x22, 0x33};
  auto device = model->Device(0);
  device.sectors[2].password.assign(password.begin(), password.end());
  model->SetDevice(0, device);
  // What the buffer held before, which the passwords must not replace in the image.
  PokeImage(0xFC80, {0x5A, 0x6B});
  memory::SetMemDefined(0xFC80, true);
  memory::SetMemValid(0xFC81, true);

  ASSERT_EQ(commands::FlashLock(0, 2, password, 3), 0);
  EXPECT_EQ(Lines().front(), "*Lock: loading driver DRIVERS\\FLASHA.HEX");
  EXPECT_EQ(Lines().back(), "*Lock: Sector 2 in IFLASH successfully locked");
  EXPECT_EQ(CallsOf(FlashFunction::Lock).at(0).regs, (targetsim::Registers{0x10, 0, 0, 0, 0, 0, 2, 0}));
  EXPECT_TRUE(model->Device(0).sectors[2].locked);

  std::int32_t status = -1;
  ASSERT_EQ(commands::FlashReadStatus(0, 0, status), 0);
  EXPECT_EQ(status, 0x0004);  // bit 2: sector 2 locked
  EXPECT_EQ(Lines().back(), "*Status: Statusword 0 in IFLASH read");
  EXPECT_EQ(CallsOf(FlashFunction::Status).at(0).regs[6], 0);

  // A wrong password: the driver keeps the sector locked (the call itself completes).
  const std::array<std::uint8_t, 3> wrong{0x11, 0x22, 0x34};
  ASSERT_EQ(commands::FlashUnlock(0, 2, wrong, 3), 0);
  EXPECT_TRUE(model->Device(0).sectors[2].locked);
  ASSERT_EQ(commands::FlashReadStatus(0, 0, status), 0);
  EXPECT_EQ(status, 0x0004);

  ASSERT_EQ(commands::FlashUnlock(0, 2, password, 3), 0);
  EXPECT_EQ(Lines().back(), "*Unlock: Sector 2 in IFLASH successfully unlocked");
  EXPECT_FALSE(model->Device(0).sectors[2].locked);
  const auto unlock = CallsOf(FlashFunction::Unlock).back();
  EXPECT_EQ(unlock.regs, (targetsim::Registers{0x11, 3, 0xFC80, 0x000F, 0, 0, 2, 0}));
  EXPECT_EQ(board->PeekBlock(0xFC80, 3), Bytes(password.begin(), password.end()));
  ASSERT_EQ(commands::FlashReadStatus(0, 0, status), 0);
  EXPECT_EQ(status, 0);

  // The image no longer shows the passwords: data and Defined as before, and
  // not Valid, since target RAM holds the passwords there.
  EXPECT_EQ(memory::GetMemByte(0xFC80), 0x5A);
  EXPECT_EQ(memory::GetMemByte(0xFC81), 0x6B);
  EXPECT_EQ(memory::GetMemByte(0xFC82), 0x00);
  EXPECT_TRUE(memory::IsMemDefined(0xFC80));
  EXPECT_FALSE(memory::IsMemDefined(0xFC81));
  EXPECT_FALSE(memory::IsMemDefined(0xFC82));
  for (std::int32_t a = 0xFC80; a <= 0xFC82; ++a) EXPECT_FALSE(memory::IsMemValid(a)) << a;
  EXPECT_EQ(List(), userList);
  EXPECT_EQ(LinesStartingWith("*Lock: loading driver ").size() + LinesStartingWith("*Unlock: loading").size() +
                LinesStartingWith("*Status: loading").size(),
            1u);
}

TEST_F(FlashOpsTest, ProtectAndUnprotectTheUnit) {
  const std::array<std::uint8_t, 2> password{0xC0, 0xDE};
  auto device = model->Device(0);
  device.protectPassword.assign(password.begin(), password.end());
  model->SetDevice(0, device);

  ASSERT_EQ(commands::FlashProtect(0, password, 2), 0);
  EXPECT_EQ(Lines().back(), "*Protect: IFLASH successfully protected");
  EXPECT_EQ(CallsOf(FlashFunction::Protect).at(0).regs, (targetsim::Registers{0x20, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(model->Device(0).isProtected);
  std::int32_t status = 0;
  ASSERT_EQ(commands::FlashReadStatus(0, 1, status), 0);
  EXPECT_EQ(status, 1);

  // An erase of a protected unit leaves the cells alone.
  board->PokeBlock(0x10000, Bytes(4, 0x00));
  ASSERT_EQ(commands::FlashErase(0, 0), 0);
  EXPECT_FALSE(model->SectorBlank(0, 0));

  const std::array<std::uint8_t, 2> wrong{0xC0, 0xDF};
  ASSERT_EQ(commands::FlashUnprotect(0, wrong, 2), 0);
  EXPECT_TRUE(model->Device(0).isProtected);
  ASSERT_EQ(commands::FlashUnprotect(0, password, 2), 0);
  EXPECT_EQ(Lines().back(), "*Unprotect: IFLASH successfully unprotected");
  EXPECT_FALSE(model->Device(0).isProtected);
  EXPECT_EQ(CallsOf(FlashFunction::Unprotect).back().regs, (targetsim::Registers{0x21, 2, 0xFC80, 0x000F, 0, 0, 0, 0}));
  EXPECT_FALSE(memory::IsMemDefined(0xFC80));
  EXPECT_EQ(List(), userList);
}

TEST_F(FlashOpsTest, BufferAboveTheFirstSegmentGoesAsLowWordAndPage) {
  UnitSpec spec = kUnitA;
  spec.buffer = 0x12345;
  settings::MemUnits[0] = MakeUnit(spec);
  const std::array<std::uint8_t, 1> password{0x77};
  auto device = model->Device(0);
  device.sectors[1].locked = true;
  device.sectors[1].password = {0x77};
  model->SetDevice(0, device);

  ASSERT_EQ(commands::FlashUnlock(0, 1, password, 1), 0);
  EXPECT_EQ(CallsOf(FlashFunction::Unlock).at(0).regs, (targetsim::Registers{0x11, 1, 0x2345, 0x0012, 0, 0, 1, 0}));
  EXPECT_EQ(board->Peek(0x12345), 0x77);
  EXPECT_FALSE(model->Device(0).sectors[1].locked);
}

TEST_F(FlashOpsTest, NotConnectedDoesNothing) {
  settings::TargetState = 0;
  memory::SavedSelCount = 0;
  const std::array<std::uint8_t, 1> password{1};
  std::int32_t status = 1234;
  EXPECT_EQ(commands::FlashErase(0, 0), -100);
  EXPECT_EQ(commands::FlashLock(0, 0, password, 1), -100);
  EXPECT_EQ(commands::FlashUnlock(0, 0, password, 1), -100);
  EXPECT_EQ(commands::FlashProtect(0, password, 1), -100);
  EXPECT_EQ(commands::FlashUnprotect(0, password, 1), -100);
  EXPECT_EQ(commands::FlashReadStatus(0, 0, status), -100);
  EXPECT_EQ(status, 1234);
  EXPECT_EQ(Lines(), std::vector<std::string>(6, "*ERROR: Not Connected to Target"));
  EXPECT_EQ(host.Count("SetHourglass"), 0);
  EXPECT_EQ(List(), userList);
  EXPECT_EQ(memory::SavedSelCount, 0);
  EXPECT_EQ(Frames(), 0);
}

// The closing byte of the next call frame goes wrong.
void FailNextCall(targetsim::Board& board) {
  targetsim::Fault fault;
  fault.command = settings::C_CALL;
  fault.slot = targetsim::Slot::Ack2;
  board.InjectFault(fault);
}

TEST_F(FlashOpsTest, FailedCallPrintsTheFailureLineAndKeepsTheDriver) {
  const std::array<std::uint8_t, 1> password{1};
  struct Case {
    const char* failure;
    std::function<std::int16_t()> run;
  };
  std::int32_t status = 4321;
  const std::vector<Case> cases{
      {"*ERROR: Erase not successful", [] { return commands::FlashErase(0, 1); }},
      {"*ERROR: Lock not successful", [&] { return commands::FlashLock(0, 1, password, 1); }},
      {"*ERROR: Unlock not successful", [&] { return commands::FlashUnlock(0, 1, password, 1); }},
      {"*ERROR: Protect not successful", [&] { return commands::FlashProtect(0, password, 1); }},
      {"*ERROR: Unprotect not successful", [&] { return commands::FlashUnprotect(0, password, 1); }},
      {"*ERROR: Read Status not successful", [&] { return commands::FlashReadStatus(0, 1, status); }},
  };
  ASSERT_EQ(commands::FlashErase(0, 0), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    frontend::ClearTerminal();
    host.calls.clear();
    FailNextCall(*board);
    EXPECT_EQ(c.run(), -1);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.failure});
    EXPECT_EQ(settings::MemUnits[0].DriverLoaded, -1);
    EXPECT_EQ(List(), userList);
    ExpectPointerRestored();
  }
  EXPECT_EQ(status, 4321);
  // No reload afterwards.
  frontend::ClearTerminal();
  ASSERT_EQ(commands::FlashErase(0, 1), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*Erase: Sector 1 in IFLASH successfully erased"});
}

TEST_F(FlashOpsTest, FailedDriverDownloadLeavesNoUnitLoaded) {
  ASSERT_EQ(commands::FlashErase(1, 0), 0);  // unit B's driver is in target RAM
  frontend::ClearTerminal();
  host.calls.clear();
  targetsim::Fault fault;
  fault.command = settings::C_WRITE_BLOCK;
  fault.slot = targetsim::Slot::Ack2;
  board->InjectFault(fault);

  EXPECT_EQ(commands::FlashErase(0, 0), -2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Erase: loading driver DRIVERS\\FLASHA.HEX",
                                               "*ERROR: download not successful"}));
  // Target RAM may hold part of A's driver over B's: neither counts as loaded.
  EXPECT_EQ(settings::MemUnits[0].DriverLoaded, 0);
  EXPECT_EQ(settings::MemUnits[1].DriverLoaded, 0);
  EXPECT_TRUE(CallsOf(FlashFunction::Erase).size() == 1u);  // only B's erase
  EXPECT_EQ(List(), userList);
  ExpectPointerRestored();

  // B's driver is loaded again before its next call.
  frontend::ClearTerminal();
  ASSERT_EQ(commands::FlashErase(1, 0), 0);
  EXPECT_EQ(Lines().front(), "*Erase: loading driver DRIVERS\\FLASHB.HEX");
}

TEST_F(FlashOpsTest, UnusableDriverFileIsAFailedLoadWithoutTraffic) {
  folder.Write("DRIVERS/EMPTY.HEX", HexText({}));
  ASSERT_EQ(commands::FlashErase(1, 0), 0);
  for (const std::string path : {"DRIVERS\\MISSING.HEX", "DRIVERS\\EMPTY.HEX", ""}) {
    SCOPED_TRACE(path);
    settings::MemUnits[0].DriverPath = path;
    frontend::ClearTerminal();
    host.calls.clear();
    const int frames = Frames();
    EXPECT_EQ(commands::FlashErase(0, 0), -2);
    EXPECT_EQ(Frames(), frames);
    EXPECT_EQ(Lines().front(), "*Erase: loading driver " + path);
    ASSERT_GE(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1].rfind("*ERROR: ", 0), 0u);
    EXPECT_EQ(settings::MemUnits[0].DriverLoaded, 0);
    EXPECT_EQ(settings::MemUnits[1].DriverLoaded, -1);  // target RAM untouched
    EXPECT_EQ(List(), userList);
    ExpectPointerRestored();
  }
}

TEST_F(FlashOpsTest, DriverOfSeveralRunsIsCalledAtItsLowestAddress) {
  folder.Write("DRIVERS/TWO.HEX", HexText({{0xF000, Bytes(6, 0x99)}, {kEntryA, Bytes(4, 0x98)}}));
  settings::MemUnits[0].DriverPath = "drivers\\two.hex";  // names are found without regard to case
  ASSERT_EQ(commands::FlashErase(0, 2), 0);
  EXPECT_EQ(Lines().front(), "*Erase: loading driver drivers\\two.hex");
  EXPECT_EQ(board->PeekBlock(0xF000, 6), Bytes(6, 0x99));
  EXPECT_EQ(board->PeekBlock(kEntryA, 4), Bytes(4, 0x98));
  EXPECT_EQ(settings::MemUnits[0].DriverAddress, static_cast<std::int32_t>(kEntryA));
  ASSERT_EQ(CallsOf(FlashFunction::Erase).size(), 1u);

  // A name from the root is used as it stands.
  settings::MemUnits[1].DriverPath = folder.path() + "/DRIVERS/FLASHB.HEX";
  ASSERT_EQ(commands::FlashErase(1, 0), 0);
  EXPECT_EQ(settings::MemUnits[1].DriverAddress, static_cast<std::int32_t>(kEntryB));
}

}  // namespace
}  // namespace flashtest

namespace flashtest {
namespace {

// The board's program plays the flash units of a memory definition file: the
// same file the PC reads gives the board its devices, and the driver calls
// change the cells the way the tests' flash model does.
TEST_F(FlashTest, FlashUnitsOfAMemoryDefinitionFileOnTheBoard) {
  const std::string mem = folder.Write("MEMDEF/SIM.MEM",
                                       "; a flash with two sectors and a RAM without driver\r\n"
                                       "[IFlash]\r\nTYPE=FLASH\r\nBLANK=0XFF\r\nBURSTSIZE=0X0004\r\n"
                                       "SECTION(0).STARTADDRESS(0)=0X010000\r\nSECTION(0).LENGTH(0)=0X000100\r\n"
                                       "SECTION(1).STARTADDRESS(0)=0X010100\r\nSECTION(1).LENGTH(0)=0X000080\r\n"
                                       "SECTION(1).STARTADDRESS(1)=0X010400\r\nSECTION(1).LENGTH(1)=0X000080\r\n"
                                       "DRIVER.PATH=drivers\\flasha.hex\r\n"
                                       "DRIVER.FEATURES=ERASE,PROGRAM,LOCK,UNLOCK,STATUS\r\n"
                                       "[XRAM]\r\nTYPE=XRAM\r\nSECTION(0).STARTADDRESS(0)=0X200000\r\n"
                                       "SECTION(0).LENGTH(0)=0X1000\r\n");
  settings::LoadMemFile(mem);
  ASSERT_EQ(settings::MemUnitCount, 2);
  std::vector<targetsim::FlashUnit> units;
  std::string error;
  ASSERT_TRUE(targetsim::ReadFlashUnits(mem, folder.path(), units, error)) << error;
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].name, "IFLASH");
  EXPECT_EQ(units[0].device.entry, kEntryA);
  EXPECT_EQ(units[0].device.blank, 0xFF);
  ASSERT_EQ(units[0].device.sectors.size(), 2u);
  EXPECT_EQ(units[0].device.sectors[1].ranges.size(), 2u);
  model = std::make_unique<targetsim::FlashModel>(*board, std::vector<targetsim::FlashDevice>{units[0].device});

  board->PokeBlock(0x10400, Bytes(0x80, 0x12));
  ASSERT_EQ(commands::FlashErase(0, 1), 0);
  EXPECT_EQ(board->PeekBlock(0x10400, 0x80), Bytes(0x80, 0xFF));
  const std::array<std::uint8_t, 1> password{0x5A};
  ASSERT_EQ(commands::FlashLock(0, 0, password, 1), 0);
  board->PokeBlock(0x10000, Bytes(4, 0x00));
  (void)commands::FlashErase(0, 0);  // a locked sector keeps its cells
  EXPECT_EQ(model->Calls().back().result, targetsim::kFlashLocked);
  EXPECT_EQ(board->PeekBlock(0x10000, 4), Bytes(4, 0x00));

  // A driver file that is not there is an error, as it is for the PC.
  folder.Write("MEMDEF/BAD.MEM", "[F]\r\nDRIVER.PATH=NONE.HEX\r\n");
  EXPECT_FALSE(targetsim::ReadFlashUnits(folder.path() + "/MEMDEF/BAD.MEM", folder.path(), units, error));
  EXPECT_NE(error.find("NONE.HEX"), std::string::npos) << error;
}

}  // namespace
}  // namespace flashtest

namespace flashtest {
namespace {

// The board reads a memory definition file line by line as the PC does: the
// blanks at the ends of a line are cut, a region key may stand without its
// section or region number (0), and the lines after a "[" without "]" belong
// to no unit.
TEST_F(FlashTest, FlashUnitsAreReadAsThePcReadsThem) {
  const std::string mem = folder.Write("MEMDEF/LOOSE.MEM",
                                       "  [IFlash]\r\n"
                                       "  TYPE=FLASH\r\n"
                                       "BLANK=0XFF \t\r\n"
                                       "SECTION(0).STARTADDRESS=0X010000\r\n"
                                       "SECTION(0).LENGTH=0X000100 \r\n"
                                       "STARTADDRESS(1)=0X010400\r\nLENGTH(1)=0X80\r\n"
                                       "\tDRIVER.PATH=drivers\\flasha.hex  \r\n"
                                       "[BROKEN\r\n"
                                       "DRIVER.PATH=NONE.HEX\r\n"
                                       "SECTION(3).STARTADDRESS(0)=0X020000\r\n");
  settings::LoadMemFile(mem);
  ASSERT_EQ(settings::MemUnitCount, 1);
  const settings::TMemUnit& pc = settings::MemUnits[0];
  ASSERT_EQ(pc.SectionCount, 1);
  ASSERT_EQ(pc.Section[0].RegionCount, 2);

  std::vector<targetsim::FlashUnit> units;
  std::string error;
  ASSERT_TRUE(targetsim::ReadFlashUnits(mem, folder.path(), units, error)) << error;
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].device.entry, kEntryA);
  EXPECT_EQ(units[0].device.blank, pc.Blank);
  ASSERT_EQ(units[0].device.sectors.size(), 1u);
  const auto& ranges = units[0].device.sectors[0].ranges;
  ASSERT_EQ(ranges.size(), 2u);
  for (std::size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(ranges[r].start, static_cast<std::uint32_t>(pc.Section[0].Region[r].StartAddress)) << r;
    EXPECT_EQ(ranges[r].length, static_cast<std::uint32_t>(pc.Section[0].Region[r].Length)) << r;
  }
}

}  // namespace
}  // namespace flashtest
