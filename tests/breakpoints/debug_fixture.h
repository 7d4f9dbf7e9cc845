// The debugger tests that talk to a target: a simulated board running the
// monitor behind COM1, the shipped instruction table, some user code in
// both the board's memory and the PC's image, and the breakpoint handler in
// the link. One application object with widgets for the whole program, so the
// window test can run beside the others.
#pragma once

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "../commands/line_fixture.h"
#include "debugger/breakpoints.h"
#include "debugger/debug_run.h"
#include "debugger/listing.h"
#include "link/unsolicited.h"
#include "settings/ctypes.h"

namespace debugtest {

using commandtest::Bytes;
using commandtest::MainFrames;
using commandtest::SentFrame;
using targetsim::Millis;

inline void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "test_breakpoints";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
}

inline std::string ShippedTable() {
  std::ifstream in(testsupport::SourceDir() + "/data/CMDDEF/command.cmd", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The patch on the board: the far call of its kernel entry.
inline const Bytes kPatch{0xDA, 0xE0, 0x24, 0x00};
constexpr std::uint16_t kInitialSp = 0xFC00;

// User code at 1000h (segment 0), each instruction with its length:
//   1000 MOV R1,R2 (2)    1002 ADD R1,R2 (2)   1004 SUB R1,R2 (2)
//   1006 MOV R3,R4 (2)    1008 ADD R3,R4 (2)   100A SUB R3,R4 (2)
//   100C MOV R5,#1234h (4) 1010 ADD R5,R6 (2)  1012 MOV R1,R2 (2)
//   1014 ADD R1,R2 (2)
inline Bytes StraightCode() {
  return {0xF0, 0x12, 0x00, 0x12, 0x20, 0x12, 0xF0, 0x34, 0x00, 0x34, 0x20, 0x34,
          0xE6, 0xF5, 0x34, 0x12, 0x00, 0x56, 0xF0, 0x12, 0x00, 0x12};
}

class DebugTest : public commandtest::LineTest {
 protected:
  void SetUp() override {
    EnsureGuiApp();
    commandtest::LineTest::SetUp();
    folder.Write("CMDDEF/command.cmd", ShippedTable());
    settings::Opcodes.fill(settings::TOpcode{});
    settings::LoadOpcodes();
    debugger::ClearBreakpoints();
    debugger::ResetDebugger();
    debugger::ClearListing();
    debugger::CurrentPosition = 0;
    debugger::InstallBreakpointHandler();
  }
  void TearDown() override {
    targetlink::SetBreakpointHandler(nullptr);
    debugger::ResetDebugger();
    debugger::ClearBreakpoints();
    commandtest::LineTest::TearDown();
  }

  // The board with the monitor running, user code at addr in its memory and
  // in the image (Defined), the range selected and listed, the PC connected.
  void StartWithCode(const Bytes& code, std::int32_t addr = 0x1000, targetsim::Config config = {}) {
    if (config.kernelHexFile.empty()) config = MonitorConfig();
    StartBoard(config);
    if (HasFatalFailure()) return;
    board->PokeBlock(static_cast<std::uint32_t>(addr), code);
    PutInImage(addr, code);
    Select({{addr, addr + static_cast<std::int32_t>(code.size()) - 1}});
    ASSERT_EQ(debugger::ShowDisassembly(), 0);
    board->ClearTrace();
    host.calls.clear();
  }

  static void PutInImage(std::int32_t addr, const Bytes& code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
      memory::SetMemByte(addr + static_cast<std::int32_t>(i), code[i]);
      memory::SetMemDefined(addr + static_cast<std::int32_t>(i), true);
    }
  }

  // Pumps the loop until cond holds or two seconds have passed.
  static bool PumpUntil(const std::function<bool()>& cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!cond() && std::chrono::steady_clock::now() < end) platform::DoEvents();
    return cond();
  }
  static void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) platform::DoEvents();
  }
  // Bytes n to n + count - 1 of the straight code.
  static Bytes CodeAt(std::size_t n, std::size_t count) {
    const Bytes code = StraightCode();
    return Bytes(code.begin() + static_cast<long>(n), code.begin() + static_cast<long>(n + count));
  }
  bool Stopped() const { return settings::TargetState == 1; }

  // Index of the listing line of addr, -1 when none.
  static int LineOf(std::int32_t addr) {
    const auto& lines = debugger::Listing().IDisassemble;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::int32_t a = 0;
      if (debugger::LineAddress(lines[i], a) && a == addr) return static_cast<int>(i);
    }
    return -1;
  }
  static void ClickMarker(std::int32_t addr) { debugger::IBreakpoints_Click(LineOf(addr)); }

  // The board's code at addr is the patch (true) or the given original bytes.
  bool BoardHasPatch(std::int32_t addr) const {
    return board->PeekBlock(static_cast<std::uint32_t>(addr), 4) == kPatch;
  }
  Bytes BoardCode(std::int32_t addr, std::size_t n) const {
    return board->PeekBlock(static_cast<std::uint32_t>(addr), n);
  }

  std::vector<std::int32_t> TableAddresses() const {
    std::vector<std::int32_t> out;
    for (int i = 0; i < debugger::BreakpointCount; ++i) out.push_back(debugger::Breakpoints[i].Address);
    return out;
  }
  // The addresses of the frames with this code that the PC sent since the
  // trace was cleared.
  std::vector<std::int32_t> FrameAddresses(std::uint8_t code) const {
    std::vector<std::int32_t> out;
    for (const SentFrame& f : MainFrames(FromPc()))
      if (f.code == code) out.push_back(f.addr);
    return out;
  }
  // The jump frames.
  std::vector<std::int32_t> Jumps() const { return FrameAddresses(0x41); }
  // The jumps since the trace was cleared that start the target past the first
  // byte of a patch on the board, so that it would run the patch's end as code.
  // patched: the addresses of the patches on the board when the trace was cleared.
  std::vector<std::int32_t> JumpsIntoPatches(std::set<std::int32_t> patched) const {
    const Bytes pc = FromPc();
    std::vector<std::int32_t> out;
    for (const SentFrame& f : MainFrames(pc)) {
      if (f.code == 0x84 && f.count == 4) {
        const auto data = pc.begin() + static_cast<long>(f.at) + 6;
        if (Bytes(data, data + 4) == kPatch)
          patched.insert(f.addr);
        else
          patched.erase(f.addr);
      }
      if (f.code == 0x41)
        for (std::int32_t p : patched)
          if (f.addr > p && f.addr < p + 4) out.push_back(f.addr);
    }
    return out;
  }
  // The block writes.
  std::vector<std::int32_t> Writes() const { return FrameAddresses(0x84); }
};

}  // namespace debugtest
