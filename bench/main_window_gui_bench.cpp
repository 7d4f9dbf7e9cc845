// The real main window (offscreen) on the simulated board at 115200 baud:
// a 64 KB download and upload started from its menu with the terminal already
// full, and the terminal fed by unasked target text at the full line rate.
//
//   main_window_gui_bench
//   counters: payload_Bps, line_fraction (payload bytes/s over baud/10; the
//             goal is 0.97 or more),
//             cpu_fraction (the window thread's CPU time over the 10 s; the
//             goal is under 0.25), max_backlog_bytes (text sent but not yet in
//             the terminal, sampled every 100 ms), end_lag_ms (from the last
//             byte on the line to its line in the terminal's display)
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench/cpu_time.h"
#include "frontend/terminal.h"
#include "link/serial_port.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "platform/dialogs.h"
#include "settings/globals.h"
#include "tools/targetsim/board.h"
#include "ui/FToviRex.h"

namespace {

constexpr int kBaud = 115200;
constexpr double kLineBytesPerSecond = kBaud / 10.0;
constexpr int kTotal = 64 * 1024;
constexpr std::int32_t kBase = 0x20000;

// CPU time of the window thread, without the board's.
double ThreadCpuSeconds() { return bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// Runs the window's message loop for ms milliseconds.
void RunLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Rig {
  std::unique_ptr<targetsim::Board> board;
  std::unique_ptr<FToviRex> window;

  bool Start() {
    settings::InitGlobals();
    settings::DefaultPreferences();
    settings::BaudRate = kBaud;
    settings::Timeout = 2000;
    settings::ComPort = 1;
    settings::TerminalMode = 0;
    targetsim::Config c;
    c.initialPhase = targetsim::Phase::Monitor;
    c.bytesPerSecond = kLineBytesPerSecond;
    board = std::make_unique<targetsim::Board>(c);
    if (!board->Start()) return false;
    ::setenv("TOVIREX_COM1", board->SlavePath().c_str(), 1);
    window = std::make_unique<FToviRex>();
    window->show();
    targetlink::get_preferences();
    if (!targetlink::PortOpen()) return false;
    settings::TargetState = 1;
    window->RefreshStatus();
    // The terminal already full.
    frontend::ClearTerminal();
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "*earlier line " + std::to_string(i) + " of a long session\r\n";
    frontend::Text2Buffer(lines);
    RunLoop(50);
    return true;
  }
  ~Rig() {
    window.reset();
    (void)targetlink::SetPortOpen(false);
    if (board) board->Stop();
  }
};

void Transfer(benchmark::State& state, const char* entry) {
  Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the simulated board did not start");
    return;
  }
  memory::InitMemory();
  for (std::int32_t a = 0; a < kTotal; ++a) memory::SetMemByte(kBase + a, static_cast<std::uint8_t>(a * 31));
  QAction* action = rig.window->Entry(entry);
  double seconds = 0;
  long bytes = 0;
  for (auto _ : state) {
    memory::ClearSelections();
    memory::AddSelection(kBase, kBase + kTotal - 1);
    const auto t0 = std::chrono::steady_clock::now();
    action->trigger();
    const auto t1 = std::chrono::steady_clock::now();
    if (settings::TargetState != 1) {
      state.SkipWithError("the transfer failed");
      return;
    }
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    seconds += s;
    bytes += kTotal;
  }
  const double bps = bytes / seconds;
  state.counters["payload_Bps"] = bps;
  state.counters["line_fraction"] = bps / kLineBytesPerSecond;
}

void BM_WindowDownload64K(benchmark::State& state) { Transfer(state, "UTargetDownload"); }
void BM_WindowUpload64K(benchmark::State& state) { Transfer(state, "UTargetUpload"); }

// Unasked text at the full line rate for 10 s: lines of 74 characters and
// CR LF, the last one a marker.
void BM_TerminalUnaskedText10s(benchmark::State& state) {
  Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the simulated board did not start");
    return;
  }
  settings::TargetState = 0;  // nothing running: every byte is text for the terminal
  constexpr int kLineBytes = 76;
  const int lineCount = static_cast<int>(10 * kLineBytesPerSecond / kLineBytes);
  std::vector<std::uint8_t> text;
  for (int i = 0; i < lineCount; ++i) {
    std::string line = i + 1 == lineCount ? "END OF THE TARGET'S OUTPUT" : "target output line " + std::to_string(i);
    line.resize(74, '.');
    line += "\r\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  auto* view = rig.window->findChild<QPlainTextEdit*>("ITerminal");
  auto shownLines = [] { return frontend::TerminalDroppedLines() + frontend::TerminalLineCount(); };
  for (auto _ : state) {
    const std::uint64_t lines0 = shownLines();
    const double cpu0 = ThreadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    rig.board->SendUnasked(text);
    double maxBacklog = 0;
    const double sendSeconds = static_cast<double>(text.size()) / kLineBytesPerSecond;
    qint64 endSeen = -1;
    while (clock.elapsed() < static_cast<qint64>(sendSeconds * 1000) + 3000) {
      RunLoop(100);
      const double sent = std::min<double>(text.size(), clock.elapsed() / 1000.0 * kLineBytesPerSecond);
      const double shown = static_cast<double>(shownLines() - lines0) * kLineBytes;
      maxBacklog = std::max(maxBacklog, sent - shown);
      if (view->document()->lastBlock().previous().text().startsWith("END OF THE")) {
        endSeen = clock.elapsed();
        break;
      }
    }
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = ThreadCpuSeconds() - cpu0;
    state.SetIterationTime(wall);
    state.counters["cpu_fraction"] = cpu / wall;
    state.counters["max_backlog_bytes"] = std::max(0.0, maxBacklog);
    state.counters["end_lag_ms"] = endSeen < 0 ? -1 : endSeen - sendSeconds * 1000;
    if (endSeen < 0) state.SkipWithError("the terminal did not catch up");
  }
}

BENCHMARK(BM_WindowDownload64K)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowUpload64K)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalUnaskedText10s)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
