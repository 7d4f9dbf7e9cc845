// The byte transport over the real serial port: time-outs, the progress wait's
// silence limit, K-Line echo removal, the serial event and the receive
// threshold. The port's opening and its errors: port_test.cpp.
#include "link_fixture.h"

namespace linktest {
namespace {

using targetsim::LineFault;
using targetsim::LineFaultKind;


TEST_F(TransportTest, ReceiveOnASilentLineTimesOut) {
  StartBoard(MonitorConfig());
  targetlink::UnsolicitedOff quiet;
  EXPECT_EQ(targetlink::SSReceive(), -1);
  std::vector<std::uint8_t> data{1, 2};
  std::int16_t status = 0;
  targetlink::SSReceiveN(data, 4, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(data, (Bytes{1, 2}));  // unchanged
}

TEST_F(TransportTest, ShortBlockLeavesItsBytesWaiting) {
  StartBoard(MonitorConfig());
  targetlink::UnsolicitedOff quiet;
  board->SendUnasked({1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_TRUE(PumpUntil([] { return targetlink::InBufferCount() == 9; }));
  std::vector<std::uint8_t> data;
  std::int16_t status = 0;
  targetlink::SSReceiveN(data, 10, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(targetlink::InBufferCount(), 9);
  // A count of no bytes takes none of them either.
  targetlink::SSReceiveN(data, 0, status);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(targetlink::InBufferCount(), 9);
  EXPECT_EQ(targetlink::SSReceive(), 1);
}

// A block that takes longer than Timeout in all but never pauses that long
// arrives; one with a pause of more than Timeout in its middle does not, and
// what came before the pause stays waiting.
TEST_F(TransportTest, BlockWaitMeasuresSilence) {
  targetsim::Config c = MonitorConfig();
  c.bytesPerSecond = 2000;  // 1024 bytes take about half a second
  StartBoard(c);
  Bytes block(1024);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
  board->PokeBlock(0x8000, block);
  EXPECT_EQ(targetlink::Cmd_Read(0x8000, 1024), 0);
  EXPECT_EQ(memory::GetMemByte(0x83FF), 0xFF);

  c.bytesPerSecond = 0;
  board->SetConfig(c);
  targetlink::UnsolicitedOff quiet;
  board->SendUnasked({1, 2, 3, 4, 5});
  ASSERT_TRUE(PumpUntil([] { return targetlink::InBufferCount() == 5; }));
  std::thread sender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeout * 3));
    board->SendUnasked({6, 7, 8, 9, 10});
  });
  std::vector<std::uint8_t> data;
  std::int16_t status = 0;
  targetlink::SSReceiveN(data, 10, status);
  const int waiting = targetlink::InBufferCount();
  sender.join();
  EXPECT_EQ(status, -1);
  EXPECT_EQ(waiting, 5);
}

// A block that streams in at the line rate is taken in batches: the wait
// does not make a pass of the loop for every byte.
TEST_F(TransportTest, BlockWaitTakesBytesInBatches) {
  targetsim::Config c = MonitorConfig();
  c.bytesPerSecond = 11520;
  settings::BaudRate = 115200;
  StartBoard(c);
  const long before = platform::PassCount();
  ASSERT_EQ(targetlink::Cmd_Read(0x8000, 1024), 0);
  EXPECT_LT(platform::PassCount() - before, 256);
}

TEST_F(TransportTest, KLineEchoesAreTakenOffTheLine) {
  targetsim::Config c = MonitorConfig();
  c.kline = true;
  StartBoard(c);
  board->PokeBlock(0x9000, {0x10, 0x20, 0x30});
  EXPECT_EQ(targetlink::Cmd_Read(0x9000, 3), 0);
  EXPECT_EQ(memory::GetMemByte(0x9002), 0x30);
  for (int i = 0; i < 3; ++i) memory::SetMemByte(0x9100 + i, static_cast<std::uint8_t>(0xA0 + i));
  EXPECT_EQ(targetlink::Cmd_Write(0x9100, 3), 0);
  EXPECT_EQ(board->PeekBlock(0x9100, 3), (Bytes{0xA0, 0xA1, 0xA2}));
  EXPECT_EQ(targetlink::Cmd_WriteWord(0x9200, 0x5AA5), 0);
  EXPECT_EQ(board->PeekWord(0x9200), 0x5AA5);
  ExpectFromBoard(Bytes{0xAA, 0x10, 0x20, 0x30, 0xEA, 0xAA, 0x00, 0xEA, 0xAA, 0xEA, 0xAA, 0xA3, 0xEA,
                                0xAA, 0xEA});
  EXPECT_EQ(targetlink::InBufferCount(), 0);
}

// Bytes that are no command: the board ignores them and echoes them.
TEST_F(TransportTest, KLineBlockSendLeavesTheEchoInTheArray) {
  targetsim::Config c = MonitorConfig();
  c.kline = true;
  StartBoard(c);
  targetlink::LinkHold hold;
  targetlink::UnsolicitedOff quiet;
  std::vector<std::uint8_t> data{0x11, 0x22, 0x44, 0x55, 0x66};
  targetlink::SSSendN(data, 5);
  EXPECT_EQ(data, (Bytes{0x11, 0x22, 0x44, 0x55, 0x66}));

  board->InjectLineFault(LineFault{LineFaultKind::NoEcho, 0, {}});
  data = {0x11, 0x22, 0x44, 0x55, 0x66};
  targetlink::SSSendN(data, 5);
  EXPECT_EQ(data, (Bytes{0x22, 0x44, 0x55, 0x66}));  // one echo short
}

// A lost echo makes the sender take the next real byte for it; the frame
// then misses that byte.
TEST_F(TransportTest, KLineLostEchoEatsTheNextByte) {
  targetsim::Config c = MonitorConfig();
  c.kline = true;
  StartBoard(c);
  board->InjectLineFault(LineFault{LineFaultKind::NoEcho, 0, {}});
  EXPECT_EQ(targetlink::Cmd_Einit(), -2);  // AA dropped as echo, EA read as first acknowledge, none after
  targetlink::ClearInput();
  EXPECT_EQ(targetlink::Cmd_Einit(), 0);
}

TEST_F(TransportTest, SerialEventOnlyWhileUnsolicitedReceiveIsOn) {
  StartBoard(MonitorConfig());
  int events = 0;
  int waitingAtEvent = 0;
  targetlink::SetUnsolicitedHandler([&] {
    ++events;
    waitingAtEvent = targetlink::InBufferCount();
    targetlink::ClearInput();
  });
  board->SendUnasked({0x48, 0x69});
  ASSERT_TRUE(PumpUntil([&] { return events > 0; }));
  EXPECT_EQ(targetlink::WaitFlag, 2);
  EXPECT_GE(waitingAtEvent, 1);

  // With the threshold 0 nothing is raised; going back to 1 raises one event
  // for the bytes already waiting.
  events = 0;
  targetlink::SetReceiveThreshold(0);
  board->SendUnasked({0xEA});
  ASSERT_TRUE(PumpUntil([] { return targetlink::InBufferCount() == 1; }));
  Pump(50);
  EXPECT_EQ(events, 0);
  targetlink::SetReceiveThreshold(1);
  EXPECT_EQ(events, 0);  // on the next pass, not inside the call
  ASSERT_TRUE(PumpUntil([&] { return events > 0; }));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(waitingAtEvent, 1);
}

// A handler that needs frames of its own while another exchange holds the
// link asks for the event again: it comes once the link is free, with the
// bytes still waiting, and not before.
TEST_F(TransportTest, DeferredSerialEventComesWhenTheLinkIsFree) {
  StartBoard(MonitorConfig());
  std::vector<bool> heldAtEvent;
  targetlink::SetUnsolicitedHandler([&] {
    heldAtEvent.push_back(targetlink::LinkHeld());
    if (targetlink::LinkHeld())
      targetlink::DeferSerialEvent();
    else
      targetlink::ClearInput();
  });
  {
    targetlink::LinkHold hold;  // a raw send keeps unsolicited receive on
    board->SendUnasked({0xEA});
    ASSERT_TRUE(PumpUntil([&] { return !heldAtEvent.empty(); }));
    Pump(50);
    EXPECT_EQ(heldAtEvent, std::vector<bool>{true});
    EXPECT_EQ(targetlink::InBufferCount(), 1);
  }
  ASSERT_TRUE(PumpUntil([&] { return heldAtEvent.size() == 2; }));
  EXPECT_FALSE(heldAtEvent[1]);
  EXPECT_EQ(targetlink::InBufferCount(), 0);
}

// A serial event ends a running wait; with unsolicited receive on, the byte
// goes to the handler and the wait finds nothing.
TEST_F(TransportTest, SerialEventEndsAWait) {
  StartBoard(MonitorConfig());
  settings::Timeout = 1000;  // the byte comes well before the time-out
  std::vector<std::uint8_t> taken;
  targetlink::SetUnsolicitedHandler([&] {
    targetlink::XSerialInterface().SetInputLen(0);
    for (std::uint8_t b : targetlink::XSerialInterface().Input()) taken.push_back(b);
  });
  std::thread sender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    board->SendUnasked({0x7E});
  });
  const std::int16_t r = targetlink::SSReceive();
  // Ended by the event, not by the time-out tick (which would have set 1).
  const std::int16_t endedBy = targetlink::WaitFlag;
  sender.join();
  PumpUntil([&] { return !taken.empty(); });
  EXPECT_EQ(endedBy, 2);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(taken, Bytes{0x7E});
}

}  // namespace
}  // namespace linktest
