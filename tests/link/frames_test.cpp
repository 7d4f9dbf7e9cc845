// The monitor frames on the wire, against the simulated board through the
// real serial port: bytes in both directions, result codes, the Valid marks.
#include "link_fixture.h"

#include "link/frame_bytes.h"

namespace linktest {
namespace {

using targetsim::Action;
using targetsim::Slot;

class FramesTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    targetsim::Config c = MonitorConfig();
    // The swreset case is followed by another frame in the same loop, so the board must be back in
    // its command loop after a software reset.
    c.afterSwReset = targetsim::SwResetMode::Monitor;
    StartBoard(c);
  }

  // The board of the register and stack reader tests: R5 = A55A in the bank
  // at F600, and the words 1238 and 0000 on the stack at FBF8.
  void StackBoard() {
    UseStackRegisters();
    board->SetCp(0xF600);
    board->SetReg(5, 0xA55A);
    board->SetSp(0xFBF8);
    board->PokeWord(0xFBF8, 0x1238);
    board->PokeWord(0xFBFA, 0x0000);
  }
};

TEST_F(FramesTest, FramesWithoutDataOnTheWire) {
  struct Case {
    const char* name;
    // A plain function pointer: the lambdas in the table can't capture, so each one carries its
    // arguments as constants.
    std::int16_t (*run)();
    Bytes pc;
    Bytes target;
  };
  // The kernel's entry announces itself once the jump frame is done.
  const Case cases[] = {
      {"einit", [] { return targetlink::Cmd_Einit(); }, {0x31}, {0xAA, 0xEA}},
      {"reconnect", [] { return targetlink::Cmd_reconnect(); }, {0x93}, {0xAA, 0xEA}},
      {"word", [] { return targetlink::Cmd_WriteWord(0x00FE30, 0x1234); }, {0x82, 0x30, 0xFE, 0x00, 0x34, 0x12}, {0xAA, 0xEA}},
      {"swreset", [] { return targetlink::Cmd_Swreset(); }, {0x32}, {0xAA, 0xEA}},
      {"jump", [] { return targetlink::Cmd_Jmp(0xE00024); }, {0x41, 0x24, 0x00, 0xE0}, {0xAA, 0xEA, 0x03}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FromPc gives all bytes since the last clearing, so without this the second case would be
    // compared with the bytes of both.
    board->ClearTrace();
    EXPECT_EQ(c.run(), 0);
    EXPECT_EQ(FromPc(), c.pc);
    ExpectFromBoard(c.target);
    // Whatever a frame does with the threshold while it waits, it has to be 1 again on return, or
    // the next single byte would not be noticed.
    EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
  }
  // The word went out as 34 12, low byte first, and the board put it together as 1234. It also
  // outlasts the swreset and jump cases that ran after it.
  EXPECT_EQ(board->PeekWord(0x00FE30), 0x1234);
}

TEST_F(FramesTest, CodesComeFromTheSettings) {
  // Starts from the running configuration, so that only the codes change and the rest of the
  // board's set-up stays.
  targetsim::Config c = board->GetConfig();
  c.codes.einit = 0x77;
  c.codes.ack1 = 0x5A;
  c.codes.ack2 = 0xA5;
  board->SetConfig(c);
  // Both sides must change together: the board now answers 77 with 5A A5, and the link has to send
  // and expect just these values.
  settings::C_EINIT = 0x77;
  settings::A_ACK1 = 0x5A;
  settings::A_ACK2 = 0xA5;
  board->ClearTrace();
  EXPECT_EQ(targetlink::Cmd_Einit(), 0);
  EXPECT_EQ(FromPc(), Bytes{0x77});
  ExpectFromBoard(Bytes{0x5A, 0xA5});
}

TEST_F(FramesTest, WordsAreMaskedToSixteenBits) {
  // 12345 masked to sixteen bits is 2345, sent low byte first as 45 23. The address 00F000 goes
  // out as 00 F0 00.
  EXPECT_EQ(targetlink::Cmd_WriteWord(0x00F000, 0x12345), 0);
  EXPECT_EQ(FromPc(), (Bytes{0x82, 0x00, 0xF0, 0x00, 0x45, 0x23}));
}

TEST_F(FramesTest, BlockWriteOnTheWireAndValidMarks) {
  const Bytes data{0x01, 0x02, 0x04, 0x08};
  for (int i = 0; i < 4; ++i) memory::SetMemByte(0x000200 + i, data[i]);
  EXPECT_EQ(targetlink::Cmd_Write(0x000200, 4), 0);
  // Command 84, three address bytes and two count bytes, both low byte first, then the data. The
  // 33 at the end is a second command that asks for the checksum of the block.
  EXPECT_EQ(FromPc(), (Bytes{0x84, 0x00, 0x02, 0x00, 0x04, 0x00, 0x01, 0x02, 0x04, 0x08, 0x33}));
  // AA and EA enclose the write itself, and the second AA and EA enclose the checksum: 01, 02, 04
  // and 08 XORed give 0F.
  ExpectFromBoard(Bytes{0xAA, 0xEA, 0xAA, 0x0F, 0xEA});
  EXPECT_EQ(board->PeekBlock(0x000200, 4), data);
  EXPECT_TRUE(AllValid(0x000200, 4));
  // The byte just behind the block must stay unmarked, which a count one too high would break.
  EXPECT_FALSE(memory::IsMemValid(0x000204));
}

TEST_F(FramesTest, BlockReadOnTheWireStoresDefinedAndValid) {
  // The bytes are put only into the board's memory, so the values found in the image below can
  // have come only over the line.
  board->PokeBlock(0x00F07E, {0x12, 0x34});
  EXPECT_EQ(targetlink::Cmd_Read(0x00F07E, 2), 0);
  EXPECT_EQ(FromPc(), (Bytes{0x85, 0x7E, 0xF0, 0x00, 0x02, 0x00, 0x33}));
  // The data stands between the first AA and EA. The checksum 26 is 12 XOR 34; a plain sum would
  // be 46.
  ExpectFromBoard(Bytes{0xAA, 0x12, 0x34, 0xEA, 0xAA, 0x26, 0xEA});
  EXPECT_EQ(memory::GetMemByte(0x00F07E), 0x12);
  EXPECT_EQ(memory::GetMemByte(0x00F07F), 0x34);
  EXPECT_TRUE(memory::IsMemDefined(0x00F07E) && memory::IsMemDefined(0x00F07F));
  EXPECT_TRUE(AllValid(0x00F07E, 2));
}

TEST_F(FramesTest, LargeBlocksBothWays) {
  // 1025 is 0401 hex, so both count bytes are non-zero and a lost or swapped high byte would show.
  // The pattern i * 13 + 7 runs through all 256 byte values before it repeats.
  Bytes data(1025);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 7);
  for (std::size_t i = 0; i < data.size(); ++i) memory::SetMemByte(0x010000 + static_cast<int>(i), data[i]);
  ASSERT_EQ(targetlink::Cmd_Write(0x010000, 1025), 0);
  EXPECT_EQ(board->PeekBlock(0x010000, 1025), data);
  // Wipes the values the write loop left in the image; otherwise the comparison after the read
  // would pass even if the read stored nothing.
  memory::InitMemory();
  ASSERT_EQ(targetlink::Cmd_Read(0x010000, 1025), 0);
  for (std::size_t i = 0; i < data.size(); ++i) ASSERT_EQ(memory::GetMemByte(0x010000 + static_cast<int>(i)), data[i]);
}

TEST_F(FramesTest, BlockOutsideItsLimitsSendsNothing) {
  // A count must lie in 1 to 65535 and the block must end at FFFFFF or below. Three bytes from
  // FFFFFE would reach 1000000, one past the end.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0x1000, 0}, {0x1000, -1}, {0x1000, 65536}, {0xFFFFFE, 3},
                                                         {-1, 2}};
  for (const auto& [addr, count] : cases) {
    EXPECT_NE(targetlink::Cmd_Write(addr, count), 0) << addr << " " << count;
    EXPECT_NE(targetlink::Cmd_Read(addr, count), 0) << addr << " " << count;
  }
  // Checked once after all ten calls: a refused block must not send even its command byte, as the
  // board would then wait for the rest of the frame.
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(targetlink::Cmd_Read(0xFFFFFE, 2), 0);  // the last two bytes are in reach
}

// Each failed test of a block write gives its code and leaves the marks as
// the frame's outcome says.
TEST_F(FramesTest, BlockWriteFailureCodesAndValidMarks) {
  struct Case {
    const char* name;
    targetsim::Fault fault;
    std::int16_t code;
    bool valid;
  };
  const Case cases[] = {
      {"first ack", FrameFault(0x84, Slot::Ack1, Action::Replace), -1, true},
      {"closing ack", FrameFault(0x84, Slot::Ack2, Action::Replace), -2, false},
      {"checksum ack1", FrameFault(0x33, Slot::Ack1, Action::Replace), -5, true},
      {"checksum", FrameFault(0x33, Slot::Payload, Action::Replace, 0x00), -3, false},
      {"checksum missing", FrameFault(0x33, Slot::Payload, Action::Omit), -4, false},
      {"checksum ack2", FrameFault(0x33, Slot::Ack2, Action::Replace), -4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memory::InitMemory();
    for (int i = 0; i < 4; ++i) memory::SetMemByte(0x3000 + i, static_cast<std::uint8_t>(1 << i));
    board->InjectFault(c.fault);
    EXPECT_EQ(targetlink::Cmd_Write(0x3000, 4), c.code);
    EXPECT_EQ(AllValid(0x3000, 4), c.valid);
    EXPECT_EQ(NoneValid(0x3000, 4), !c.valid);
    EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
    board->ClearFaults();
  }
}

TEST_F(FramesTest, BlockReadFailureCodesAndValidMarks) {
  struct Case {
    const char* name;
    targetsim::Fault fault;
    std::int16_t code;
    bool stored;
    bool valid;
  };
  // A block whose closing acknowledge or checksum fails may hold a byte the
  // target never had: the image keeps what it held before.
  const Case cases[] = {
      {"first ack", FrameFault(0x85, Slot::Ack1, Action::Replace), -1, true, true},
      {"closing ack", FrameFault(0x85, Slot::Ack2, Action::Replace), -2, false, false},
      {"checksum ack1", FrameFault(0x33, Slot::Ack1, Action::Replace), -5, true, true},
      {"checksum", FrameFault(0x33, Slot::Payload, Action::Replace, 0x00), -3, false, false},
      {"checksum ack2", FrameFault(0x33, Slot::Ack2, Action::Omit), -4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memory::InitMemory();
    for (std::int32_t i = 0; i < 3; ++i) memory::SetMemByte(0x4000 + i, static_cast<std::uint8_t>(0x99 - i));
    memory::SetMemDefined(0x4001, true);  // the image was partly defined, and known
    memory::SetMemValid(0x4001, true);
    board->PokeBlock(0x4000, {0x11, 0x22, 0x44});
    board->InjectFault(c.fault);
    EXPECT_EQ(targetlink::Cmd_Read(0x4000, 3), c.code);
    const Bytes image = {memory::GetMemByte(0x4000), memory::GetMemByte(0x4001), memory::GetMemByte(0x4002)};
    const std::vector<bool> defined = {memory::IsMemDefined(0x4000), memory::IsMemDefined(0x4001),
                                       memory::IsMemDefined(0x4002)};
    EXPECT_EQ(image, c.stored ? Bytes({0x11, 0x22, 0x44}) : Bytes({0x99, 0x98, 0x97}));
    const std::vector<bool> before = {false, true, false}, after = {true, true, true};
    EXPECT_EQ(defined, c.stored ? after : before);
    EXPECT_EQ(AllValid(0x4000, 3), c.valid);
    if (!c.valid) {
      EXPECT_TRUE(NoneValid(0x4000, 3));
    }
    EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
    board->ClearFaults();
  }
}

// A short block stores nothing; the bytes that did come are taken by the
// later receives of the same frame, and the line is in step afterwards.
TEST_F(FramesTest, ShortBlockReadStoresNothing) {
  board->PokeBlock(0x5000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Three bytes short: with the closing byte 8 of the 10 arrive.
  auto f = FrameFault(0x85, Slot::Payload, Action::Omit);
  f.count = 3;
  board->InjectFault(f);
  EXPECT_EQ(targetlink::Cmd_Read(0x5000, 10), -4);  // 01, 02, 03, 04 taken as acknowledges and checksum
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(memory::IsMemDefined(0x5000 + i));
  EXPECT_TRUE(NoneValid(0x5000, 10));
  // The rest of the frame's bytes (05 06 07 EA, then AA checksum EA for the
  // checksum request) come in after it ended; the next frame, at once, is in
  // step all the same.
  ASSERT_TRUE(WaitingUnread(7));
  EXPECT_EQ(targetlink::Cmd_Read(0x5000, 10), 0);
  EXPECT_EQ(memory::GetMemByte(0x5009), 10);
}

// An acknowledge that comes after its frame gave up is no answer to the next
// frame, which follows at once (no pass of the loop between, as in a script):
// it goes where unasked bytes go, whether it still waits in the device or a
// pass took it in while unsolicited receive was off.
TEST_F(FramesTest, LateAcknowledgeIsNoAnswerToTheNextFrame) {
  const std::function<void()> arrivals[] = {
      [this] { ASSERT_TRUE(WaitingUnread(1)); },
      [] {
        targetlink::UnsolicitedOff quiet;
        ASSERT_TRUE(PumpUntil([] { return targetlink::InBufferCount() == 1; }));
      },
  };
  settings::TerminalMode = 1;
  for (const auto& arrive : arrivals) {
    board->ClearTrace();
    frontend::ClearTerminal();
    auto late = FrameFault(0x31, Slot::Ack2, Action::Delay);
    late.delay = Millis(kTimeout * 2);
    board->InjectFault(late);
    EXPECT_EQ(targetlink::Cmd_Einit(), -2);
    arrive();
    EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
    EXPECT_EQ(targetlink::Cmd_Einit(), 0);
    EXPECT_EQ(frontend::TerminalLines().back(), "EA ");
  }
}

// The same for the block frames of bytes that are not the image's, with which
// a breakpoint's patch is taken out of the target.
TEST_F(FramesTest, LateAcknowledgeIsNoAnswerToTheBlocksOfOtherBytes) {
  const std::function<std::int16_t()> frames[] = {
      [] { return targetlink::Cmd_WriteBytes(0x6000, {0x01, 0x02, 0x04, 0x08}); },
      [] {
        Bytes got;
        return targetlink::Cmd_ReadBytes(0x6000, 4, got);
      },
  };
  for (const auto& frame : frames) {
    auto late = FrameFault(0x31, Slot::Ack2, Action::Delay);
    late.delay = Millis(kTimeout * 2);
    board->InjectFault(late);
    EXPECT_EQ(targetlink::Cmd_Einit(), -2);
    ASSERT_TRUE(WaitingUnread(1));
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
  }
}

TEST_F(FramesTest, WrongFirstAckOfSimpleFramesGoesOn) {
  board->InjectFault(FrameFault(0x82, Slot::Ack1, Action::Replace));
  EXPECT_EQ(targetlink::Cmd_WriteWord(0x2000, 0xBEEF), -1);
  EXPECT_EQ(FromPc(), (Bytes{0x82, 0x00, 0x20, 0x00, 0xEF, 0xBE}));  // parameters sent all the same
  // The fault changes only the board's answer. A result of -1 therefore doesn't tell the caller
  // that the word was not written.
  EXPECT_EQ(board->PeekWord(0x2000), 0xBEEF);
  board->InjectFault(FrameFault(0x41, Slot::Ack2, Action::Omit));
  EXPECT_EQ(targetlink::Cmd_Jmp(0xE00024), -2);
  // Both wrong: the last failed test gives the code.
  board->InjectFault(FrameFault(0x31, Slot::Ack1, Action::Omit));
  board->InjectFault(FrameFault(0x31, Slot::Ack2, Action::Omit));
  EXPECT_EQ(targetlink::Cmd_Einit(), -2);
  // The failing paths leave the threshold as the good ones do.
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

TEST_F(FramesTest, SilentBoardFailsEveryFrame) {
  board->SetSilent(true);
  // Both acknowledges are missing, and the later one decides the code. For the block frames below
  // the last test is the closing byte of the checksum, so they end with -4.
  EXPECT_EQ(targetlink::Cmd_reconnect(), -2);
  // Set by hand, so that the check after the write shows the mark being taken away and not merely
  // never set.
  memory::SetMemValid(0x100, true);
  EXPECT_EQ(targetlink::Cmd_Write(0x100, 1), -4);
  EXPECT_FALSE(memory::IsMemValid(0x100));
  EXPECT_EQ(targetlink::Cmd_Read(0x100, 1), -4);
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

TEST_F(FramesTest, CallSendsAndReturnsRegisters) {
  board->SetCallHandler([](std::uint32_t, targetsim::Registers& r, targetsim::Memory&) {
    // The cast keeps sixteen bits: FFFF + 0101 is 10100, which comes back as 0100.
    for (auto& v : r) v = static_cast<std::uint16_t>(v + 0x0101);
    return targetsim::CallOutcome{};
  });
  std::int32_t addr = 0x00F600, r[8] = {0, 1, 0x1234, 3, 4, 5, 6, 0xFFFF};
  EXPECT_EQ(targetlink::Cmd_Call(addr, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), 0);
  Bytes pc{0x9F, 0x00, 0xF6, 0x00};
  // Written out again because the call has already replaced the contents of r with the reply. Each
  // value goes low byte first, 1234 as 34 12.
  for (std::int32_t v : {0, 1, 0x1234, 3, 4, 5, 6, 0xFFFF}) {
    pc.push_back(static_cast<std::uint8_t>(v & 0xFF));
    pc.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  EXPECT_EQ(FromPc(), pc);
  const std::int32_t expected[8] = {0x0101, 0x0102, 0x1335, 0x0104, 0x0105, 0x0106, 0x0107, 0x0100};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r[i], expected[i]) << "R" << 8 + i;
  EXPECT_EQ(board->GetCounters().lastCall, 0x00F600u);
}

TEST_F(FramesTest, CallAnsweredLateCountsAsAnswered) {
  // Well inside the ten time-outs the routine may run.
  board->SetCallHandler([](std::uint32_t, targetsim::Registers& r, targetsim::Memory&) {
    r[0] = 0x4242;
    // 6 * 150 + 75 is 975 ms, far beyond one time-out but below the 1500 ms of ten.
    return targetsim::CallOutcome{true, Millis(kTimeout * 6 + kTimeout / 2)};
  });
  std::int32_t addr = 0x1000, r[8] = {};
  EXPECT_EQ(targetlink::Cmd_Call(addr, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), 0);
  EXPECT_EQ(r[0], 0x4242);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(FramesTest, CallFailures) {
  std::int32_t addr = 0x1000, r[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Reads r anew on each run; as failed calls leave r alone, all three runs send 1 to 8.
  auto run = [&] { return targetlink::Cmd_Call(addr, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]); };
  board->SetCallHandler([](std::uint32_t, targetsim::Registers& regs, targetsim::Memory&) {
    // A value that none of the sent registers has, so a reply that slipped into r after a failure
    // would show.
    regs.fill(0x9999);
    return targetsim::CallOutcome{};
  });

  // Wrong closing byte: -1, the registers keep the values sent.
  board->InjectFault(FrameFault(0x9F, Slot::Ack2, Action::Replace));
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[7], 8);

  // Two reply bytes lost: the closing byte is taken for the 15th, a box for
  // the 16th (counted as 0), and the closing byte is missing: -1 again.
  auto shortReply = FrameFault(0x9F, Slot::Payload, Action::Omit);
  // A full reply holds sixteen register bytes and the closing one; fourteen and the closing one
  // are left.
  shortReply.count = 2;
  board->InjectFault(shortReply);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Uje, ein Byte wurde nicht empfangen"});
  EXPECT_EQ(r[0], 1);
  // Emptied so that the last check speaks only of the third call: silence gives a code and no box.
  dialogs.asked.clear();

  // No reply at all: -2.
  board->SetCallHandler([](std::uint32_t, targetsim::Registers&, targetsim::Memory&) {
    return targetsim::CallOutcome{false, Millis(0)};
  });
  EXPECT_EQ(run(), -2);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

TEST_F(FramesTest, RegisterAndStackReaders) {
  StackBoard();

  board->ClearTrace();
  EXPECT_EQ(targetlink::cmd_readgpr(5), 0xA55A);
  EXPECT_EQ(FromPc(), (Bytes{0x85, 0x10, 0xFE, 0x00, 0x02, 0x00, 0x33, 0x85, 0x0A, 0xF6, 0x00, 0x02, 0x00, 0x33}));

  EXPECT_EQ(targetlink::cmd_pop(false), 0x1238);
  EXPECT_EQ(board->Sp(), 0xFBF8);
  EXPECT_EQ(targetlink::cmd_pop2nd(false), 0x0000);
  EXPECT_EQ(board->Sp(), 0xFBF8);
  EXPECT_EQ(targetlink::cmd_pop(true), 0x1238);
  EXPECT_EQ(board->Sp(), 0xFBFA);
  EXPECT_EQ(targetlink::cmd_pop(true), 0x0000);
  EXPECT_EQ(board->Sp(), 0xFBFC);
}

TEST_F(FramesTest, ReadersWithoutTheirRegisterSendNothing) {
  settings::SfrCount = 0;
  // Register values come back as positive numbers, A55A above for one, so -1 stands apart from any
  // sixteen-bit content.
  EXPECT_EQ(targetlink::cmd_readgpr(1), -1);
  EXPECT_EQ(targetlink::cmd_pop(true), -1);
  EXPECT_EQ(targetlink::cmd_pop2nd(true), -1);
  EXPECT_TRUE(FromPc().empty());
}

// A failed block read of any reader gives -1, not the image's word, and a
// pop then writes nothing back.
TEST_F(FramesTest, ReadersGiveMinusOneWhenAReadFails) {
  StackBoard();
  struct Case {
    const char* name;
    std::int32_t (*read)();
    int skip;  // block reads before the short one
  };
  const Case cases[] = {
      {"CP", [] { return targetlink::cmd_readgpr(5); }, 0},
      {"register", [] { return targetlink::cmd_readgpr(5); }, 1},
      {"SP", [] { return targetlink::cmd_pop(true); }, 0},
      {"top word", [] { return targetlink::cmd_pop(true); }, 1},
      {"second word", [] { return targetlink::cmd_pop2nd(true); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    targetsim::Fault shortRead = FrameFault(0x85, Slot::Payload, Action::Omit);
    shortRead.skip = c.skip;
    board->InjectFault(shortRead);
    board->ClearTrace();
    EXPECT_EQ(c.read(), -1);
    EXPECT_EQ(board->Sp(), 0xFBF8);
    board->ClearFaults();
  }
  EXPECT_EQ(targetlink::cmd_pop(false), 0x1238);
}

// Bytes that are not the image's go to and come from the target in the same
// frames, and the image and its marks stay as they were.
TEST_F(FramesTest, BlocksOfOtherBytesLeaveTheImageAlone) {
  const Bytes image{0x99, 0x98, 0x97, 0x96};
  for (int i = 0; i < 4; ++i) memory::SetMemByte(0x6000 + i, image[i]);
  memory::SetMemDefined(0x6001, true);
  const Bytes data{0x01, 0x02, 0x04, 0x08};
  EXPECT_EQ(targetlink::Cmd_WriteBytes(0x6000, data), 0);
  EXPECT_EQ(FromPc(), (Bytes{0x84, 0x00, 0x60, 0x00, 0x04, 0x00, 0x01, 0x02, 0x04, 0x08, 0x33}));
  EXPECT_EQ(board->PeekBlock(0x6000, 4), data);

  board->PokeBlock(0x6000, {0x11, 0x22, 0x44, 0x88});
  board->ClearTrace();
  Bytes got;
  EXPECT_EQ(targetlink::Cmd_ReadBytes(0x6000, 4, got), 0);
  EXPECT_EQ(FromPc(), (Bytes{0x85, 0x00, 0x60, 0x00, 0x04, 0x00, 0x33}));
  EXPECT_EQ(got, (Bytes{0x11, 0x22, 0x44, 0x88}));
  // A short block gives no bytes.
  board->InjectFault(FrameFault(0x85, Slot::Payload, Action::Omit));
  Bytes none;
  EXPECT_NE(targetlink::Cmd_ReadBytes(0x6000, 4, none), 0);
  EXPECT_TRUE(none.empty());

  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(memory::GetMemByte(0x6000 + i), image[static_cast<std::size_t>(i)]);
    EXPECT_EQ(memory::IsMemDefined(0x6000 + i), i == 1);
    EXPECT_FALSE(memory::IsMemValid(0x6000 + i));
  }
}

// A frame asked for while another one waits (a button pressed while a block
// read yields) is refused at once; the bytes of the two never mix.
TEST_F(FramesTest, BusyLinkRefusesASecondExchange) {
  // Needed so that cmd_pop is refused because the link is held and not because SP is unknown.
  UseStackRegisters();
  board->PokeBlock(0x6000, {7, 8, 9});
  std::vector<std::int16_t> refused;
  bool posted = false;
  // Runs on a pass of the loop inside the read's wait.
  platform::PostToLoop([&] {
    posted = true;
    EXPECT_TRUE(targetlink::LinkHeld());
    refused.push_back(targetlink::Cmd_Einit());
    std::int32_t a = 0, r[8] = {};
    refused.push_back(targetlink::Cmd_Call(a, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]));
    refused.push_back(targetlink::Cmd_Write(0x6000, 1));
    refused.push_back(static_cast<std::int16_t>(targetlink::cmd_pop(false)));
  });
  EXPECT_EQ(targetlink::Cmd_Read(0x6000, 3), 0);
  // Without this a posted function that never ran would show up only as an empty list of results.
  EXPECT_TRUE(posted);
  EXPECT_EQ(refused, (std::vector<std::int16_t>{-1, -1, -1, -1}));
  // The whole trace is the read's own frame, so none of the four refused calls sent a byte.
  EXPECT_EQ(FromPc(), (Bytes{0x85, 0x00, 0x60, 0x00, 0x03, 0x00, 0x33}));
  EXPECT_FALSE(targetlink::LinkHeld());
  EXPECT_EQ(targetlink::Cmd_Einit(), 0);  // free again
}

}  // namespace
}  // namespace linktest
