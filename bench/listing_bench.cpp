// Debugger listing speed: 64 KB of legal code listed as the "Disassemble"
// window gets it (ShowDisassembly over one selected range), and the refresh
// after a stop or a marker click (RefreshDisassembler over that listing, with
// breakpoints in the table). The refresh should stay well inside one 60 Hz
// frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "debugger/breakpoints.h"
#include "debugger/disassembler.h"
#include "debugger/listing.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "settings/ctypes.h"
#include "settings/sfr_table.h"

namespace {

constexpr std::int32_t kCodeStart = 0x010000;
constexpr std::int32_t kCodeSize = 0x10000;

bool LoadTable() {
  setenv("TOVIREX_HOME", TOVIREX_SOURCE "/data", 1);
  settings::LoadOpcodes();
  return settings::Opcodes[0xCC].Length != 0;
}

// Instructions whose operands need no SFR table, so that no line is illegal
// and the walk covers the whole 64 KB.
const std::vector<std::vector<std::uint8_t>> kInstructions = {
    {0xF0, 0x12},                    // MOV R1,R2
    {0x00, 0x34},                    // ADD R3,R4
    {0xE6, 0xF5, 0x34, 0x12},        // MOV R5,#1234h
    {0x2D, 0x02},                    // JMPR cc_Z,...
    {0xCA, 0x00, 0x00, 0x20},        // CALLA cc_UC,2000h
    {0xF2, 0xF3, 0x23, 0x81},        // MOV R3,DPP2:0123h
    {0xA8, 0x12},                    // MOV R1,[R2]
    {0xCB, 0x00},                    // RET
};

void FillCode() {
  memory::InitMemory();
  std::int32_t a = kCodeStart;
  std::size_t k = 0;
  while (a < kCodeStart + kCodeSize) {
    for (std::uint8_t b : kInstructions[k % kInstructions.size()]) {
      memory::SetMemByte(a, b);
      memory::SetMemDefined(a, true);
      ++a;
    }
    ++k;
  }
  memory::ClearSelections();
  memory::AddSelection(kCodeStart, kCodeStart + kCodeSize - 1);
}

// Table entries without patches: the refresh only asks the table.
void FillTable(int count) {
  debugger::ClearBreakpoints();
  for (int i = 0; i < count; ++i) {
    debugger::Breakpoints[i].Address = kCodeStart + 0x100 * i;
    debugger::BreakpointCount = static_cast<std::int16_t>(i + 1);
  }
}

// The instruction table, the code in the image and an empty breakpoint table;
// false (the benchmark skipped) without the table.
bool Prepare(benchmark::State& state) {
  if (!LoadTable()) {
    state.SkipWithError("instruction table not loaded");
    return false;
  }
  settings::SfrCount = 0;
  FillCode();
  debugger::ClearBreakpoints();
  return true;
}

void BM_ShowDisassembly64KB(benchmark::State& state) {
  if (!Prepare(state)) return;
  std::int64_t lines = 0;
  for (auto _ : state) {
    debugger::ShowDisassembly();
    lines += static_cast<std::int64_t>(debugger::Listing().IDisassemble.size());
  }
  state.SetItemsProcessed(lines);
  state.counters["lines"] = static_cast<double>(debugger::Listing().IDisassemble.size());
}

void BM_RefreshDisassembler64KB(benchmark::State& state) {
  if (!Prepare(state)) return;
  debugger::ShowDisassembly();
  FillTable(static_cast<int>(state.range(0)));
  std::int64_t lines = 0;
  for (auto _ : state) {
    debugger::CurrentPosition = kCodeStart + 0x8000;
    debugger::RefreshDisassembler();
    lines += static_cast<std::int64_t>(debugger::Listing().IDisassemble.size());
  }
  state.SetItemsProcessed(lines);
  debugger::ClearBreakpoints();
}

BENCHMARK(BM_ShowDisassembly64KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshDisassembler64KB)->Arg(8)->Arg(255)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
