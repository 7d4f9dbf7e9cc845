// The byte transport over the real serial port: time-outs, the progress wait's
// silence limit, K-Line echo removal, the serial event and the receive
// threshold, and serial control errors.
#include "link_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <pty.h>
#include <termios.h>

#include <atomic>
#include <filesystem>

namespace linktest {
namespace {

using targetsim::LineFault;
using targetsim::LineFaultKind;

class TransportTest : public LinkTest {};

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

// How many descriptors this process has open on the device at path (the
// board keeps one of its own).
int Descriptors(const std::string& path) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(e.path(), ec);
    if (!ec && (target == path || target == path + " (deleted)")) ++n;
  }
  return n;
}

// A device that hangs up counts as closed and is let go of; what it reported
// before the port was opened again does not reach the next opening's
// exchanges.
TEST_F(TransportTest, HangUpClosesThePortAndStaysWithIt) {
  StartBoard(MonitorConfig());
  const std::string first = board->SlavePath();
  board.reset();  // both sides of its pseudo-terminal close
  ASSERT_TRUE(PumpUntil([] { return !targetlink::PortOpen(); }));
  EXPECT_TRUE(PumpUntil([&] { return Descriptors(first) == 0; }));

  // The kernel hangs up the terminal of an adapter that is pulled: it stays
  // readable, and reads give nothing. Only a privileged process can do that
  // to a terminal it does not control.
  StartBoard(MonitorConfig());
  const std::string device = board->SlavePath();
  const int before = Descriptors(device);
  if (const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY); fd >= 0) {
    const bool hungUp = ::ioctl(fd, TIOCVHANGUP) == 0;
    ::close(fd);
    if (hungUp) {
      EXPECT_TRUE(PumpUntil([] { return !targetlink::PortOpen(); }));
      EXPECT_TRUE(PumpUntil([&] { return Descriptors(device) == before - 1; }));
      EXPECT_TRUE(targetlink::SetPortOpen(true));  // the same device opened afresh
      EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
    }
  }
  StartBoard(MonitorConfig());
  EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
  EXPECT_EQ(board->ReceivedBytes(), Bytes{0x93});

  // The same when the port is closed and opened again before the loop has
  // handed on the device's report.
  board.reset();
  platform::DoEvents();
  (void)targetlink::SetPortOpen(false);
  StartBoard(MonitorConfig());
  EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(TransportTest, PortThatCannotOpen) {
  ::setenv("TOVIREX_COM2", "/nonexistent/tty-board", 1);
  settings::ComPort = 2;
  targetlink::get_preferences();
  ::unsetenv("TOVIREX_COM2");
  EXPECT_FALSE(targetlink::PortOpen());
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortErrorText});
  // The box stays as it is; the terminal says which device and why.
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: /nonexistent/tty-board: No such file or directory"});

  // A device the user may not open.
  const std::string locked = testing::TempDir() + "tovirex-no-access";
  std::FILE* f = std::fopen(locked.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ::chmod(locked.c_str(), 0);
  if (::access(locked.c_str(), R_OK | W_OK) != 0) {  // not when run as root
    ::setenv("TOVIREX_COM2", locked.c_str(), 1);
    frontend::ClearTerminal();
    targetlink::get_preferences();
    ::unsetenv("TOVIREX_COM2");
    EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: " + locked + ": Permission denied"});
  }
  std::remove(locked.c_str());
  frontend::ClearTerminal();

  // A frame on the closed port: one box, nothing waited for, a failure.
  dialogs.asked.clear();
  EXPECT_EQ(targetlink::Cmd_Write(0x100, 2), -4);
  EXPECT_TRUE(targetlink::PortFailed());
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortErrorText});
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

// A pseudo-terminal takes 8 data bits without parity only: other settings
// are refused, and that is an open error.
TEST_F(TransportTest, SettingTheDeviceRefusesIsAnOpenError) {
  targetsim::Config c = MonitorConfig();
  board = std::make_unique<targetsim::Board>(c);
  ASSERT_TRUE(board->Start());
  ::setenv("TOVIREX_COM1", board->SlavePath().c_str(), 1);
  settings::ComPort = 1;
  settings::DataBits = 7;
  targetlink::get_preferences();
  EXPECT_FALSE(targetlink::PortOpen());
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortErrorText});

  dialogs.asked.clear();
  settings::DataBits = 8;
  settings::BaudRate = 115200;
  targetlink::get_preferences();
  EXPECT_TRUE(targetlink::PortOpen());
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 115200,n, 8, 1");
  EXPECT_EQ(board->LineBaud(), 115200);  // as the device has it
  EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
}

TEST_F(TransportTest, GetPreferencesShowsTheSettingsInTheDialog) {
  testsupport::RecordingHost host;
  settings::BaudRate = 57600;
  settings::Parity = 0;
  settings::KLine = 1;
  StartBoard(MonitorConfig());  // resets KLine from the board's config
  EXPECT_EQ(host.Count("ShowLinkSettings"), 1);
  EXPECT_EQ(targetlink::ComDialog.baudIndex, 9);
  EXPECT_EQ(targetlink::ComDialog.portIndex, 0);
  EXPECT_EQ(targetlink::ComDialog.dataBitsIndex, 1);
  settings::BaudRate = 14400;
  targetlink::get_preferences();
  EXPECT_EQ(targetlink::ComDialog.baudIndex, 9);  // not in the list: kept
  EXPECT_TRUE(targetlink::PortOpen());            // but used for the port
  EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 14400,n, 8, 1");
  EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
}

TEST_F(TransportTest, PreferenceLoadReopensThePortThroughTheHook) {
  StartBoard(MonitorConfig());
  targetlink::InstallLinkSettingsHook();
  ASSERT_TRUE(static_cast<bool>(settings::ApplyLinkSettings));
  (void)targetlink::SetPortOpen(false);
  settings::ApplyLinkSettings();
  EXPECT_TRUE(targetlink::PortOpen());
  settings::ApplyLinkSettings = nullptr;
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// A line whose other end never reads: the output cannot drain, and the send
// gives up after Timeout plus the bytes' time on the line, with the serial
// control's box, instead of hanging.
TEST_F(TransportTest, OutputThatCannotLeaveIsASerialControlError) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave, TCSANOW, &tio);
  ::setenv("TOVIREX_COM1", name, 1);
  settings::ComPort = 1;
  settings::BaudRate = 921600;
  targetlink::get_preferences();
  ASSERT_TRUE(targetlink::PortOpen());
  {
    targetlink::LinkHold hold;
    std::vector<std::uint8_t> big(200000, 0x5A);
    targetlink::SSSendN(big, static_cast<std::int32_t>(big.size()));
    EXPECT_TRUE(targetlink::PortFailed());
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortErrorText});
    // The rest of the exchange sends and waits no more.
    targetlink::SSSend(0x31);
    EXPECT_EQ(targetlink::SSReceive(), -1);
    EXPECT_EQ(dialogs.asked.size(), 1u);
  }
  // The bytes that had not left are gone: with what was already on the line
  // read, the next exchange's byte leaves at once and is the only one.
  auto readAll = [master] {
    std::vector<std::uint8_t> got;
    std::uint8_t buf[4096];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.insert(got.end(), buf, buf + n);
    }
    return got;
  };
  const std::vector<std::uint8_t> onTheLine = readAll();
  EXPECT_LT(onTheLine.size(), 200000u);
  {
    targetlink::LinkHold hold;
    targetlink::SSSend(0x93);
    EXPECT_FALSE(targetlink::PortFailed());
  }
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(readAll(), std::vector<std::uint8_t>{0x93});
  (void)targetlink::SetPortOpen(false);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace linktest
