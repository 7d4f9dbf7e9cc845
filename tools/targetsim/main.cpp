// tovirex-targetsim: a simulated board on a pseudo-terminal for trying the
// tool by hand. Prints the device to point TOVIREX_COM1 at and runs until killed.
#include <cctype>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/targetsim/board.h"
#include "tools/targetsim/flash_model.h"
#include "tools/targetsim/flash_units.h"

namespace {

// Turns the command line into a simulated board and keeps it running until SIGINT or SIGTERM.
// main() fills a Config from the options, reads the flash units if --flash named a file, starts
// the board, attaches the flash model and the optional link, and prints the device path on stdout.
// Messages go to stderr, with exit status 2 for a wrong command line and 1 for a file, board or
// link that fails. OnSignal and main() share only g_stop, which ends the wait before the shutdown.
volatile std::sig_atomic_t g_stop = 0;
// Does nothing but set the flag, since few calls are allowed in a signal handler; the cleanup is
// left to main().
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
               "  --flash FILE.MEM      play the units of a memory definition file that have a\n"
               "                        driver as flash (cells, sectors, blank value, lock and\n"
               "                        protection); driver names are taken inside --home\n"
               "  --home DIR            the program folder for the driver names (default: the\n"
               "                        folder above the one that holds FILE.MEM)\n"
               "  --flash-password HEX  the bytes unlock and unprotect must present (default:\n"
               "                        none, so locked sectors and protection stay)\n"
               "  --trace               print every byte on the line to stderr, with its time\n"
               "                        in seconds from the start\n");
}

// "A1B2" gives A1 B2; the empty text no bytes.
bool HexBytes(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    const std::string pair = text.substr(i, 2);
    // Both characters are checked first because stoul alone would also take a blank or a sign, as
    // in " 5" or "+5".
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
      return false;
    out.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
  }
  return true;
}

// "mem/A.MEM" gives "mem", "A.MEM" gives "." and "/A.MEM" gives "/", so the result can be extended
// with "/..".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  targetsim::Config config;
  std::string linkPath;
  std::string memFile, home, password;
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
      else if (arg == "--flash") memFile = value();
      else if (arg == "--home") home = value();
      else if (arg == "--flash-password") password = value();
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

  std::vector<targetsim::FlashDevice> devices;
  if (!memFile.empty()) {
    std::vector<uint8_t> passwordBytes;
    if (!HexBytes(password, passwordBytes)) {
      std::fprintf(stderr, "tovirex-targetsim: bad value for --flash-password\n");
      return 2;
    }
    if (home.empty()) home = FolderOf(memFile) + "/..";
    std::vector<targetsim::FlashUnit> units;
    std::string error;
    if (!targetsim::ReadFlashUnits(memFile, home, units, error)) {
      std::fprintf(stderr, "tovirex-targetsim: %s\n", error.c_str());
      return 1;
    }
    for (auto& u : units) {
      std::fprintf(stderr, "tovirex-targetsim: flash %s: driver at %06X, %zu sectors, blank %02X\n", u.name.c_str(),
                   u.device.entry, u.device.sectors.size(), u.device.blank);
      for (auto& sector : u.device.sectors) sector.password = passwordBytes;
      u.device.protectPassword = passwordBytes;
      devices.push_back(u.device);
    }
  }

  targetsim::Board board(config);
  if (trace) {
    // Each byte with its time in seconds from the start: the gaps between
    // them show where a transfer waits.
    const auto start = targetsim::Clock::now();
    board.SetTraceSink([start](const targetsim::TraceEntry& e) {
      const double t = std::chrono::duration<double>(e.time - start).count();
      std::fprintf(stderr, "%11.6f %s %02X\n", t, e.fromPc ? "PC->" : (e.echo ? "echo" : "  T->"), e.byte);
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
  // Without it a driver call returns its registers as they were sent.
  std::unique_ptr<targetsim::FlashModel> flash;
  if (!devices.empty()) flash = std::make_unique<targetsim::FlashModel>(board, devices);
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
  flash.reset();
  if (!linkPath.empty()) ::unlink(linkPath.c_str());
  return 0;
}
