// A simulated board on a pseudo-terminal, and the link's own serial port
// pointed at it through TOVIREX_COM1, with a short receive time-out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board_port.h"
#include "frontend/terminal.h"
#include "hex_text.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "platform/event_loop.h"
#include "qt_app.h"
#include "settings/globals.h"
#include "settings/sfr_table.h"
#include "test_support.h"
#include "tools/targetsim/board.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;
using targetsim::Millis;

constexpr int kTimeout = 150;  // ms: every wait for a missing byte costs this much

using testsupport::HexText;

// Runs the loop for a while (for events that must not come).
inline void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) platform::DoEvents();
}

// Runs the loop until cond holds or a second passed.
inline bool PumpUntil(const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!cond() && std::chrono::steady_clock::now() < end) platform::DoEvents();
  return cond();
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    settings::InitGlobals();
    settings::DefaultPreferences();
    settings::Timeout = kTimeout;
    memory::InitMemory();
    memory::ClearSelections();
    frontend::ClearTerminal();
    targetlink::SetUnsolicitedHandler(nullptr);
  }
  void TearDown() override {
    targetlink::SetUnsolicitedHandler(nullptr);
    (void)targetlink::SetPortOpen(false);
    if (board) board->Stop();
    ::unsetenv("TOVIREX_COM1");
  }

  // The board's defaults, already in the monitor's command loop.
  static targetsim::Config MonitorConfig() {
    targetsim::Config c;
    c.initialPhase = targetsim::Phase::Monitor;
    c.eventPause = Millis(0);
    return c;
  }

  void StartBoard(const targetsim::Config& config) {
    testsupport::StartBoardOnPort1(board, config);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dialogs.asked.empty());
  }

  // SP at FE12 and CP at FE10, as the board has them.
  static void UseStackRegisters() {
    settings::SfrTable[0] = {};
    settings::SfrTable[0].Name = "CP";
    settings::SfrTable[0].Address = 0xFE10;
    settings::SfrTable[1] = {};
    settings::SfrTable[1].Name = "SP";
    settings::SfrTable[1].Address = 0xFE12;
    settings::SfrCount = 2;
  }

  // What went each way. Every exchange ends with a byte of the board's, so
  // the board has taken all the PC's bytes by the time it returns; the
  // board's own last byte may reach its trace after the PC has read it.
  Bytes FromPc() const { return board->ReceivedBytes(); }
  Bytes FromBoard(std::size_t atLeast) const {
    board->WaitUntil([&] { return board->SentBytes().size() >= atLeast; }, Millis(1000));
    return board->SentBytes();
  }
  void ExpectFromBoard(const Bytes& expected) const { EXPECT_EQ(FromBoard(expected.size()), expected); }

  bool WaitingUnread(int count) const { return testsupport::WaitingUnread(*board, count); }

  // The terminal's finished lines.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out = frontend::TerminalLines();
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }

  static targetsim::Fault FrameFault(int command, targetsim::Slot slot, targetsim::Action action,
                                     std::uint8_t value = 0x55) {
    targetsim::Fault f;
    f.answer = targetsim::Answer::Frame;
    f.command = command;
    f.slot = slot;
    f.action = action;
    f.value = value;
    return f;
  }

  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<targetsim::Board> board;
};

// The transport's tests and the port's (transport_test.cpp, port_test.cpp).
class TransportTest : public LinkTest {};

inline bool AllValid(std::int32_t addr, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    if (!memory::IsMemValid(addr + i)) return false;
  return true;
}
inline bool NoneValid(std::int32_t addr, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    if (memory::IsMemValid(addr + i)) return false;
  return true;
}

}  // namespace linktest
