// The command tests that talk to a target: a simulated board on a
// pseudo-terminal behind COM1 (8N1, a short time-out), a program folder with
// small loader and kernel images, and an SFR table of the registers the
// commands use.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board_port.h"
#include "command_fixture.h"
#include "hex_text.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "platform/event_loop.h"
#include "qt_app.h"
#include "settings/globals.h"
#include "settings/mem_units.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"
#include "tools/targetsim/board.h"

namespace commandtest {

using Bytes = std::vector<std::uint8_t>;
using targetsim::Millis;

constexpr int kTimeout = 150;  // ms per missing byte

constexpr std::int32_t kLoaderAddr = 0x00FA40;
constexpr std::int32_t kKernelAddr = 0xE00024;
constexpr std::int32_t kKernelLen = 0x40;

// The registers of the test chip (addresses of our own choosing).
inline const std::vector<std::pair<std::string, std::int32_t>>& TestSfrs() {
  static const std::vector<std::pair<std::string, std::int32_t>> sfrs = {
      {"CP", 0xFE10},      {"SP", 0xFE12},      {"DPP0", 0xFE00},    {"DPP1", 0xFE02},    {"DPP2", 0xFE04},
      {"DPP3", 0xFE06},    {"PSW", 0xFF10},     {"SYSCON0", 0xFF12}, {"SYSCON1", 0xFF14}, {"SYSCON3", 0xFF16},
      {"FOCON", 0xFFAA},   {"FCONCS0", 0xEE10}, {"TCONCS0", 0xEE12}, {"EBCMOD0", 0xEE00}, {"EBCMOD1", 0xEE02},
      {"RSTCON", 0xF0E0},  {"RSTCFG", 0xF0E2},  {"RSTCON2", 0xF0E4}, {"TSTMOD", 0xF0E6},  {"SYSSTAT", 0xFF30},
      {"IDMEM", 0xF07A},
  };
  return sfrs;
}

// Fills the SFR table with the test registers, sorted by name, leaving out
// the names given.
inline void SetSfrTable(const std::vector<std::string>& without = {}) {
  auto sfrs = TestSfrs();
  std::sort(sfrs.begin(), sfrs.end());
  settings::SfrCount = 0;
  for (const auto& [name, addr] : sfrs) {
    if (std::find(without.begin(), without.end(), name) != without.end()) continue;
    settings::TSfr s;
    s.Name = name;
    s.Address = addr;
    s.RegNum = static_cast<std::int16_t>((addr / 2) & 0xFF);
    s.IsESFR = addr < 0xFE00 ? -1 : 0;
    settings::SfrTable[settings::SfrCount++] = s;
  }
}

using testsupport::HexText;

inline Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 3));
  return out;
}

class LineTest : public CommandTest {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    settings::InitGlobals();
    settings::DefaultPreferences();
    settings::Timeout = kTimeout;
    CommandTest::SetUp();
    targetlink::SetUnsolicitedHandler(nullptr);
    SetSfrTable();
    loaderImage = Pattern(32, 0x10);
    kernelImage = Pattern(kKernelLen, 0x80);
    loaderPath = folder.Write("MCProg/LOAD.HEX", HexText(kLoaderAddr, loaderImage));
    kernelPath = folder.Write("MCProg/TOVIREX.HEX", HexText(kKernelAddr, kernelImage));
  }
  void TearDown() override {
    targetlink::SetUnsolicitedHandler(nullptr);
    (void)targetlink::SetPortOpen(false);
    if (board) board->Stop();
    ::unsetenv("TOVIREX_COM1");
    settings::TargetState = 0;
    settings::ClearSfrLines();
  }

  // A board in bootstrap mode that knows the test's loader and kernel files.
  targetsim::Config BootConfig() const {
    targetsim::Config c;
    c.loaderHexFile = loaderPath;
    c.kernelHexFile = kernelPath;
    c.eventPause = Millis(0);
    return c;
  }
  // The same board with the kernel already running, the PC connected.
  targetsim::Config MonitorConfig() const {
    targetsim::Config c = BootConfig();
    c.initialPhase = targetsim::Phase::Monitor;
    return c;
  }

  void StartBoard(const targetsim::Config& config) {
    testsupport::StartBoardOnPort1(board, config);
    if (HasFatalFailure()) return;
    if (config.initialPhase == targetsim::Phase::Monitor) {
      settings::TargetState = 1;
      settings::MonitorStart = kKernelAddr;
      settings::MonitorEnd = kKernelAddr + kKernelLen - 1;
    }
    host.calls.clear();
  }

  Bytes FromPc() const { return board->ReceivedBytes(); }

  static targetsim::Fault FrameFault(int command, targetsim::Slot slot, targetsim::Action action,
                                     std::uint8_t value = 0x55, int skip = 0) {
    targetsim::Fault f;
    f.answer = targetsim::Answer::Frame;
    f.command = command;
    f.slot = slot;
    f.action = action;
    f.value = value;
    f.skip = skip;
    return f;
  }
  static targetsim::Fault AnswerFault(targetsim::Answer answer, targetsim::Action action, std::uint8_t value = 0x55) {
    targetsim::Fault f;
    f.answer = answer;
    f.slot = targetsim::Slot::Payload;
    f.action = action;
    f.value = value;
    return f;
  }

  testsupport::TempProgramFolder folder;
  std::unique_ptr<targetsim::Board> board;
  Bytes loaderImage, kernelImage;
  std::string loaderPath, kernelPath;
};

// Another exchange holds the link and waits with unsolicited receive off;
// whatever runs during the guard's lifetime is a handler that runs while that
// exchange yields.
struct OtherExchangeWaiting {
  targetlink::LinkHold hold;
  targetlink::UnsolicitedOff quiet;
  platform::NestedLoop handler;
};

// The frames the PC sent, split at their command bytes: each entry is the
// command code with the bytes the PC sent after it (addresses, counts, data).
// Works for the frames the commands here use (blocks, words, EINIT, jump,
// test and checksum).
struct SentFrame {
  std::uint8_t code;
  std::int32_t addr = -1;
  std::int32_t count = -1;  // block length, or the word written
  std::size_t at = 0;       // offset of the code byte in the PC's bytes
};
inline std::vector<SentFrame> SplitFrames(const Bytes& pc, std::size_t from = 0) {
  std::vector<SentFrame> out;
  std::size_t i = from;
  auto addr = [&](std::size_t at) { return pc[at] | (pc[at + 1] << 8) | (pc[at + 2] << 16); };
  auto word = [&](std::size_t at) { return pc[at] | (pc[at + 1] << 8); };
  while (i < pc.size()) {
    SentFrame f{pc[i]};
    f.at = i;
    switch (pc[i]) {
      case 0x84:  // write block: addr, count, data
        f.addr = addr(i + 1);
        f.count = word(i + 4);
        i += 6 + static_cast<std::size_t>(f.count);
        break;
      case 0x85:  // read block: addr, count
        f.addr = addr(i + 1);
        f.count = word(i + 4);
        i += 6;
        break;
      case 0x82:  // write word: addr, value
        f.addr = addr(i + 1);
        f.count = word(i + 4);
        i += 6;
        break;
      case 0x41:  // jump: addr
        f.addr = addr(i + 1);
        i += 4;
        break;
      default:  // EINIT, test, checksum and anything else: the code alone
        i += 1;
        break;
    }
    out.push_back(f);
  }
  return out;
}

// The frames without the checksum fetches that follow each block.
inline std::vector<SentFrame> MainFrames(const Bytes& pc, std::size_t from = 0) {
  std::vector<SentFrame> out;
  for (const SentFrame& f : SplitFrames(pc, from))
    if (f.code != 0x33) out.push_back(f);
  return out;
}

// needles appear in haystack in this order (other lines may stand between).
inline bool InOrder(const std::vector<std::string>& haystack, const std::vector<std::string>& needles) {
  std::size_t k = 0;
  for (const std::string& line : haystack)
    if (k < needles.size() && line == needles[k]) ++k;
  return k == needles.size();
}

}  // namespace commandtest
