// The PC end of the simulated board's line for the board's own tests: the
// slave side opened raw 8N1, plain writes and reads with a time limit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/targetsim/board.h"

namespace simtest {

using Bytes = std::vector<uint8_t>;
using targetsim::Millis;

class RawPort {
 public:
  ~RawPort() { Close(); }
  bool Open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&tio, B115200);
    ::tcsetattr(fd_, TCSANOW, &tio);
    return true;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void Write(const Bytes& data) {
    size_t done = 0;
    while (fd_ >= 0 && done < data.size()) {
      ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        ADD_FAILURE() << "write to the board failed";
        return;
      } else {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 10);
      }
    }
  }
  // Up to count bytes; stops early after limit of silence.
  Bytes Read(size_t count, Millis limit = Millis(1000)) {
    Bytes out;
    while (fd_ >= 0 && out.size() < count) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) break;
      uint8_t buf[4096];
      ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - out.size()));
      if (n > 0) out.insert(out.end(), buf, buf + n);
    }
    return out;
  }
  // Whatever is waiting or arrives within limit.
  Bytes Drain(Millis limit = Millis(150)) { return Read(1 << 20, limit); }
  Bytes Exchange(const Bytes& out, size_t expect, Millis limit = Millis(1000)) {
    Write(out);
    return Read(expect, limit);
  }

 private:
  int fd_ = -1;
};

// An Intel HEX file of the given runs (address, bytes), in a temporary folder.
inline std::string WriteHexFile(const std::string& name, const std::vector<std::pair<uint32_t, Bytes>>& runs) {
  // Test programs may run side by side: one file per process.
  const std::string path = ::testing::TempDir() + "/" + std::to_string(::getpid()) + "_" + name;
  std::ofstream out(path, std::ios::binary);
  auto record = [&](uint8_t type, uint16_t offset, const Bytes& data) {
    uint8_t sum = static_cast<uint8_t>(data.size() + (offset >> 8) + (offset & 0xFF) + type);
    char buf[16];
    std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size()), offset, type);
    out << buf;
    for (uint8_t b : data) {
      std::snprintf(buf, sizeof buf, "%02X", b);
      out << buf;
      sum = static_cast<uint8_t>(sum + b);
    }
    std::snprintf(buf, sizeof buf, "%02X", static_cast<uint8_t>(-sum));
    out << buf << "\r\n";
  };
  for (const auto& [addr, data] : runs) {
    record(0x04, 0, {static_cast<uint8_t>(addr >> 24), static_cast<uint8_t>(addr >> 16)});
    for (size_t i = 0; i < data.size(); i += 16) {
      Bytes chunk(data.begin() + i, data.begin() + std::min(data.size(), i + 16));
      record(0x00, static_cast<uint16_t>(addr + i), chunk);
    }
  }
  record(0x01, 0, {});
  return path;
}

// A started board in the monitor (unless the config says otherwise) and the
// PC end of its line.
class SimTest : public ::testing::Test {
 protected:
  void StartBoard(targetsim::Config config) {
    board = std::make_unique<targetsim::Board>(config);
    ASSERT_TRUE(board->Start()) << board->Error();
    ASSERT_TRUE(port.Open(board->SlavePath()));
  }
  static targetsim::Config MonitorConfig() {
    targetsim::Config c;
    c.initialPhase = targetsim::Phase::Monitor;
    c.eventPause = Millis(0);
    return c;
  }
  void TearDown() override {
    port.Close();
    if (board) board->Stop();
  }

  std::unique_ptr<targetsim::Board> board;
  RawPort port;
};

}  // namespace simtest
