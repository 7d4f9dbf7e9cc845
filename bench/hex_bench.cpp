// Intel HEX load and save of a file that fills the whole 16 MB address space,
// timed side by side with srec_cat copying the same file (a load and a save),
// and the load of a file of 100 000 separate runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"

namespace {

namespace fs = std::filesystem;

// Files go to memory-backed storage when there is some, so that both tools
// are timed on their own work rather than on the disk.
const std::string& Folder() {
  static const std::string folder = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("tovirex-hex-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

std::string PathOf(const char* name) { return Folder() + "/" + name; }

// The full image, 32 bytes per record in format 4: about 40 MB of text.
const std::string& FullFile() {
  static const std::string path = [] {
    std::string p = PathOf("full.hex");
    memory::InitMemory();
    for (std::int32_t a = 0; a < memory::kMemSize; ++a) {
      memory::SetMemByte(a, static_cast<std::uint8_t>(a * 31 + (a >> 16)));
      memory::SetMemDefined(a, true);
    }
    if (!memory::SaveHexBlock(p, 0, memory::kMemSize - 1, 32, 4)) std::abort();
    return p;
  }();
  return path;
}

// 100 000 runs of 4 bytes with gaps between them, last run first.
const std::string& ManyRunsFile() {
  static const std::string path = [] {
    std::string p = PathOf("runs.hex");
    std::string text;
    for (int i = 99999; i >= 0; --i) {
      std::int32_t a = i * 64;
      text += ":02000004" + memory::HexStr(a >> 16, 4) + "00\r\n";
      text += ":04" + memory::HexStr(a & 0xFFFF, 4) + "0001020304F0\r\n";
    }
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
    return p;
  }();
  return path;
}

void SetFileCounters(benchmark::State& state, const std::string& path) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(path)));
}

void BM_LoadHexFile(benchmark::State& state) {
  const std::string& in = FullFile();
  memory::InitMemory();
  for (auto _ : state) {
    if (memory::LoadHexFile(in) != memory::HexLoadResult::kLoaded) state.SkipWithError("load failed");
  }
  if (memory::SelCount != 1) state.SkipWithError("not one run");
  SetFileCounters(state, in);
}

void BM_SaveHexSelection(benchmark::State& state) {
  memory::LoadHexFile(FullFile());
  const std::string out = PathOf("sel.hex");
  for (auto _ : state) {
    if (!memory::SaveHexSelection(out, 32, 4)) state.SkipWithError("save failed");
  }
  SetFileCounters(state, out);
}

void BM_SaveHexBlock(benchmark::State& state) {
  memory::LoadHexFile(FullFile());
  const std::string out = PathOf("blk.hex");
  for (auto _ : state) {
    if (!memory::SaveHexBlock(out, 0, memory::kMemSize - 1, 32, 4)) state.SkipWithError("save failed");
  }
  SetFileCounters(state, out);
}

// What srec_cat does in one run: read the file and write it out again.
void BM_LoadAndSaveSelection(benchmark::State& state) {
  const std::string& in = FullFile();
  const std::string out = PathOf("copy.hex");
  memory::InitMemory();
  for (auto _ : state) {
    memory::LoadHexFile(in);
    if (!memory::SaveHexSelection(out, 32, 4)) state.SkipWithError("save failed");
  }
  SetFileCounters(state, in);
}

void BM_SrecCat(benchmark::State& state) {
  const std::string& in = FullFile();
  const std::string out = PathOf("srec.hex");
  const std::string cmd = "srec_cat '" + in + "' -intel -o '" + out + "' -intel";
  if (std::system("srec_cat -VERSion >/dev/null 2>&1") != 0) {
    state.SkipWithError("srec_cat is not installed");
    return;
  }
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("srec_cat failed");
  }
  SetFileCounters(state, in);
}

void BM_LoadManySeparateRuns(benchmark::State& state) {
  const std::string& in = ManyRunsFile();
  for (auto _ : state) memory::LoadHexFile(in);
  if (memory::SelCount != 100000) state.SkipWithError("runs lost");
}

}  // namespace

BENCHMARK(BM_LoadHexFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SaveHexSelection)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SaveHexBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_LoadAndSaveSelection)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SrecCat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_LoadManySeparateRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return 0;
}
