// A simulated board on serial port 1, the way the line tests start one.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

// Waits, without running the loop, until count bytes the board sent wait
// unread, in the device or in the port that took some of them in already, as
// they do when they come while the program is busy elsewhere (the board's
// trace has them a moment before the device does). The device is looked at
// through a descriptor of its own, which reads nothing.
inline bool WaitingUnread(const targetsim::Board& board, int count) {
  const int fd = ::open(board.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  int waiting = 0;
  const bool reached = board.WaitUntil(
      [&] { return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting + targetlink::InBufferCount() >= count; },
      targetsim::Millis(1000));
  ::close(fd);
  return reached;
}

}  // namespace testsupport
