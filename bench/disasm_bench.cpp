// Disassembly speed: 1 MB of code made of every opcode with random operands,
// decoded instruction by instruction as the listing does, with the shipped
// instruction table and an SFR table of 512 registers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "debugger/disassembler.h"
#include "memory/memory_image.h"
#include "settings/ctypes.h"
#include "settings/sfr_table.h"

namespace {

constexpr std::int32_t kCodeStart = 0x100000;
constexpr std::int32_t kCodeSize = 0x100000;

// An opcode without a table line is listed as illegal; the walk steps over
// it by 2 bytes.
std::int32_t StepOf(std::uint8_t op) {
  const std::int16_t length = settings::Opcodes[op].Length;
  return length > 0 ? length : 2;
}

// False when the shipped table could not be read.
bool LoadTable() {
  setenv("TOVIREX_HOME", TOVIREX_SOURCE "/data", 1);
  settings::LoadOpcodes();
  return settings::Opcodes[0xCC].Length != 0;
}

// 256 SFRs from FE00h and 256 extended ones from F000h, sorted by name.
void LoadSfrs() {
  settings::SfrCount = 0;
  for (int i = 0; i < 512; ++i) {
    settings::TSfr& s = settings::SfrTable[settings::SfrCount++];
    char name[16];
    std::snprintf(name, sizeof name, "SFR%03X", i);
    s = settings::TSfr{};
    s.Name = name;
    s.Address = i < 256 ? 0xFE00 + 2 * i : 0xF000 + 2 * (i - 256);
    s.RegNum = static_cast<std::int16_t>((s.Address / 2) & 0xFF);
    s.IsESFR = s.Address < 0xFE00 ? -1 : 0;
    if (i % 4 == 0) {
      s.BitName[0] = "B" + std::to_string(i);
      s.BitWidth[0] = 1;
    }
  }
}

// Opcodes 00 to FF in turn, each followed by random operand bytes.
void FillCode() {
  memory::InitMemory();
  std::mt19937 rng(12345);
  std::int32_t a = kCodeStart;
  int op = 0;
  while (a < kCodeStart + kCodeSize) {
    memory::SetMemByte(a, static_cast<std::uint8_t>(op));
    const std::int32_t step = StepOf(static_cast<std::uint8_t>(op));
    for (std::int32_t i = 1; i < step && a + i < kCodeStart + kCodeSize; ++i)
      memory::SetMemByte(a + i, static_cast<std::uint8_t>(rng()));
    a += step;
    op = (op + 1) & 0xFF;
  }
}

void BM_Disassemble1MB(benchmark::State& state) {
  // Without the table every opcode is illegal and the figure would mean nothing.
  if (!LoadTable()) {
    state.SkipWithError("instruction table not loaded");
    return;
  }
  LoadSfrs();
  FillCode();
  std::int64_t instructions = 0;
  for (auto _ : state) {
    debugger::ExtrCount = debugger::ExtpCount = debugger::ExtsCount = 0;
    std::int32_t a = kCodeStart;
    while (a < kCodeStart + kCodeSize) {
      std::string text = debugger::Disassemble(a);
      benchmark::DoNotOptimize(text);
      a += StepOf(memory::GetMemByte(a));
      ++instructions;
    }
  }
  state.SetItemsProcessed(instructions);
  state.counters["instructions_per_MB"] =
      benchmark::Counter(static_cast<double>(instructions) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_Disassemble1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
