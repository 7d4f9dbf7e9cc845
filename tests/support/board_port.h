// A simulated board on serial port 1, the way the line tests start one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "link/serial_port.h"
#include "settings/globals.h"
#include "tools/targetsim/board.h"

namespace testsupport {

// Starts the board, points port 1 (TOVIREX_COM1) at its device, takes over its
// K-Line mode into the link settings and opens the port from them.
inline void StartBoardOnPort1(std::unique_ptr<targetsim::Board>& board, const targetsim::Config& config) {
  board = std::make_unique<targetsim::Board>(config);
  ASSERT_TRUE(board->Start()) << board->Error();
  ::setenv("TOVIREX_COM1", board->SlavePath().c_str(), 1);
  settings::ComPort = 1;
  settings::KLine = config.kline ? 1 : 0;
  targetlink::get_preferences();
  ASSERT_TRUE(targetlink::PortOpen());
}

}  // namespace testsupport
