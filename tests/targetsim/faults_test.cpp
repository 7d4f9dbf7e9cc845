// Faults the simulated board injects on command: wrong, missing, delayed and
// extra answer bytes, and faults of the line itself.
#include <thread>

#include "sim_port.h"

namespace simtest {
namespace {

using targetsim::Action;
using targetsim::Answer;
using targetsim::Config;
using targetsim::Fault;
using targetsim::LineFault;
using targetsim::LineFaultKind;
using targetsim::Slot;

// With the default command of -1 the fault is tied to no command and strikes the first frame that
// comes by; a code such as 0x82 makes it wait for that command. Fields not set here keep the
// defaults of Fault, which is why a plain Replace shows up as 0x55 in the cases below.
Fault MakeFault(Slot slot, Action action, int command = -1) {
  Fault f;
  f.slot = slot;
  f.action = action;
  f.command = command;
  return f;
}

struct Step {
  Bytes send;
  Bytes answer;
};

// The fault is injected once, before the first step, and the steps then run in order on one board,
// so the later ones show whether it has worn off.
struct FaultCase {
  const char* name;
  Fault fault;
  std::vector<Step> steps;
};

// Command, address with its low byte first (0x000200), a two-byte length of 4, then the data,
// whose XOR is 0x0F.
const Bytes kWriteBlock{0x84, 0x00, 0x02, 0x00, 0x04, 0x00, 0x01, 0x02, 0x04, 0x08};
const Bytes kReadBlock{0x85, 0x7E, 0xF0, 0x00, 0x02, 0x00};

std::vector<FaultCase> FrameFaultCases() {
  std::vector<FaultCase> cases;
  cases.push_back({"wrong first acknowledge", MakeFault(Slot::Ack1, Action::Replace), {{{0x93}, {0x55, 0xEA}}}});
  cases.push_back({"missing closing acknowledge of one command only",
                   MakeFault(Slot::Ack2, Action::Omit, 0x82),
                   {{{0x93}, {0xAA, 0xEA}}, {{0x82, 0x30, 0xFE, 0x00, 0x34, 0x12}, {0xAA}}, {{0x93}, {0xAA, 0xEA}}}});
  {
    Fault f = MakeFault(Slot::Payload, Action::Replace, 0x33);
    // The true checksum is 0x0F, so 0x00 is sure to differ.
    f.value = 0x00;
    cases.push_back({"wrong checksum", f, {{kWriteBlock, {0xAA, 0xEA}}, {{0x33}, {0xAA, 0x00, 0xEA}}}});
  }
  // Omit takes the last byte of the block, 0x34, off the line only: the checksum asked for next
  // still covers both bytes, 0x12 ^ 0x34 = 0x26.
  cases.push_back({"short block", MakeFault(Slot::Payload, Action::Omit, 0x85),
                   {{kReadBlock, {0xAA, 0x12, 0xEA}}, {{0x33}, {0xAA, 0x26, 0xEA}}}});
  {
    Fault f = MakeFault(Slot::Ack1, Action::Replace);
    // One frame passes unharmed before the fault strikes; the third frame is whole again because a
    // fault works once unless told otherwise.
    f.skip = 1;
    f.value = 0x66;
    cases.push_back({"second frame", f, {{{0x93}, {0xAA, 0xEA}}, {{0x93}, {0x66, 0xEA}}, {{0x93}, {0xAA, 0xEA}}}});
  }
  {
    Fault f = MakeFault(Slot::Ack2, Action::Replace);
    // With -1 the fault does not run out after its first frame, so the second command is hit as
    // well.
    f.times = -1;
    cases.push_back({"every frame", f, {{{0x93}, {0xAA, 0x55}}, {{0x31}, {0xAA, 0x55}}}});
  }
  {
    Fault f = MakeFault(Slot::Ack1, Action::Insert);
    f.bytes = {0x99, 0x98};
    cases.push_back({"unasked bytes before the acknowledge", f, {{{0x93}, {0x99, 0x98, 0xAA, 0xEA}}}});
  }
  {
    Fault f = MakeFault(Slot::Payload, Action::Delay, 0x85);
    f.delay = Millis(50);
    cases.push_back({"slow block", f, {{kReadBlock, {0xAA, 0x12, 0x34, 0xEA}}}});
  }

  return cases;
}

TEST_F(SimTest, FrameFaults) {
  for (const auto& c : FrameFaultCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a new board, so a fault or a checksum left by one case cannot leak into the
    // next; that is why the loop calls TearDown itself.
    StartBoard(MonitorConfig());
    board->PokeBlock(0x00F07E, {0x12, 0x34});
    board->InjectFault(c.fault);
    for (const auto& step : c.steps) EXPECT_EQ(port.Exchange(step.send, step.answer.size()), step.answer);
    // A step reads no more than the bytes it expects, so a surplus byte after the last step would
    // go unseen without this.
    EXPECT_EQ(port.Drain(), Bytes{});
    TearDown();
  }
}

TEST_F(SimTest, PausedBlockHasItsFirstBytesOnTheLineBeforeThePause) {
  StartBoard(MonitorConfig());
  board->PokeBlock(0x00F07E, {0x12, 0x34});
  Fault f = MakeFault(Slot::Payload, Action::Delay, 0x85);
  // Counted from zero within the payload: the pause comes before 0x34, not before 0x12.
  f.index = 1;
  f.delay = Millis(300);
  board->InjectFault(f);
  EXPECT_EQ(port.Exchange(kReadBlock, 4), (Bytes{0xAA, 0x12, 0x34, 0xEA}));
  // The board's last byte can reach its trace after the port has read it.
  board->WaitUntil([&] { return board->SentBytes().size() >= 4u; }, Millis(1000));
  std::vector<targetsim::Clock::time_point> sent;
  for (const auto& e : board->Trace())
    if (!e.fromPc) sent.push_back(e.time);
  // In order these are the acknowledge, 0x12, 0x34 and the closing acknowledge, so entries 1 and 2
  // lie on either side of the pause.
  ASSERT_EQ(sent.size(), 4u);
  // A lower bound only: the pause lies between the first and the second byte.
  EXPECT_GE(sent[2] - sent[1], Millis(299));
}

TEST_F(SimTest, BootstrapAnswerFaults) {
  Config c;
  c.loaderLength = 1;
  c.kernelLength = 1;
  StartBoard(c);
  Fault id;
  id.answer = Answer::Id;
  id.slot = Slot::Payload;
  id.value = 0x00;
  Fault loader = id;
  loader.answer = Answer::LoaderAck;
  loader.value = 0x07;
  Fault kernel = id;
  kernel.answer = Answer::KernelAck;
  kernel.action = Action::Omit;
  // All three wait at once; each is picked by the answer it names, not by the order of injection.
  for (const Fault& f : {id, loader, kernel}) board->InjectFault(f);
  EXPECT_EQ(port.Exchange({0x00}, 1), Bytes{0x00});
  EXPECT_EQ(port.Exchange({0x11}, 1), Bytes{0x07});
  EXPECT_EQ(port.Exchange({0x22}, 1, Millis(150)), Bytes{});
  // The kernel runs all the same.
  EXPECT_EQ(port.Exchange({0x93}, 2), (Bytes{0xAA, 0xEA}));
}

TEST_F(SimTest, LostByteFromThePcPutsTheBoardOutOfStep) {
  StartBoard(MonitorConfig());
  // Index 1 is the 0x30 after the command byte, so the address bytes become FE 00 34 and 0x12
  // slides into the value's low byte.
  board->InjectLineFault({LineFaultKind::LoseReceived, 1, {}});
  EXPECT_EQ(port.Exchange({0x82, 0x30, 0xFE, 0x00, 0x34, 0x12}, 2, Millis(150)), Bytes{0xAA});
  // The board takes the next byte as the value's high byte.
  EXPECT_EQ(port.Exchange({0x93}, 1), Bytes{0xEA});
  EXPECT_EQ(board->PeekWord(0x3400FE), 0x9312);
}

struct LineCase {
  const char* name;
  LineFault fault;
  bool kline;
  Bytes answer;  // to 93
};

TEST_F(SimTest, LineFaults) {
  const LineCase cases[] = {
      {"lost board byte", {LineFaultKind::LoseSent, 0, {}}, false, {0xEA}},
      {"missing echo", {LineFaultKind::NoEcho, 0, {}}, true, {0xAA, 0xEA}},
      {"unasked bytes", {LineFaultKind::Unasked, 0, {0x42}}, false, {0x42, 0xAA, 0xEA}},
      {"silence", {LineFaultKind::Silence, 0, {}}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = MonitorConfig();
    config.kline = c.kline;
    StartBoard(config);
    board->InjectLineFault(c.fault);
    // One byte more than expected is asked for, so a surplus byte would show up; the read
    // therefore ends by its silence limit.
    EXPECT_EQ(port.Exchange({0x93}, c.answer.size() + 1, Millis(150)), c.answer);
    // In the silence case nothing on the line tells when the board has taken the byte. Lifting the
    // silence before that would let the fault strike afterwards.
    ASSERT_TRUE(board->WaitUntil([&] { return board->GetCounters().bytesTaken >= 1; }, Millis(2000)));
    // Only the one byte is hit; a silent board stays silent until told.
    board->SetSilent(false);
    const Bytes again = c.kline ? Bytes{0x93, 0xAA, 0xEA} : Bytes{0xAA, 0xEA};
    EXPECT_EQ(port.Exchange({0x93}, again.size()), again);
    TearDown();
  }
}

TEST_F(SimTest, UnaskedBytesOnRequest) {
  StartBoard(MonitorConfig());
  board->SendUnasked({0x48, 0x69, 0xEA});
  EXPECT_EQ(port.Read(3), (Bytes{0x48, 0x69, 0xEA}));
}

TEST_F(SimTest, FrameTimeoutAbandonsAFrameCutShort) {
  Config c = MonitorConfig();
  c.frameTimeout = Millis(50);
  StartBoard(c);
  EXPECT_EQ(port.Exchange({0x82, 0x30}, 1), Bytes{0xAA});
  // Well beyond the 50 ms timeout. Without the timeout 0x93 would be taken as the next address
  // byte of the unfinished write.
  std::this_thread::sleep_for(Millis(250));
  EXPECT_EQ(port.Exchange({0x93}, 2), (Bytes{0xAA, 0xEA}));
}

}  // namespace
}  // namespace simtest
