// Throughput of the monitor frames against the simulated board at a real
// line rate, and the CPU cost of a receive wait on a silent line.
//
//   link_bench                 64 KB down and up in 1024-byte blocks at 115200 baud
//   counters: payload_Bps, line_fraction (payload bytes/s over baud/10),
//             cpu_fraction (the PC thread's CPU time over the transfer's time;
//             for the silent wait: process CPU time over the wait's time)
#include <benchmark/benchmark.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "bench/cpu_time.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "platform/event_loop.h"
#include "settings/globals.h"
#include "tools/targetsim/board.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kBlock = 1024;
constexpr int kTotal = 64 * 1024;

void LinkSettings(int timeoutMs) {
  platform::EnsureApplication();
  settings::InitGlobals();
  settings::DefaultPreferences();
  settings::BaudRate = kBaud;
  settings::Timeout = timeoutMs;
  settings::ComPort = 1;
}

std::unique_ptr<targetsim::Board> StartBoard() {
  targetsim::Config c;
  c.initialPhase = targetsim::Phase::Monitor;
  c.bytesPerSecond = kBaud / 10.0;
  auto board = std::make_unique<targetsim::Board>(c);
  if (!board->Start()) return nullptr;
  ::setenv("TOVIREX_COM1", board->SlavePath().c_str(), 1);
  targetlink::get_preferences();
  return board;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time of the calling thread: the PC side's alone, without the board's
// thread.
double ThreadCpuSeconds() { return bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

void Transfer(benchmark::State& state, bool download) {
  LinkSettings(2000);
  memory::InitMemory();
  for (std::int32_t a = 0; a < kTotal; ++a) memory::SetMemByte(0x20000 + a, static_cast<std::uint8_t>(a * 31));
  auto board = StartBoard();
  if (!board || !targetlink::PortOpen()) {
    state.SkipWithError("the simulated board did not start");
    return;
  }
  double seconds = 0;
  double cpu = 0;
  long bytes = 0;
  for (auto _ : state) {
    const double c0 = ThreadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (std::int32_t off = 0; off < kTotal; off += kBlock) {
      const std::int16_t r = download ? targetlink::Cmd_Write(0x20000 + off, kBlock) : targetlink::Cmd_Read(0x20000 + off, kBlock);
      if (r != 0) {
        state.SkipWithError("a frame failed");
        return;
      }
    }
    const auto t1 = std::chrono::steady_clock::now();
    cpu += ThreadCpuSeconds() - c0;
    state.SetIterationTime(Seconds(t1 - t0));
    seconds += Seconds(t1 - t0);
    bytes += kTotal;
  }
  const double bps = bytes / seconds;
  state.counters["payload_Bps"] = bps;
  state.counters["line_fraction"] = bps / (kBaud / 10.0);
  state.counters["cpu_fraction"] = cpu / seconds;
  (void)targetlink::SetPortOpen(false);
  board->Stop();
}

void BM_Download64K(benchmark::State& state) { Transfer(state, true); }
void BM_Upload64K(benchmark::State& state) { Transfer(state, false); }

double ProcessCpuSeconds() { return bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// A line nobody talks on: a pseudo-terminal whose other end stays open and
// silent, so that the process's CPU time is the wait's own.
void BM_SilentReceiveWait(benchmark::State& state) {
  LinkSettings(2000);
  int master = -1, slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave, TCSANOW, &tio);
  ::setenv("TOVIREX_COM1", name, 1);
  targetlink::get_preferences();
  if (!targetlink::PortOpen()) {
    state.SkipWithError("the port did not open");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    targetlink::UnsolicitedOff quiet;
    const double c0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(targetlink::SSReceive());
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = ProcessCpuSeconds();
    state.SetIterationTime(Seconds(t1 - t0));
    cpu += c1 - c0;
    wall += Seconds(t1 - t0);
  }
  state.counters["cpu_seconds"] = cpu / static_cast<double>(state.iterations());
  state.counters["cpu_fraction"] = cpu / wall;
  (void)targetlink::SetPortOpen(false);
  ::close(slave);
  ::close(master);
}

BENCHMARK(BM_Download64K)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload64K)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilentReceiveWait)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
