// The memory view over a full 16 MB image: drawing one page (the model's
// RefreshMemory), drawing and painting it in the widget, and scrolling through
// all 4096 lines of a segment with the scroll bar, painted offscreen. Before
// the timings it writes a picture of the widget, memory_view.png, into the
// current folder, and memory_view_end.png of the address space's end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "memory/memory_image.h"
#include "memory/selections.h"
#include "settings/globals.h"
#include "ui/memory_view.h"
#include "ui/memory_view_gui.h"

namespace {

// Every byte Defined, every fourth Valid, a monitor range and 200 selected
// ranges spread over the space: the most a page can have to draw.
void FillFullImage() {
  memory::InitMemory();
  for (std::int32_t a = 0; a < memory::kMemSize; ++a) {
    memory::SetMemByte(a, static_cast<std::uint8_t>(a * 7 + (a >> 12)));
    memory::SetMemDefined(a, true);
    if ((a & 3) == 0) memory::SetMemValid(a, true);
  }
  memory::ClearSelections();
  for (int i = 0; i < 200; ++i) memory::AddSelection(i * 0x14000 + 0x40, i * 0x14000 + 0x7F);
}

MemoryViewWidget& Widget() {
  static MemoryViewWidget* w = [] {
    auto* widget = new MemoryViewWidget();
    widget->show();
    return widget;
  }();
  return *w;
}

// A small scene for the picture: text, undefined bytes, the monitor range,
// Valid bytes, a selection and a typed cell.
void WriteScreenshot() {
  memory::InitMemory();
  memory::ClearSelections();
  const char text[] = "Quarn board test\r\n";
  for (int i = 0; i < 0x100; ++i) {
    const std::int32_t a = 0xE00000 + i;
    if (i >= 0x60 && i < 0x70) continue;  // a gap: undefined
    memory::SetMemByte(a, i < 0x12 ? static_cast<std::uint8_t>(text[i]) : static_cast<std::uint8_t>(i * 13));
    memory::SetMemDefined(a, true);
    memory::SetMemValid(a, i >= 0x80);
  }
  memory::AddSelection(0xE000C4, 0xE000D3);
  MemoryViewWidget& w = Widget();
  w.GotoPage(0xE0000);
  w.Refresh();
  w.FocusFirstCell();
  QApplication::processEvents();
  w.grab().save(QStringLiteral("memory_view.png"));
  // The end of the address space: the lines beyond FFFFFF stay empty.
  w.GotoPage(0xFFFFA);
  w.Refresh();
  w.grab().save(QStringLiteral("memory_view_end.png"));
  std::printf("memory_view.png and memory_view_end.png written (%dx%d)\n", w.width(), w.height());
}

void BM_RefreshMemory(benchmark::State& state) {
  ui::MemoryView& view = Widget().model();
  std::int32_t page = 0;
  for (auto _ : state) {
    view.ActPage = page;
    view.RefreshMemory();
    benchmark::DoNotOptimize(view.page.text[255].data());
    page = (page + 0x1111) & 0xFFFFF;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshMemory)->Unit(benchmark::kMicrosecond);

// RefreshMemory and a synchronous paint of the whole widget.
void BM_RefreshAndPaint(benchmark::State& state) {
  MemoryViewWidget& w = Widget();
  int page = 0;
  for (auto _ : state) {
    w.GotoPage(page);
    w.Refresh();
    w.repaint();
    page = (page + 0x1111) & 0xFFFFF;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshAndPaint)->Unit(benchmark::kMicrosecond);

// The user drags the scroll bar through every line of segment 7; each step
// draws and paints one page. The time given is per page.
void BM_ScrollSegment(benchmark::State& state) {
  MemoryViewWidget& w = Widget();
  auto* scroll = w.findChild<QScrollBar*>(QStringLiteral("SMemPage"));
  w.GotoPage(0x7000);
  w.Refresh();
  for (auto _ : state) {
    for (int line = 0; line < 4096; ++line) {
      scroll->setValue(line);
      w.repaint();
    }
    scroll->setValue(0);
  }
  // Seconds per page drawn and painted.
  state.counters["per_page"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4097,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollSegment)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  settings::DefaultPreferences();
  WriteScreenshot();
  FillFullImage();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
