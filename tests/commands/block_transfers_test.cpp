// Download, upload and compare against the simulated board: the block cut,
// progress lines, failing blocks and the compare report file.
#include "commands/block_transfers.h"

#include <filesystem>

#include "line_fixture.h"
#include "memory/text_helpers.h"

namespace {

using namespace commandtest;
using targetsim::Action;
using targetsim::Slot;

// Runs download, upload and compare against a simulated board that SetUp starts with its monitor
// already running. A test loads bytes into the memory image, writes the ranges into the selection
// list and calls a command, which takes its work from that shared list and image. The result is
// then checked from several sides: the frames on the wire, the board's memory, the terminal lines,
// the host calls, and the Valid and Defined flags of the image. Frames are read from the board's
// trace, so a test that counts them in several passes must clear the trace in between.
class Transfers : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    StartBoard(MonitorConfig());
  }
  // Image bytes at addr, Defined.
  static void Fill(std::int32_t addr, const Bytes& data) {
    Poke(addr, data);
    // Poke stores the bytes without making them Defined, so the flag is set here byte by byte. The
    // failed compare test relies on this difference.
    for (std::size_t i = 0; i < data.size(); ++i) memory::SetMemDefined(addr + static_cast<std::int32_t>(i), true);
  }
  // The block lengths of the frames of one kind that went out.
  std::vector<std::int32_t> Blocks(std::uint8_t code) const {
    std::vector<std::int32_t> out;
    // Counts are kept in sending order, so a test can check the exact cut: 0x84 selects the
    // download frames, 0x85 the upload reads.
    for (const SentFrame& f : MainFrames(FromPc()))
      if (f.code == code) out.push_back(f.count);
    return out;
  }
};

TEST_F(Transfers, RangesAreCutIntoBlocksOf1024WithALongLastBlock) {
  struct Case {
    std::int32_t length;
    std::vector<std::int32_t> blocks;
  };
  // A rest of one byte is joined to the block before it: 1025 goes out as one block and 2049 as
  // 1024 + 1025. A rest of two bytes gets its own block, so 1026 is 1024 + 2.
  const Case cases[] = {{1, {1}},           {1024, {1024}},       {1025, {1025}},
                        {1026, {1024, 2}},  {2048, {1024, 1024}}, {2049, {1024, 1025}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    board->ClearTrace();
    // The seed is the low byte of the length (1025 gives 1, 1026 gives 2), so neighbouring cases
    // use different seeds at the same address.
    const Bytes data = Pattern(static_cast<std::size_t>(c.length), static_cast<std::uint8_t>(c.length));
    Fill(0x20000, data);
    // Range ends are inclusive, hence the - 1: length 1 is the range 0x20000 to 0x20000.
    SetList({{0x20000, 0x20000 + c.length - 1}});
    ASSERT_EQ(commands::DoDownload(), 0) << Joined();
    EXPECT_EQ(Blocks(0x84), c.blocks);
    EXPECT_EQ(board->PeekBlock(0x20000, data.size()), data);

    // The same cut on the way back.
    board->ClearTrace();
    // With the image emptied, the bytes compared below can only have come from the board. The
    // selection list survives this and is used again by the upload.
    memory::InitMemory();
    ASSERT_EQ(commands::DoUpload(), 0);
    EXPECT_EQ(Blocks(0x85), c.blocks);
    EXPECT_EQ(Peek(0x20000, data.size()), data);
    // The last address belongs to the last block, so this also covers the extra byte of a
    // 1025-byte block.
    EXPECT_TRUE(memory::IsMemValid(0x20000 + c.length - 1));
    EXPECT_TRUE(memory::IsMemDefined(0x20000));
  }
}

TEST_F(Transfers, ProgressLinesRunOnAcrossRanges) {
  Fill(0x100, Pattern(16, 1));
  Fill(0x300, Pattern(16, 2));
  SetList({{0x300, 0x30F}, {0x100, 0x10F}, {0x500, 0x4FF}});  // list order; the last range is empty
  EXPECT_EQ(commands::DoDownload(), 0);
  // The count is a running total over the whole list, 16 and then 16 + 16 = 32. The empty range,
  // whose end lies one below its start, adds neither a line nor a frame.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Download:  16 bytes ", "*Download:  32 bytes "}));
  const auto frames = MainFrames(FromPc());
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].addr, 0x300);
  EXPECT_EQ(frames[1].addr, 0x100);
  // The whole list is compared, so one refresh for both ranges, between the two hourglass calls,
  // is part of the check.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"SetHourglass 1", "RefreshMemory", "SetHourglass 0"}));

  frontend::ClearTerminal();
  EXPECT_EQ(commands::DoUpload(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Upload:  16 bytes ", "*Upload:  32 bytes "}));
}

TEST_F(Transfers, EmptySelectionTransfersNothing) {
  // The fixture leaves SelCount at 0. An empty list counts as success, and the compare still
  // prints its summary.
  EXPECT_EQ(commands::DoDownload(), 0);
  EXPECT_EQ(commands::DoUpload(), 0);
  EXPECT_EQ(commands::DoCompare(""), 0);
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(Lines(), std::vector<std::string>{"*Comparison:  0 of  0 bytes not corresponding"});
  // One refresh for each of the three commands, even though no byte was moved.
  EXPECT_EQ(host.Count("RefreshMemory"), 3);

  const std::string report = folder.path() + "/empty.txt";
  EXPECT_EQ(commands::DoCompare(report), 0);
  // The file form differs from the terminal line: no leading star, one space after the colon
  // instead of two, and a CR LF ending.
  EXPECT_EQ(folder.Read("empty.txt"), "Comparison: 0 of  0 bytes not corresponding\r\n");
}

TEST_F(Transfers, NotConnectedTransfersNothing) {
  // The board itself still runs and would answer, so the -100 comes from the state alone, before a
  // frame is sent or the report file is created.
  settings::TargetState = 0;
  SetList({{0x100, 0x10F}});
  const std::string report = folder.path() + "/never.txt";
  EXPECT_EQ(commands::DoDownload(), -100);
  EXPECT_EQ(commands::DoUpload(), -100);
  EXPECT_EQ(commands::DoCompare(report), -100);
  EXPECT_EQ(Lines(), std::vector<std::string>(3, "*ERROR: Not Connected to Target"));
  EXPECT_EQ(host.Count("RefreshStatus"), 3);
  EXPECT_EQ(host.Count("SetHourglass 0"), 3);
  EXPECT_TRUE(FromPc().empty());
  EXPECT_FALSE(std::filesystem::exists(report));
}

TEST_F(Transfers, FailingSecondDownloadBlockStopsThere) {
  Fill(0x1000, Pattern(3000, 9));
  SetList({{0x1000, 0x1000 + 2999}, {0x8000, 0x800F}});
  // skip=1 lets the first block through, so the wrong second acknowledge hits block two of 1024 +
  // 1024 + 952.
  board->InjectFault(FrameFault(0x84, Slot::Ack2, Action::Replace, 0x55, /*skip=*/1));
  EXPECT_EQ(commands::DoDownload(), -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Download:  1024 bytes ", "*ERROR: download not successful"}));
  // The remaining 952 bytes and the range at 0x8000 are not sent after the failure.
  EXPECT_EQ(Blocks(0x84), (std::vector<std::int32_t>{1024, 1024}));
  // A failed download block leaves the target connected, unlike the failed upload in the next
  // test.
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(host.Count("RefreshMemory"), 0);
  EXPECT_EQ(host.calls.back(), "SetHourglass 0");
  // Valid is set block by block: 0x1000 lies in the acknowledged block, 0x1400 is the first byte
  // of the failed one.
  EXPECT_TRUE(memory::IsMemValid(0x1000));
  EXPECT_FALSE(memory::IsMemValid(0x1000 + 1024));
}

TEST_F(Transfers, FailingUploadDropsTheConnection) {
  SetList({{0x100, 0x10F}});
  board->SetSilent(true);
  EXPECT_EQ(commands::DoUpload(), -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: no data received"});
  // A board that does not answer a read counts as lost, so the state falls to 0 and the status
  // display is refreshed.
  EXPECT_EQ(settings::TargetState, 0);
  EXPECT_EQ(host.Count("RefreshStatus"), 1);
  EXPECT_EQ(host.calls.back(), "SetHourglass 0");
}

// A byte lost on the line makes the closing acknowledge look like the
// block's last byte: that block keeps the image's own bytes, and a later
// download sends the user's data, not what the failed read brought.
TEST_F(Transfers, FailedUploadBlockKeepsTheImageForTheNextDownload) {
  const Bytes data = Pattern(48, 0x31);
  Fill(0x600, data);  // 600..62F from a file; 630..63F never defined
  // The board holds other bytes than the image, so data from the failed read would show up in the
  // Peek below.
  board->PokeBlock(0x600, Pattern(64, 0x90));
  SetList({{0x600, 0x63F}});
  board->InjectFault(FrameFault(0x85, Slot::Payload, Action::Omit));
  EXPECT_EQ(commands::DoUpload(), -1);
  EXPECT_EQ(Peek(0x600, 48), data);
  // Defined stays as it was before the read, on both sides of the border at 0x630, while no byte
  // checked in the block is Valid.
  EXPECT_TRUE(memory::IsMemDefined(0x62F));
  EXPECT_FALSE(memory::IsMemDefined(0x630));
  EXPECT_FALSE(memory::IsMemDefined(0x63F));
  EXPECT_FALSE(memory::IsMemValid(0x600));
  EXPECT_FALSE(memory::IsMemValid(0x63F));

  settings::TargetState = 1;  // connected again
  // The list now covers just the 48 loaded bytes, 0x600 to 0x62F, leaving out the undefined tail.
  SetList({{0x600, 0x62F}});
  ASSERT_EQ(commands::DoDownload(), 0) << Joined();
  EXPECT_EQ(board->PeekBlock(0x600, 48), data);
}

TEST_F(Transfers, RefusedWhileAnotherExchangeHoldsTheLink) {
  SetList({{0x100, 0x10F}});
  const std::string report = folder.path() + "/busy.txt";
  {
    // The link is held for as long as this object lives, so the three commands must run inside the
    // braces.
    OtherExchangeWaiting other;
    EXPECT_EQ(commands::DoDownload(), -1);
    EXPECT_EQ(commands::DoUpload(), -1);
    EXPECT_EQ(commands::DoCompare(report), -1);
    // The refused commands must leave the receive threshold alone, since the waiting exchange
    // still depends on it.
    EXPECT_EQ(targetlink::ReceiveThreshold(), 0);
  }
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*ERROR: download not successful", "*ERROR: no data received",
                                               "*ERROR: no data received while comparing"}));
  EXPECT_EQ(settings::TargetState, 1);  // the monitor still runs the other exchange
  // The link is checked before the report file is opened, so a refused compare leaves no file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(report));
  EXPECT_TRUE(FromPc().empty());
}

TEST_F(Transfers, CompareReportsDifferencesAndKeepsTheExpectedBytes) {
  const Bytes data = Pattern(16, 0x40);
  Fill(0x700, data);
  board->PokeBlock(0x700, data);
  // Two bytes are changed, one inside the block and one at its very end, so a loop that stops one
  // short would report 1 instead of 2.
  board->Poke(0x702, 0x99);
  board->Poke(0x70F, 0x00);
  SetList({{0x700, 0x70F}});
  EXPECT_EQ(commands::DoCompare(""), 2);
  // Differences are listed before the progress line, which follows once the block has been
  // compared.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "*Comparison at address 000702 expected: " + memory::HexStr(data[2], 2) + " found: 99",
                         "*Comparison at address 00070F expected: " + memory::HexStr(data[15], 2) + " found: 00",
                         "*Compare:  16 bytes ",
                         "*Comparison:  2 of  16 bytes not corresponding",
                     }));
  // Compare reads the board but leaves the expected bytes in the image; a difference shows there
  // only as a cleared Valid flag.
  EXPECT_EQ(Peek(0x700, 16), data);
  EXPECT_FALSE(memory::IsMemValid(0x702));
  EXPECT_FALSE(memory::IsMemValid(0x70F));
  EXPECT_TRUE(memory::IsMemValid(0x701));
  EXPECT_TRUE(memory::IsMemValid(0x703));

  // The same into a report file: the progress line stays in the terminal.
  frontend::ClearTerminal();
  const std::string report = folder.path() + "/report.txt";
  EXPECT_EQ(commands::DoCompare(report), 2);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*Compare:  16 bytes "});
  EXPECT_EQ(folder.Read("report.txt"),
            "Comparison at address 000702 expected: " + memory::HexStr(data[2], 2) + " found: 99\r\n" +
                "Comparison at address 00070F expected: " + memory::HexStr(data[15], 2) + " found: 00\r\n" +
                "Comparison: 2 of  16 bytes not corresponding\r\n");

  // All equal: 0, and every byte Valid.
  board->PokeBlock(0x700, data);
  frontend::ClearTerminal();
  EXPECT_EQ(commands::DoCompare(""), 0);
  EXPECT_EQ(Lines().back(), "*Comparison:  0 of  16 bytes not corresponding");
  EXPECT_TRUE(memory::IsMemValid(0x702));
}

TEST_F(Transfers, CompareReportThatCannotBeWrittenIsAFailure) {
  // This Linux device can be opened but fails each write for lack of space, so the error arises
  // after the file was opened successfully.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  Fill(0x700, Pattern(16, 0x40));
  board->PokeBlock(0x700, Pattern(16, 0x41));
  SetList({{0x700, 0x70F}});
  // The result is -1 and not a difference count, because a count would suggest a complete report.
  EXPECT_EQ(commands::DoCompare("/dev/full"), -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Compare:  16 bytes ",
                                               "*ERROR: compare report file /dev/full can not be written"}));
  EXPECT_EQ(Peek(0x700, 16), Pattern(16, 0x40));  // the reference stays
}

TEST_F(Transfers, FailedCompareBlockKeepsTheReference) {
  struct Case {
    const char* what;
    targetsim::Fault fault;
  };
  // The data arrives but the read fails: its checksum is wrong, or the first
  // acknowledge was (the read then keeps what it stored: the compare puts
  // the reference back).
  const Case cases[] = {
      {"checksum", FrameFault(0x33, Slot::Payload, Action::Replace, 0x5A)},
      {"first acknowledge", FrameFault(0x85, Slot::Ack1, Action::Replace, 0x55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves bytes and flags behind, so image, terminal and host calls are reset
    // for each pass.
    memory::InitMemory();
    frontend::ClearTerminal();
    host.calls.clear();
    const Bytes data = Pattern(32, 0x11);
    Poke(0x900, data);
    // All 32 bytes have values, but only 0x900 to 0x90F are Defined. The compare must give back
    // both the bytes and this split.
    Fill(0x900, Bytes(data.begin(), data.begin() + 16));  // only the first half was loaded
    board->PokeBlock(0x900, Pattern(32, 0x77));
    SetList({{0x900, 0x91F}});
    board->InjectFault(c.fault);
    const std::string report = folder.path() + "/partial.txt";
    EXPECT_EQ(commands::DoCompare(report), -1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: no data received while comparing"});
    EXPECT_EQ(Peek(0x900, 32), data);
    EXPECT_TRUE(memory::IsMemDefined(0x90F));
    EXPECT_FALSE(memory::IsMemDefined(0x910));
    EXPECT_FALSE(memory::IsMemDefined(0x91F));
    EXPECT_FALSE(memory::IsMemValid(0x900));
    EXPECT_FALSE(memory::IsMemValid(0x91F));
    EXPECT_EQ(folder.Read("partial.txt"), "");  // no summary line
    EXPECT_EQ(host.calls.back(), "SetHourglass 0");
    board->ClearFaults();
  }
}

TEST_F(Transfers, ReportFileThatCannotBeCreatedTransfersNothing) {
  SetList({{0x100, 0x10F}});
  EXPECT_EQ(commands::DoCompare(folder.path() + "/no/such/folder/r.txt"), -1);
  ASSERT_EQ(Lines().size() >= 1, true);
  // rfind with position 0 works as a starts-with test, so the rest of the message is left open.
  EXPECT_EQ(Joined().rfind("*ERROR: ", 0), 0u);
  EXPECT_TRUE(FromPc().empty());
}

TEST_F(Transfers, DifferenceCountIsCappedAt32767) {
  const std::int32_t n = 40000;
  Fill(0x30000, Bytes(static_cast<std::size_t>(n), 0x01));  // the board holds zeros there
  SetList({{0x30000, 0x30000 + n - 1}});
  const std::string report = folder.path() + "/many.txt";
  // The result stops at 32767, the largest signed 16-bit value, while the summary in the report
  // keeps the true count of 40000.
  EXPECT_EQ(commands::DoCompare(report), 32767);
  const std::string text = folder.Read("many.txt");
  EXPECT_NE(text.find("Comparison: 40000 of  40000 bytes not corresponding\r\n"), std::string::npos);
}

}  // namespace
