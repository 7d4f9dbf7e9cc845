// tovirex-targetsim: a simulated board on a pseudo-terminal for trying the
// tool by hand. Prints the device to point TOVIREX_COM1 at and runs until killed.
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "tools/targetsim/board.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: tovirex-targetsim [options]\n"
               "  --kline               echo every received byte (K-Line interface)\n"
               "  --loader FILE.HEX     loader image (length and addresses from the file)\n"
               "  --kernel FILE.HEX     kernel image (length and addresses from the file)\n"
               "  --loader-length N     loader bytes taken without a file (default 32)\n"
               "  --kernel-length N     kernel bytes taken without a file (default 708)\n"
               "  --kernel-address HEX  where the kernel goes without a file (default E00024)\n"
               "  --sfr FILE.SFR        take the SP and CP addresses from an SFR definition file\n"
               "  --id HEX              identification byte (default A5)\n"
               "  --rate BYTES/S        line rate in bytes per second (default: unlimited)\n"
               "  --monitor             start as if the kernel were launched\n"
               "  --return-after MS     user programs return after MS milliseconds\n"
               "  --link PATH           also make PATH a symbolic link to the device\n"
               "  --trace               print every byte on the line to stderr\n");
}

}  // namespace

int main(int argc, char** argv) {
  targetsim::Config config;
  std::string linkPath;
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (arg == "--kline") config.kline = true;
      else if (arg == "--loader") config.loaderHexFile = value();
      else if (arg == "--kernel") config.kernelHexFile = value();
      else if (arg == "--loader-length") config.loaderLength = std::stoul(value());
      else if (arg == "--kernel-length") config.kernelLength = std::stoul(value());
      else if (arg == "--kernel-address") config.kernelAddress = static_cast<uint32_t>(std::stoul(value(), nullptr, 16));
      else if (arg == "--id") config.idByte = static_cast<uint8_t>(std::stoul(value(), nullptr, 16));
      else if (arg == "--rate") config.bytesPerSecond = std::stod(value());
      else if (arg == "--monitor") config.initialPhase = targetsim::Phase::Monitor;
      else if (arg == "--return-after") {
        config.goMode = targetsim::GoMode::ReturnAfterDelay;
        config.goReturnDelay = targetsim::Millis(std::stol(value()));
      } else if (arg == "--link") linkPath = value();
      else if (arg == "--trace") trace = true;
      else if (arg == "--sfr") {
        const std::string path = value();
        if (!targetsim::ApplySfrFile(path, config)) {
          std::fprintf(stderr, "tovirex-targetsim: cannot read %s\n", path.c_str());
          return 1;
        }
      } else {
        Usage();
        return 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "tovirex-targetsim: bad value for %s\n", arg.c_str());
      return 2;
    }
  }

  targetsim::Board board(config);
  if (trace) {
    board.SetTraceSink([](const targetsim::TraceEntry& e) {
      std::fprintf(stderr, "%s %02X\n", e.fromPc ? "PC->" : (e.echo ? "echo" : "  T->"), e.byte);
    });
  }
  // Ctrl-C and a kill are held back, in this thread and in the board's, until
  // the wait below takes them: none is lost, and the link is always removed.
  sigset_t stopSignals, waitMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  ::pthread_sigmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  if (!board.Start()) {
    std::fprintf(stderr, "tovirex-targetsim: %s\n", board.Error().c_str());
    return 1;
  }
  if (!linkPath.empty()) {
    ::unlink(linkPath.c_str());
    if (::symlink(board.SlavePath().c_str(), linkPath.c_str()) != 0) {
      std::fprintf(stderr, "tovirex-targetsim: cannot link %s: %s\n", linkPath.c_str(), std::strerror(errno));
      return 1;
    }
  }
  std::printf("%s\n", board.SlavePath().c_str());
  std::fflush(stdout);

  while (!g_stop) ::sigsuspend(&waitMask);
  board.Stop();
  if (!linkPath.empty()) ::unlink(linkPath.c_str());
  return 0;
}
