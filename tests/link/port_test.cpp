// The link's serial port: opening it from the link settings, a device that
// hangs up or cannot be opened, and output that cannot leave (serial control
// errors).
#include "link_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

namespace linktest {
namespace {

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

// A device that goes away in the middle of a driver call's reply (an adapter
// pulled out): the call ends at once with its failure, one box, and the
// terminal says which device went and why, as for a port that cannot be
// opened. A frame sent afterwards says so again.
TEST_F(TransportTest, DeviceThatGoesAwayMidReplyEndsTheExchangeAtOnce) {
  StartBoard(MonitorConfig());
  settings::Timeout = 1000;
  const std::string device = board->SlavePath();
  auto gone = FrameFault(0x9F, targetsim::Slot::Payload, targetsim::Action::HangUp);
  gone.index = 4;  // 4 of the 16 reply bytes come
  board->InjectFault(gone);
  std::int32_t addr = 0x1000, r[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A wait of a time-out for each of the 12 missing bytes would show one box
  // for each of them.
  EXPECT_EQ(targetlink::Cmd_Call(addr, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), -1);
  EXPECT_EQ(r[0], 1);  // the registers keep the values sent
  EXPECT_TRUE(targetlink::PortFailed());
  EXPECT_FALSE(targetlink::PortOpen());
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortErrorText});
  const std::vector<std::string> lines{"*ERROR: " + device + ": The device went away (hung up or unplugged)"};
  EXPECT_EQ(Lines(), lines);

  dialogs.asked.clear();
  frontend::ClearTerminal();
  EXPECT_NE(targetlink::Cmd_reconnect(), 0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortErrorText});
  EXPECT_EQ(Lines(), lines);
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
