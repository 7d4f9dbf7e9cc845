// The communication settings dialog's logic: its lists, the choices stored at
// once, OK telling a running monitor (the simulated board) the new baud rate
// before the PC switches, Cancel, and a link held by a running exchange.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "board_port.h"
#include "dialog_fixture.h"
#include "link/com_settings.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "link/terminal_settings.h"
#include "link/transport.h"
#include "platform/event_loop.h"
#include "settings/preferences.h"
#include "settings/sfr_table.h"
#include "tools/targetsim/board.h"

namespace dialogtest {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int32_t kS0CON = 0xFFB0;
constexpr std::int32_t kS0BG = 0xFEB4;

class ComSettingsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    settings::Timeout = 150;
    targetlink::ComDialog = {};
  }
  void TearDown() override {
    (void)targetlink::SetPortOpen(false);
    if (board) board->Stop();
    ::unsetenv("TOVIREX_COM1");
    ::unsetenv("TOVIREX_COM2");
  }

  void StartMonitor() {
    targetsim::Config c;
    c.initialPhase = targetsim::Phase::Monitor;
    c.eventPause = targetsim::Millis(0);
    testsupport::StartBoardOnPort1(board, c);
  }

  // The two registers of the baud-rate generator, sorted by name.
  static void UseBaudRegisters(bool s0bg = true, bool s0con = true) {
    settings::SfrCount = 0;
    auto add = [](const char* name, std::int32_t addr) {
      settings::TSfr s;
      s.Name = name;
      s.Address = addr;
      settings::SfrTable[settings::SfrCount++] = s;
    };
    if (s0bg) add("S0BG", kS0BG);
    if (s0con) add("S0CON", kS0CON);
  }

  std::unique_ptr<targetsim::Board> board;
};

TEST_F(ComSettingsTest, ListsHoldTheirEntriesInOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(targetlink::kPortEntries, (V{"COM1", "COM2", "COM3", "COM4"}));
  EXPECT_EQ(targetlink::kBaudEntries,
            (V{"300", "600", "1200", "2400", "4800", "9600", "19200", "28800", "38400", "57600", "115200"}));
  EXPECT_EQ(targetlink::kParityEntries, (V{"none", "odd", "even"}));
  EXPECT_EQ(targetlink::kDataEntries, (V{"7 Bit", "8 Bit"}));
  EXPECT_EQ(targetlink::kStopEntries, (V{"1", "2"}));
}

TEST_F(ComSettingsTest, ChoicesAreStoredAtOnceAndIndexesOutsideTheListChangeNothing) {
  targetlink::DPortNumber_LostFocus(2);
  targetlink::DBaudrate_LostFocus(10);
  targetlink::DParity_LostFocus(2);
  targetlink::DData_Change(0);
  targetlink::DStopbits_Change(1);
  targetlink::CKline_Click(true);
  EXPECT_EQ(settings::ComPort, 3);
  EXPECT_EQ(settings::BaudRate, 115200);
  EXPECT_EQ(settings::Parity, 2);
  EXPECT_EQ(settings::DataBits, 7);
  EXPECT_EQ(settings::StopBits, 2);
  EXPECT_EQ(settings::KLine, 1);
  EXPECT_EQ(targetlink::CSettings(), " 115200,e, 7, 2");

  for (int bad : {-1, 11}) {
    targetlink::DPortNumber_LostFocus(bad);
    targetlink::DBaudrate_LostFocus(bad);
    targetlink::DParity_LostFocus(bad);
    targetlink::DData_Change(bad);
    targetlink::DStopbits_Change(bad);
  }
  EXPECT_EQ(targetlink::CSettings(), " 115200,e, 7, 2");
  EXPECT_EQ(settings::ComPort, 3);
  EXPECT_EQ(targetlink::ComDialog.portIndex, 2);
}

// Values from a preference file that no list entry stands for leave the
// lists' choices as they were; the values themselves stay in force.
TEST_F(ComSettingsTest, SettingsOutsideTheListsLeaveTheChoicesAsTheyWere) {
  targetlink::ComDialog = {1, 2, 0, 1, true, 8};
  settings::ComPort = 7;
  settings::Parity = 5;
  settings::DataBits = 9;
  settings::StopBits = 3;
  settings::BaudRate = 14400;
  ::setenv("TOVIREX_COM7", "/nonexistent/tty", 1);
  targetlink::get_preferences();
  ::unsetenv("TOVIREX_COM7");
  EXPECT_EQ(targetlink::ComDialog.portIndex, 1);
  EXPECT_EQ(targetlink::ComDialog.parityIndex, 2);
  EXPECT_EQ(targetlink::ComDialog.dataBitsIndex, 0);
  EXPECT_EQ(targetlink::ComDialog.stopBitsIndex, 1);
  EXPECT_EQ(targetlink::ComDialog.baudIndex, 8);
  EXPECT_FALSE(targetlink::ComDialog.kline);
  EXPECT_EQ(settings::ComPort, 7);
}

TEST_F(ComSettingsTest, BaudReloadRoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
  struct Case {
    std::int32_t clk;
    int brs;
    std::int32_t baud;
    std::int32_t reload;
  } cases[] = {
      {40000000, 0, 19200, 64},  // 64.1
      {40000000, 1, 9600, 86},   // 85.8
      {112000, 0, 1000, 2},      // 2.5
      {144000, 0, 1000, 4},      // 3.5
      {0, 0, 9600, -1},          // no clock
      {40000000, 0, 0, -1},      // no rate
      {2000000000, 0, 300, -1},  // above FFFF
      {1000, 0, 115200, -1},     // below 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(targetlink::BaudReload(c.clk, c.brs, c.baud), c.reload) << c.clk << " " << c.brs << " " << c.baud;
}

// OK while the monitor runs: S0CON is read and the reload written to S0BG at
// the old rate, then the PC's side of the line switches.
TEST_F(ComSettingsTest, OkTellsARunningMonitorTheNewRateBeforeThePcSwitches) {
  StartMonitor();
  ASSERT_FALSE(HasFatalFailure());
  UseBaudRegisters();
  settings::TargetState = 1;
  settings::TargetConfig.Clk = 40000000;
  board->PokeWord(kS0CON, 0x2000);  // prescaler bit 13 set
  board->PokeWord(kS0BG, 0x1234);
  EXPECT_EQ(board->LineBaud(), 9600);
  targetlink::DBaudrate_LostFocus(6);  // 19200
  bool hidden = false;
  EXPECT_EQ(targetlink::ComPortOk([&] { hidden = true; }), targetlink::DialogAfter::Hide);
  EXPECT_TRUE(hidden);
  // 40000000 / (3 * 16 * 19200) - 1 = 42.4
  EXPECT_EQ(board->PeekWord(kS0BG), 42);
  const Bytes sent = board->ReceivedBytes();
  ASSERT_GE(sent.size(), 8u);
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 7), (Bytes{0x85, 0xB0, 0xFF, 0x00, 0x02, 0x00, 0x33}));
  EXPECT_EQ(sent[7], 0x82);
  EXPECT_TRUE(targetlink::PortOpen());
  EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 19200,n, 8, 1");
  EXPECT_EQ(board->LineBaud(), 19200);
  EXPECT_TRUE(dialogs.asked.empty());
}

// Nothing reaches the board when there is nothing sound to write; a reload
// out of range is known only after S0CON was read.
TEST_F(ComSettingsTest, TheMonitorIsNotToldWhatCannotBeComputed) {
  StartMonitor();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char* what;
    std::int16_t state;
    std::int32_t clk;
    std::int32_t baud;
    bool s0bg, s0con;
    bool readsS0CON;
  } cases[] = {
      {"not connected", 0, 40000000, 19200, true, true, false},
      {"no clock", 1, 0, 19200, true, true, false},
      {"no rate", 1, 40000000, 0, true, true, false},
      {"no S0BG", 1, 40000000, 19200, false, true, false},
      {"no S0CON", 1, 40000000, 19200, true, false, false},
      {"reload above FFFF", 1, 2000000000, 300, true, true, true},
  };
  for (const Case& c : cases) {
    board->ClearTrace();
    UseBaudRegisters(c.s0bg, c.s0con);
    settings::TargetState = c.state;
    settings::TargetConfig.Clk = c.clk;
    settings::BaudRate = c.baud;
    targetlink::TellMonitorBaudRate();
    const Bytes sent = board->ReceivedBytes();
    if (c.readsS0CON) {
      EXPECT_EQ(sent, (Bytes{0x85, 0xB0, 0xFF, 0x00, 0x02, 0x00, 0x33})) << c.what;
    } else {
      EXPECT_TRUE(sent.empty()) << c.what;
    }
  }
}

TEST_F(ComSettingsTest, OkWhileNotConnectedOnlyReopensThePortWithTheNewSettings) {
  StartMonitor();
  ASSERT_FALSE(HasFatalFailure());
  UseBaudRegisters();
  targetlink::DBaudrate_LostFocus(10);
  EXPECT_EQ(targetlink::ComPortOk(), targetlink::DialogAfter::Hide);
  EXPECT_TRUE(board->ReceivedBytes().empty());
  EXPECT_TRUE(targetlink::PortOpen());
  EXPECT_EQ(board->LineBaud(), 115200);
}

TEST_F(ComSettingsTest, APortThatCannotBeOpenedKeepsTheDialogAndTheChoice) {
  StartMonitor();
  ASSERT_FALSE(HasFatalFailure());
  ::setenv("TOVIREX_COM2", "/nonexistent/tty", 1);
  targetlink::DPortNumber_LostFocus(1);
  bool hidden = false;
  EXPECT_EQ(targetlink::ComPortOk([&] { hidden = true; }), targetlink::DialogAfter::Stay);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{targetlink::kPortNotAvailableText});
  EXPECT_FALSE(targetlink::PortOpen());
  EXPECT_EQ(settings::ComPort, 2);
  // Cancel cannot open it either: no message, the dialog stays.
  EXPECT_EQ(targetlink::ComPortCancel(), targetlink::DialogAfter::Stay);
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

// How many descriptors of this process are open on the device.
int OpenDescriptors(const std::string& device) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(e.path(), ec) == device) ++n;
  }
  return n;
}

// Cancel keeps the choice stored but the port on its old number; a closed
// port is opened again. The next OK lets go of the old port's device and
// runs the link on the new one's.
TEST_F(ComSettingsTest, CancelKeepsTheChoiceAndReopensAClosedPort) {
  StartMonitor();
  ASSERT_FALSE(HasFatalFailure());
  targetlink::DPortNumber_LostFocus(1);
  EXPECT_EQ(targetlink::ComPortCancel(), targetlink::DialogAfter::Hide);
  EXPECT_EQ(settings::ComPort, 2);
  EXPECT_EQ(targetlink::XSerialInterface().PortNumber(), 1);
  EXPECT_TRUE(targetlink::PortOpen());
  (void)targetlink::SetPortOpen(false);
  EXPECT_EQ(targetlink::ComPortCancel(), targetlink::DialogAfter::Hide);
  EXPECT_TRUE(targetlink::PortOpen());
  EXPECT_TRUE(dialogs.asked.empty());

  targetsim::Config monitor;
  monitor.initialPhase = targetsim::Phase::Monitor;
  targetsim::Board second(monitor);
  ASSERT_TRUE(second.Start()) << second.Error();
  ::setenv("TOVIREX_COM2", second.SlavePath().c_str(), 1);
  const int onCom1 = OpenDescriptors(board->SlavePath());
  EXPECT_EQ(targetlink::ComPortOk(), targetlink::DialogAfter::Hide);
  EXPECT_EQ(targetlink::XSerialInterface().PortNumber(), 2);
  EXPECT_EQ(OpenDescriptors(board->SlavePath()), onCom1 - 1) << "COM1's device is closed";
  board->ClearTrace();
  EXPECT_EQ(targetlink::Cmd_Einit(), 0);
  EXPECT_EQ(second.GetCounters().einits, 1);
  EXPECT_TRUE(board->ReceivedBytes().empty());
  (void)targetlink::SetPortOpen(false);
}

// OK pressed while an exchange holds the link (a handler run inside its
// wait): the port is left alone until the exchange has ended.
TEST_F(ComSettingsTest, OkWaitsForAHeldLinkBeforeTouchingThePort) {
  StartMonitor();
  ASSERT_FALSE(HasFatalFailure());
  targetlink::DBaudrate_LostFocus(6);
  bool hidden = false;
  {
    targetlink::LinkHold hold;
    ASSERT_TRUE(hold.held());
    EXPECT_EQ(targetlink::ComPortOk([&] { hidden = true; }), targetlink::DialogAfter::Hide);
    EXPECT_TRUE(hidden);
    for (int i = 0; i < 3; ++i) platform::DoEvents();
    EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 9600,n, 8, 1");
    EXPECT_EQ(board->LineBaud(), 9600);
  }
  for (int i = 0; i < 50 && targetlink::XSerialInterface().Settings() != " 19200,n, 8, 1"; ++i)
    platform::DoEvents();
  EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 19200,n, 8, 1");
  EXPECT_TRUE(targetlink::PortOpen());
  EXPECT_EQ(board->LineBaud(), 19200);
}

// The same holds for a preference load run inside a waiting exchange.
TEST_F(ComSettingsTest, APreferenceLoadReopensThePortOnceTheLinkIsFree) {
  StartMonitor();
  ASSERT_FALSE(HasFatalFailure());
  home.Write("fast.ini", "[Communication]\r\nBAUDRATE=57600\r\n");
  targetlink::InstallLinkSettingsHook();
  {
    targetlink::LinkHold hold;
    settings::LoadPreferences("fast.ini");
    EXPECT_EQ(settings::BaudRate, 57600);
    for (int i = 0; i < 3; ++i) platform::DoEvents();
    EXPECT_EQ(board->LineBaud(), 9600);
  }
  for (int i = 0; i < 50 && board->LineBaud() != 57600; ++i) platform::DoEvents();
  EXPECT_EQ(board->LineBaud(), 57600);
  EXPECT_EQ(targetlink::ComDialog.baudIndex, 9);
  settings::ApplyLinkSettings = nullptr;
}

TEST_F(ComSettingsTest, TerminalModeChoiceTakesEffectOnlyOnOk) {
  targetlink::TerminalSettingsChoice choice;
  for (std::int16_t mode : {0, 2, 7}) {
    settings::TerminalMode = mode;
    choice.GetPreferences();
    EXPECT_FALSE(choice.HexSelected()) << mode;
  }
  settings::TerminalMode = 2;
  choice.GetPreferences();
  choice.OTModeHex_Click();
  EXPECT_EQ(settings::TerminalMode, 2);  // Cancel: nothing stored
  choice.SetPreferences();
  EXPECT_EQ(settings::TerminalMode, 1);
  choice.GetPreferences();
  EXPECT_TRUE(choice.HexSelected());
  choice.OTModeASCII_Click();
  choice.SetPreferences();
  EXPECT_EQ(settings::TerminalMode, 2);
}

}  // namespace
}  // namespace dialogtest
