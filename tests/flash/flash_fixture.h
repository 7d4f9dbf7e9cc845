// Flash tests against the simulated board over a real pseudo-terminal: the
// board in its monitor with flash devices behind the drivers' entry addresses,
// the port open, the target connected and ready, memory units and driver HEX
// files made by each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/terminal.h"
#include "hex_text.h"
#include "link/serial_port.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "qt_app.h"
#include "settings/globals.h"
#include "settings/mem_units.h"
#include "settings/sfr_table.h"
#include "test_support.h"
#include "tools/targetsim/board.h"
#include "tools/targetsim/flash_model.h"

namespace flashtest {

using Bytes = std::vector<std::uint8_t>;
using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

using testsupport::HexText;

// A memory unit as a definition reader would make it.
struct UnitSpec {
  std::string name;
  std::uint8_t blank = 0xFF;
  std::int16_t burst = 4;
  std::vector<std::pair<std::int32_t, std::int32_t>> sections;  // (start, length), one region each
  std::string driverPath;
  std::vector<std::string> features;
  std::int32_t buffer = 0xFC80;
};

inline settings::TMemUnit MakeUnit(const UnitSpec& spec) {
  settings::TMemUnit u;
  settings::ResetMemUnit(u);
  u.Name = spec.name;
  u.UnitType = "FLASH";
  u.Blank = spec.blank;
  u.Burstsize = spec.burst;
  u.SectionCount = static_cast<std::int16_t>(spec.sections.size());
  for (std::size_t s = 0; s < spec.sections.size(); ++s) {
    u.Section[s].RegionCount = 1;
    u.Section[s].Region[0].StartAddress = spec.sections[s].first;
    u.Section[s].Region[0].Length = spec.sections[s].second;
  }
  u.DriverPath = spec.driverPath;
  u.FeatureCount = static_cast<std::int16_t>(spec.features.size());
  for (std::size_t f = 0; f < spec.features.size(); ++f) u.Feature[f] = spec.features[f];
  u.DriverBufferAddress = spec.buffer;
  return u;
}

// The device the model keeps for a unit: one sector per section.
inline targetsim::FlashDevice DeviceFor(const UnitSpec& spec, std::uint32_t entry) {
  targetsim::FlashDevice d;
  d.entry = entry;
  d.blank = spec.blank;
  for (const auto& [start, length] : spec.sections)
    d.sectors.push_back({{{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)}}, false, {}});
  return d;
}

class FlashTest : public ::testing::Test {
 protected:
  // Driver entry points of the two driver files the tests write.
  static constexpr std::uint32_t kEntryA = 0x2000;
  static constexpr std::uint32_t kEntryB = 0x3000;
  static constexpr std::uint32_t kCp = 0xFE10;
  static constexpr std::uint32_t kSp = 0xFE12;

  void SetUp() override {
    testsupport::EnsureQtApp();
    settings::InitGlobals();
    settings::DefaultPreferences();
    settings::Timeout = 200;
    memory::InitMemory();
    memory::ClearSelections();
    memory::SavedSelCount = 0;
    frontend::ClearTerminal();
    settings::SfrCount = 2;
    settings::SfrTable[0] = settings::TSfr{};
    settings::SfrTable[0].Name = "CP";
    settings::SfrTable[0].Address = static_cast<std::int32_t>(kCp);
    settings::SfrTable[1] = settings::TSfr{};
    settings::SfrTable[1].Name = "SP";
    settings::SfrTable[1].Address = static_cast<std::int32_t>(kSp);

    targetsim::Config config;
    config.initialPhase = targetsim::Phase::Monitor;
    config.eventPause = targetsim::Millis(0);
    config.cpAddress = kCp;
    config.spAddress = kSp;
    config.fillByte = 0x00;
    board = std::make_unique<targetsim::Board>(config);
    ASSERT_TRUE(board->Start()) << board->Error();
    setenv("TOVIREX_COM1", board->SlavePath().c_str(), 1);
    settings::ComPort = 1;
    ASSERT_TRUE(targetlink::SetPortOpen(true));
    settings::TargetState = 1;

    // The drivers: a few bytes of code each; the model answers at their
    // lowest address.
    folder.Write("DRIVERS/FLASHA.HEX", HexText({{kEntryA, Bytes(24, 0xA5)}}));
    folder.Write("DRIVERS/FLASHB.HEX", HexText({{kEntryB, Bytes(8, 0xB6)}}));
  }

  void TearDown() override {
    model.reset();
    targetlink::SetPortOpen(false);
    if (board) board->Stop();
    unsetenv("TOVIREX_COM1");
    settings::MemUnitCount = 0;
  }

  // Puts the units into the table and their devices (in the same order) on the board.
  void Setup(const std::vector<UnitSpec>& units, const std::vector<std::uint32_t>& entries) {
    std::vector<targetsim::FlashDevice> devices;
    settings::MemUnitCount = static_cast<std::int16_t>(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
      settings::MemUnits[i] = MakeUnit(units[i]);
      devices.push_back(DeviceFor(units[i], entries[i]));
    }
    model = std::make_unique<targetsim::FlashModel>(*board, devices);
  }

  // The finished terminal lines.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out = frontend::TerminalLines();
    out.pop_back();
    return out;
  }
  static std::vector<std::string> LinesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : Lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  static void SetList(const Ranges& ranges) {
    memory::ClearSelections();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      memory::SelStart[static_cast<int>(i)] = ranges[i].first;
      memory::SelEnd[static_cast<int>(i)] = ranges[i].second;
    }
    memory::SelCount = static_cast<int>(ranges.size());
  }
  static Ranges List() {
    Ranges out;
    for (int i = 0; i < memory::SelCount; ++i) out.push_back({memory::SelStart.Get(i), memory::SelEnd.Get(i)});
    return out;
  }
  static Ranges SavedList() {
    Ranges out;
    for (int i = 0; i < memory::SavedSelCount; ++i)
      out.push_back({memory::SavedSelStart.Get(i), memory::SavedSelEnd.Get(i)});
    return out;
  }
  static void PokeImage(std::int32_t addr, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) memory::SetMemByte(addr + static_cast<std::int32_t>(i), bytes[i]);
  }
  // Calls the model served with function code f, in order.
  std::vector<targetsim::FlashCall> CallsOf(targetsim::FlashFunction f) const {
    std::vector<targetsim::FlashCall> out;
    for (const auto& c : model->Calls())
      if (c.regs[0] == static_cast<std::uint16_t>(f)) out.push_back(c);
    return out;
  }
  int Frames() const { return board->GetCounters().frames; }
  // The pointer was set to the hourglass and is back at the default.
  void ExpectPointerRestored() const { testsupport::ExpectHourglassRestored(host); }

  testsupport::TempProgramFolder folder;
  testsupport::RecordingHost host;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<targetsim::Board> board;
  std::unique_ptr<targetsim::FlashModel> model;
};

}  // namespace flashtest
