// The simulated monitor's command frames, jumps, calls and breakpoint hits on
// the wire.
#include <mutex>

#include "sim_port.h"

namespace simtest {
namespace {

using targetsim::Config;
using targetsim::GoMode;
using targetsim::Phase;
using targetsim::Registers;

struct FrameCase {
  const char* name;
  Bytes send;
  Bytes answer;
};

// The cases share one board and depend on their order: each checksum belongs to the block command
// before it, and the odd read sees the high byte of the word written first.
TEST_F(SimTest, EachFrameOnTheWire) {
  StartBoard(MonitorConfig());
  board->PokeBlock(0x00F07E, {0x12, 0x34});
  const FrameCase cases[] = {
      {"word write", {0x82, 0x30, 0xFE, 0x00, 0x34, 0x12}, {0xAA, 0xEA}},
      {"block write", {0x84, 0x00, 0x02, 0x00, 0x04, 0x00, 0x01, 0x02, 0x04, 0x08}, {0xAA, 0xEA}},
      {"its checksum", {0x33}, {0xAA, 0x0F, 0xEA}},
      {"block read", {0x85, 0x7E, 0xF0, 0x00, 0x02, 0x00}, {0xAA, 0x12, 0x34, 0xEA}},
      {"its checksum", {0x33}, {0xAA, 0x26, 0xEA}},
      {"odd read", {0x85, 0x31, 0xFE, 0x00, 0x03, 0x00}, {0xAA, 0x12, 0x00, 0x00, 0xEA}},
      {"einit", {0x31}, {0xAA, 0xEA}},
      {"test", {0x93}, {0xAA, 0xEA}},
      {"unknown byte", {0x77}, {}},
      {"stack pointer read", {0x85, 0x12, 0xFE, 0x00, 0x02, 0x00}, {0xAA, 0x00, 0xFC, 0xEA}},
  };
  for (const auto& c : cases) {
    // The unknown byte expects nothing, so its read returns at once; a late answer to it would
    // upset the next case.
    EXPECT_EQ(port.Exchange(c.send, c.answer.size()), c.answer) << c.name;
  }
  EXPECT_EQ(port.Drain(), Bytes{});
  EXPECT_EQ(board->PeekWord(0x00FE30), 0x1234);
  EXPECT_EQ(board->PeekBlock(0x000200, 4), (Bytes{1, 2, 4, 8}));
  const auto n = board->GetCounters();
  EXPECT_EQ(n.einits, 1);
  EXPECT_EQ(n.unknownBytes, 1);
  // Ten cases less the unknown byte, which does not count as a frame.
  EXPECT_EQ(n.frames, 9);
}

TEST(SimSfrFile, StackAndContextPointerAddressesComeFromTheFile) {
  const std::string path = ::testing::TempDir() + "/" + std::to_string(::getpid()) + "_board.sfr";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is read. The BIT line names SP too, but must not change the address found for it.
  std::ofstream(path) << "; registers\r\nSFR  0xFE18 CP; context pointer\r\nSFR  0xFE1A SP; stack pointer\r\n"
                         "BIT SP.0 X, bit\r\n";
  Config c;
  ASSERT_TRUE(targetsim::ApplySfrFile(path, c));
  EXPECT_EQ(c.cpAddress, 0xFE18u);
  EXPECT_EQ(c.spAddress, 0xFE1Au);
  EXPECT_FALSE(targetsim::ApplySfrFile(path + ".missing", c));
}

TEST_F(SimTest, CodesComeFromTheSettings) {
  Config c = MonitorConfig();
  c.codes.testComm = 0x94;
  c.codes.ack1 = 0xA1;
  c.codes.ack2 = 0xA2;
  StartBoard(c);
  EXPECT_EQ(port.Exchange({0x94}, 2), (Bytes{0xA1, 0xA2}));
  // Once the code is moved to 0x94, the usual 0x93 is no command any more and gets no answer.
  EXPECT_EQ(port.Exchange({0x93}, 1, Millis(150)), Bytes{});
}

// The frame carries the address 0x014000, low byte first, and then R8 to R15 as words, also low
// byte first. The answer is the acknowledge, the same eight registers as the handler left them,
// and the closing acknowledge: 1 + 16 + 1 = 18 bytes.
TEST_F(SimTest, CallHandsRegistersAndMemoryToTheRoutine) {
  StartBoard(MonitorConfig());
  // The handler runs on the board's thread.
  std::mutex m;
  uint32_t calledAt = 0;
  Registers seen{};
  board->SetCallHandler([&](uint32_t addr, Registers& r, targetsim::Memory& mem) {
    std::lock_guard<std::mutex> lock(m);
    calledAt = addr;
    seen = r;
    mem.Write(0x001000, 0x5A);
    // The handler's array starts at R8, so index 7 is R15 and index 1 is R9.
    r[7] = 0x0012;  // R15
    r[1] = 0xBEEF;  // R9
    return targetsim::CallOutcome{};
  });
  Bytes frame{0x9F, 0x00, 0x40, 0x01};
  // Register i gets the low byte i + 1 and the high byte 0x80 + i: R8 is 0x8001, R9 0x8102 and R10
  // 0x8203.
  for (int i = 0; i < 8; ++i) {
    frame.push_back(static_cast<uint8_t>(i + 1));
    frame.push_back(static_cast<uint8_t>(0x80 + i));
  }
  const Bytes answer = port.Exchange(frame, 18);
  // Stops here on a short answer, since the fixed offsets below would reach past its end.
  ASSERT_EQ(answer.size(), 18u);
  EXPECT_EQ(answer.front(), 0xAA);
  EXPECT_EQ(answer.back(), 0xEA);
  // R8 comes back as sent, while R9 carries the handler's 0xBEEF.
  EXPECT_EQ(Bytes(answer.begin() + 1, answer.begin() + 5), (Bytes{0x01, 0x80, 0xEF, 0xBE}));
  EXPECT_EQ(Bytes(answer.begin() + 15, answer.begin() + 17), (Bytes{0x12, 0x00}));
  {
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(calledAt, 0x014000u);
    EXPECT_EQ(seen[2], 0x8203);  // R10 as sent
  }
  EXPECT_EQ(board->Peek(0x001000), 0x5A);
  // The returned registers stay in the bank, where the PC reads R15 through CP.
  EXPECT_EQ(board->Reg(15), 0x0012);
  EXPECT_EQ(board->Reg(9), 0xBEEF);
  EXPECT_EQ(board->Reg(8), 0x8001);
}

TEST_F(SimTest, CallWithoutHandlerReturnsTheRegistersAsSent) {
  StartBoard(MonitorConfig());
  Bytes frame{0x9F, 0x00, 0x00, 0x00}, regs;
  for (int i = 0; i < 16; ++i) regs.push_back(static_cast<uint8_t>(0x30 + i));
  frame.insert(frame.end(), regs.begin(), regs.end());
  Bytes expected{0xAA};
  expected.insert(expected.end(), regs.begin(), regs.end());
  expected.push_back(0xEA);
  EXPECT_EQ(port.Exchange(frame, 18), expected);
}

// A breakpoint is a four-byte far call to the monitor's entry: DA, the segment, then the offset
// with its low byte first, so DA E0 24 00 calls E00024. The board reports the hit with 0x03 and
// leaves the return address on the stack as the call would.
TEST_F(SimTest, JumpRunsToTheBreakpointAndPushesTheFarCallsReturn) {
  StartBoard(MonitorConfig());  // kernel entry E00024
  board->SetSp(0xFBFC);
  // The program's code up to a patch calling the kernel at 000234.
  board->PokeBlock(0x000200, Bytes(0x34, 0x77));
  board->PokeBlock(0x000234, {0xDA, 0xE0, 0x24, 0x00});
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x02, 0x00}, 3), (Bytes{0xAA, 0xEA, 0x03}));
  // Two words were pushed: 0xFBFC - 4 = 0xFBF8, the segment first and the offset below it.
  EXPECT_EQ(board->Sp(), 0xFBF8);
  // The return address is the one after the four-byte patch: 0x0234 + 4 = 0x0238.
  EXPECT_EQ(board->PeekWord(0xFBF8), 0x0238);  // IP
  EXPECT_EQ(board->PeekWord(0xFBFA), 0x0000);  // CSP
  EXPECT_EQ(board->GetCounters().lastBreakpoint, 0x000234u);
  EXPECT_EQ(board->CurrentPhase(), Phase::Monitor);

  // A patch that calls another address is no breakpoint of this kernel.
  board->PokeBlock(0x010300, {0xDA, 0x00, 0x24, 0x00, 0xDA, 0xE0, 0x24, 0x00});
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x03, 0x01}, 3), (Bytes{0xAA, 0xEA, 0x03}));
  // The call at 010300 goes to 000024 and is passed over; the one behind it, four bytes on, is the
  // hit.
  EXPECT_EQ(board->GetCounters().lastBreakpoint, 0x010304u);
  EXPECT_EQ(board->PeekWord(board->Sp()), 0x0308);
  EXPECT_EQ(board->PeekWord(board->Sp() + 2u), 0x0001);
}

TEST_F(SimTest, JumpWithoutPatchRunsUntilReset) {
  StartBoard(MonitorConfig());
  // Three bytes are asked for, so that a breakpoint's 0x03 would be caught if it came.
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x80, 0x00}, 3, Millis(150)), (Bytes{0xAA, 0xEA}));
  EXPECT_EQ(board->CurrentPhase(), Phase::Running);
  EXPECT_EQ(port.Exchange({0x93}, 1, Millis(150)), Bytes{});
  EXPECT_EQ(port.Exchange({0x00}, 1), Bytes{0xA5});
}

TEST_F(SimTest, ProgramReturnsWithTheClosingAcknowledgeAfterItsDelay) {
  Config c = MonitorConfig();
  c.goMode = GoMode::ReturnAfterDelay;
  c.goReturnDelay = Millis(100);
  StartBoard(c);
  // The second EA is the program's return; the monitor then takes commands again, as the next
  // exchange shows.
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x80, 0x00}, 3), (Bytes{0xAA, 0xEA, 0xEA}));
  EXPECT_EQ(board->GetCounters().programReturns, 1);
  EXPECT_EQ(port.Exchange({0x93}, 2), (Bytes{0xAA, 0xEA}));
}

// The PC moves the monitor by writing the kernel's bytes elsewhere and jumping to them. The board
// recognises the copy, answers 0x03 and makes the jump address its new entry.
TEST_F(SimTest, JumpIntoACopyOfTheKernelRelocatesIt) {
  Config c = MonitorConfig();
  c.kernelLength = 16;
  StartBoard(c);
  const Bytes kernel = board->KernelImage();
  ASSERT_EQ(kernel.size(), 16u);
  Bytes frame{0x84, 0x00, 0x40, 0x01, 0x10, 0x00};
  frame.insert(frame.end(), kernel.begin(), kernel.end());
  EXPECT_EQ(port.Exchange(frame, 2), (Bytes{0xAA, 0xEA}));
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x40, 0x01}, 3), (Bytes{0xAA, 0xEA, 0x03}));
  EXPECT_EQ(board->MonitorEntry(), 0x014000u);
  EXPECT_EQ(board->GetCounters().relocations, 1);
  // Breakpoints now call the new entry.
  board->PokeBlock(0x000300, {0xDA, 0x01, 0x00, 0x40});
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x03, 0x00}, 3), (Bytes{0xAA, 0xEA, 0x03}));
  // The 0x03 after the relocating jump is not counted as a hit, only the one from the patch.
  EXPECT_EQ(board->GetCounters().breakpointHits, 1);
}

TEST_F(SimTest, ACopyIsKnownByTheKernelsOwnBytesAlone) {
  // A kernel with a gap: the PC copies the whole span from its image, and
  // what its gap holds there is not the board's business.
  Config c = MonitorConfig();
  const Bytes first{0x11, 0x12, 0x13, 0x14}, second{0x21, 0x22, 0x23, 0x24};
  // The runs cover E00024 to E00027 and E00030 to E00033, which leaves a gap of 8 bytes in a span
  // of 16.
  c.kernelHexFile = WriteHexFile("ts_gap_kernel.hex", {{0xE00024, first}, {0xE00030, second}});
  StartBoard(c);
  Bytes copy = first;
  // The filler stands where the gap is; the copy must be recognised in spite of it.
  copy.insert(copy.end(), 8, 0x77);
  copy.insert(copy.end(), second.begin(), second.end());
  Bytes frame{0x84, 0x00, 0x40, 0x01, 0x10, 0x00};
  frame.insert(frame.end(), copy.begin(), copy.end());
  EXPECT_EQ(port.Exchange(frame, 2), (Bytes{0xAA, 0xEA}));
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x40, 0x01}, 3), (Bytes{0xAA, 0xEA, 0x03}));
  EXPECT_EQ(board->MonitorEntry(), 0x014000u);
  // One of the kernel's own bytes wrong: no kernel, the program just runs.
  board->PokeBlock(0x024000, copy);
  // Offset 0x0F is the last byte of the second run, 0x24 in the kernel, so this copy differs in a
  // byte that counts.
  board->Poke(0x02400F, 0x00);
  EXPECT_EQ(port.Exchange({0x41, 0x00, 0x40, 0x02}, 3, Millis(150)), (Bytes{0xAA, 0xEA}));
  // Still the one relocation from the first copy.
  EXPECT_EQ(board->GetCounters().relocations, 1);
}

TEST_F(SimTest, LineRateSpacesTheBoardsBytes) {
  Config c = MonitorConfig();
  c.bytesPerSecond = 2000;
  StartBoard(c);
  const Bytes data(100, 0x3C);
  board->PokeBlock(0x004000, data);
  Bytes expected{0xAA};
  expected.insert(expected.end(), data.begin(), data.end());
  expected.push_back(0xEA);
  EXPECT_EQ(port.Exchange({0x85, 0x00, 0x40, 0x00, 100, 0x00}, expected.size()), expected);
  // A lower bound only: a paced line can never deliver faster than its rate.
  // (The board's last byte can reach its trace after the port has read it.)
  board->WaitUntil([&] { return board->SentBytes().size() >= expected.size(); }, Millis(1000));
  const auto trace = board->Trace();
  std::vector<targetsim::Clock::time_point> sent;
  for (const auto& e : trace)
    if (!e.fromPc) sent.push_back(e.time);
  // The acknowledge, 100 data bytes and the closing acknowledge make 102 bytes, 101 gaps of 0.5 ms
  // each. The check below asks for 50 ms less 1 ms of slack, and uses the board's own times
  // because the port may read several bytes at once.
  ASSERT_EQ(sent.size(), expected.size());
  EXPECT_GE(sent.back() - sent.front(), Millis(100 * 1000 / 2000) - Millis(1));
}

}  // namespace
}  // namespace simtest
