// The line rate of the real program as a user runs it: build/tovirex as its
// own process with its window under X (xvfb-run), the log on and the SFR
// window showing the shipped registers, runs a script of _connect, _load
// (64 KB), _download, _upload, _compare and _quit against the simulated board
// program at 115200 baud (11520 bytes/s) in a process of its own. The times
// are the board's: it traces every byte with its time.
//
//   program_line_bench [--benchmark_repetitions=3]
//   argument: the port's BAUDRATE in the program's default.ini: 115200 (the
//             line's rate) or 9600 (the shipped setting, which a
//             pseudo-terminal does not hold the line to, as a USB virtual
//             port does not)
//   counters: download_fraction, upload_fraction, compare_fraction (payload
//             bytes/s of the 1 KB blocks over baud/10, from one block's
//             request to the next; the limit is 0.988),
//             download_gap_ms, upload_gap_ms, compare_gap_ms (mean time from
//             the board's closing acknowledge of a block to the PC's
//             checksum request: how soon the PC sees that a block is done)
//   needs xvfb-run and xdotool (which answers the reset prompt of _connect).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "memory/intel_hex.h"
#include "memory/memory_image.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kLineBytesPerSecond = 11520;  // 115200 baud, 8N1
constexpr std::int32_t kBlock = 1024;
constexpr std::int32_t kLoadBase = 0x20000;
constexpr std::int32_t kLoadLength = 64 * 1024;

// The board's own image lengths (it is started without image files), at the
// addresses of the shipped preferences.
constexpr std::int32_t kLoaderAddress = 0xFA40, kLoaderLength = 32;
constexpr std::int32_t kKernelAddress = 0xE00024, kKernelLength = 0x2C4;

// Codes of the shipped [Messages] section, as the board has them.
constexpr int kWriteBlock = 0x84, kReadBlock = 0x85, kWriteWord = 0x82, kGetChecksum = 0x33;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// A pattern as an Intel HEX file, written by the program's own writer.
bool WriteHex(const fs::path& path, std::int32_t addr, std::int32_t count, std::uint8_t seed) {
  for (std::int32_t i = 0; i < count; ++i) memory::SetMemByte(addr + i, static_cast<std::uint8_t>(seed + i * 31));
  return memory::SaveHexBlock(path.string(), addr, addr + count - 1, 32, memory::kHexFormat4);
}

// A scratch program folder: the shipped definition files and preferences, the
// log on and the port at the given rate, the loader and kernel images, the
// 64 KB file and the script.
bool MakeProgramFolder(const fs::path& home, int portBaud) {
  const fs::path data = fs::path(TOVIREX_SOURCE) / "data";
  for (const char* item : {"mctypes.dat", "SFRDEF", "MEMDEF", "CMDDEF"})
    fs::copy(data / item, home / item, fs::copy_options::recursive);
  std::string ini = ReadFile(data / "default.ini");
  if (ini.find("LOGFILE=0") == std::string::npos || ini.find("BAUDRATE= 9600") == std::string::npos) return false;
  Replace(ini, "LOGFILE=0", "LOGFILE=1");
  Replace(ini, "BAUDRATE= 9600", "BAUDRATE= " + std::to_string(portBaud));
  WriteFile(home / "default.ini", ini);
  fs::create_directories(home / "MCProg");
  memory::InitMemory();
  if (!WriteHex(home / "MCProg" / "LOAD.HEX", kLoaderAddress, kLoaderLength, 0x11) ||
      !WriteHex(home / "MCProg" / "TOVIREX.HEX", kKernelAddress, kKernelLength, 0x22) ||
      !WriteHex(home / "app.hex", kLoadBase, kLoadLength, 0x33))
    return false;
  WriteFile(home / "job.scm", "_connect\r\n_load app.hex\r\n_download\r\n_upload\r\n_compare\r\n_quit\r\n");
  return true;
}

// A child process in a process group of its own, with standard output and
// error to the given files (or descriptors).
struct Child {
  pid_t pid = -1;
  bool Spawn(const std::vector<std::string>& args, int outFd, int errFd) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, errFd, STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int r = posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (r != 0) pid = -1;
    return r == 0;
  }
  // Waits for the end, at most limit; a child that runs longer is stopped.
  bool Wait(std::chrono::seconds limit) {
    if (pid < 0) return false;
    const auto end = Clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        Stop();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  void Stop() {
    if (pid < 0) return;
    ::kill(-pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
  }
  ~Child() { Stop(); }
};

// One byte of the board's trace: "  12.345678 PC-> 84".
struct Byte {
  double time;
  bool fromPc;
  int value;
};

std::vector<Byte> ReadTrace(const fs::path& path) {
  std::vector<Byte> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double t = 0;
    std::string dir, hex;
    if (!(words >> t >> dir >> hex) || (dir != "PC->" && dir != "T->")) continue;
    out.push_back({t, dir == "PC->", static_cast<int>(std::stoul(hex, nullptr, 16))});
  }
  return out;
}

// The times of one block frame and of its checksum exchange.
struct Block {
  int command = 0;
  int count = 0;
  double request = 0;   // the command byte
  double closing = 0;   // the board's closing acknowledge of the block
  double checksum = 0;  // the PC's checksum request
};

// Follows the bytes of each direction through the bootstrap and the frames
// (the PC's bytes tell what comes; the board answers in turn).
std::vector<Block> Blocks(const std::vector<Byte>& trace) {
  std::vector<Byte> pc, board;
  for (const Byte& b : trace) (b.fromPc ? pc : board).push_back(b);
  std::size_t p = 0, t = 0;
  auto fromPc = [&](std::size_t n) {
    p += n;
    return p <= pc.size() ? pc[p - 1] : Byte{};
  };
  auto fromBoard = [&](std::size_t n) {
    t += n;
    return t <= board.size() ? board[t - 1] : Byte{};
  };
  std::vector<Block> blocks;
  while (p < pc.size() && t <= board.size()) {
    const Byte command = fromPc(1);
    switch (command.value) {
      case 0x00:  // the bootstrap: identification, loader, its answer, kernel, its answer
        fromBoard(1), fromPc(kLoaderLength), fromBoard(1), fromPc(kKernelLength), fromBoard(1);
        break;
      case kWriteBlock:
      case kReadBlock: {
        Block b;
        b.command = command.value;
        b.request = command.time;
        fromBoard(1);
        const Byte countLow = fromPc(4), countHigh = fromPc(1);
        b.count = countLow.value | countHigh.value << 8;
        if (command.value == kWriteBlock) {
          fromPc(static_cast<std::size_t>(b.count));
          b.closing = fromBoard(1).time;
        } else {
          b.closing = fromBoard(static_cast<std::size_t>(b.count) + 1).time;
        }
        b.checksum = fromPc(1).time;
        fromBoard(3);
        blocks.push_back(b);
        break;
      }
      case kWriteWord:
        fromBoard(1), fromPc(5), fromBoard(1);
        break;
      case kGetChecksum:
        fromBoard(3);
        break;
      default:  // EINIT, the communication test, the software reset
        fromBoard(2);
        break;
    }
  }
  return blocks;
}

struct Phase {
  double fraction = 0;
  double gapMs = 0;
};

// The runs of full blocks of one command, in order: the download, the upload
// and the compare (the SFR reads between commands are one-byte frames).
std::vector<Phase> Phases(const std::vector<Block>& blocks) {
  std::vector<Phase> out;
  std::size_t i = 0;
  while (i < blocks.size()) {
    std::size_t j = i;
    while (j < blocks.size() && blocks[j].count == kBlock && blocks[j].command == blocks[i].command) ++j;
    if (j - i >= 2) {
      Phase ph;
      ph.fraction = kBlock * static_cast<double>(j - 1 - i) / (blocks[j - 1].request - blocks[i].request) /
                    kLineBytesPerSecond;
      for (std::size_t k = i; k < j; ++k) ph.gapMs += (blocks[k].checksum - blocks[k].closing) * 1000;
      ph.gapMs /= static_cast<double>(j - i);
      out.push_back(ph);
    }
    i = j > i ? j : i + 1;
  }
  return out;
}

// Runs the program under X; answers the reset prompt once the kernel file is
// prepared (again until the launch has begun, should a key come before the
// box has the focus).
const char* const kSession = R"(
"$1" "$2" >/dev/null 2>&1 & program=$!
n=0
until grep -q "TovirexQuarn file Prepare" "$3" 2>/dev/null; do
  n=$((n+1)); [ $n -gt 300 ] && break; sleep 0.1
done
n=0
until grep -q "send 0 Byte" "$3" 2>/dev/null; do
  sleep 0.5; xdotool key Return; n=$((n+1)); [ $n -gt 20 ] && break
done
wait $program
)";

void BM_RealProgram(benchmark::State& state) {
  const int portBaud = static_cast<int>(state.range(0));
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0) {
    state.SkipWithError("needs xvfb-run and xdotool");
    return;
  }
  char folderName[] = "/tmp/tovirex_line_benchXXXXXX";
  if (!::mkdtemp(folderName)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const fs::path scratch = folderName;
  const fs::path home = scratch / "home";
  for (auto _ : state) {
    fs::remove_all(home);
    fs::create_directories(home);
    if (!MakeProgramFolder(home, portBaud)) {
      state.SkipWithError("the program folder could not be made");
      break;
    }
    // The board: it prints its device on standard output, its trace on error.
    int devicePipe[2];
    if (::pipe(devicePipe) != 0) break;
    const fs::path tracePath = scratch / "trace.txt";
    FILE* traceFile = std::fopen(tracePath.c_str(), "w");
    Child board;
    const bool started = traceFile && board.Spawn({TOVIREX_TARGETSIM, "--rate", "11520", "--trace"}, devicePipe[1],
                                                  ::fileno(traceFile));
    ::close(devicePipe[1]);
    if (traceFile) std::fclose(traceFile);
    std::string device;
    char c;
    while (started && ::read(devicePipe[0], &c, 1) == 1 && c != '\n') device += c;
    ::close(devicePipe[0]);
    if (device.empty()) {
      state.SkipWithError("the simulated board did not start");
      break;
    }
    ::setenv("TOVIREX_HOME", home.c_str(), 1);
    ::setenv("TOVIREX_COM1", device.c_str(), 1);
    Child session;
    const int null = ::open("/dev/null", O_WRONLY);
    const std::string log = (home / "LOG.TXT").string();
    const bool ran = session.Spawn({"xvfb-run", "-a", "-s", "-screen 0 1400x1000x24", "sh", "-c", kSession, "sh",
                                    TOVIREX_PROGRAM, (home / "job.scm").string(), log},
                                   null, null) &&
                     session.Wait(std::chrono::seconds(180));
    ::close(null);
    board.Stop();
    if (!ran || ReadFile(log).find("*Comparison:  0 of  65536 bytes not corresponding") == std::string::npos) {
      state.SkipWithError("the script did not run through (see the log in the scratch folder)");
      break;
    }
    const std::vector<Phase> phases = Phases(Blocks(ReadTrace(tracePath)));
    if (phases.size() != 3) {
      state.SkipWithError("the trace does not show the three transfers");
      break;
    }
    double seconds = 0;
    for (const Phase& ph : phases) seconds += kLoadLength / (ph.fraction * kLineBytesPerSecond);
    state.SetIterationTime(seconds);
    const char* names[] = {"download", "upload", "compare"};
    for (int k = 0; k < 3; ++k) {
      state.counters[std::string(names[k]) + "_fraction"] = phases[static_cast<std::size_t>(k)].fraction;
      state.counters[std::string(names[k]) + "_gap_ms"] = phases[static_cast<std::size_t>(k)].gapMs;
    }
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

BENCHMARK(BM_RealProgram)
    ->ArgName("port_baud")
    ->Arg(115200)
    ->Arg(9600)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
