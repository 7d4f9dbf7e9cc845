// The simulated target board: plays the chip in bootstrap mode, the loader and
// the monitor kernel on the master side of a pseudo-terminal, in its own thread.
// Point TOVIREX_COM<N> at SlavePath() and the PC side talks to it as to a board.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/targetsim/memory.h"

namespace targetsim {

using Millis = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Command and acknowledge codes; the same values as the PC's [Messages] keys.
struct Codes {
  uint8_t writeBlock = 0x84;
  uint8_t readBlock = 0x85;
  uint8_t writeWord = 0x82;
  uint8_t einit = 0x31;
  uint8_t testComm = 0x93;
  uint8_t swReset = 0x32;
  uint8_t go = 0x41;
  uint8_t call = 0x9F;
  uint8_t getChecksum = 0x33;
  uint8_t ack1 = 0xAA;
  uint8_t ack2 = 0xEA;
  uint8_t loaderStarted = 0x01;
  uint8_t applicationStarted = 0x03;
};

// Fixed bytes of the bootstrap, the ASC1 switch and the breakpoint patch.
inline constexpr uint8_t kBootZero = 0x00;
inline constexpr uint8_t kAsc1Switch = 0xCC;
inline constexpr uint8_t kAsc1Flag = 0xD5;
inline constexpr uint8_t kFarCall = 0xDA;

// R8..R15 of a driver call, index 0 is R8.
using Registers = std::array<uint16_t, 8>;

// What a called routine did: whether it came back (reply false: it hangs, the
// board sends nothing) and how long it ran before the reply.
struct CallOutcome {
  bool reply = true;
  Millis delay{0};
};

// Runs a routine for the call frame, on the board's thread. Gets the call
// address, R8..R15 as sent (changed in place to the values returned) and the
// board's memory. The returned registers also land in the register bank at
// CP + 16 .. CP + 31. Without a handler a routine returns its registers as is.
using CallHandler = std::function<CallOutcome(uint32_t address, Registers& regs, Memory& memory)>;

// What the code at a jump address does when it is not the monitor kernel.
enum class GoMode {
  RunToBreakpoint,   // runs up to the first patch calling the kernel, then the kernel announces the stop;
                     // with no patch in reach it runs for ever (silent until a reset)
  ReturnAfterDelay,  // returns into the monitor after goReturnDelay with the closing acknowledge
  RunForever,        // never returns (silent until a reset)
};

// What the chip does after the software reset frame.
enum class SwResetMode {
  Bootstrap,  // restarts in bootstrap mode, waits for the zero byte
  Monitor,    // the monitor keeps serving frames
};

enum class Phase {
  Boot,     // bootstrap mode, waiting for the zero byte
  Loader,   // taking the loader image
  Kernel,   // the loader takes the kernel image
  Monitor,  // the kernel serves frames
  Running,  // a user program runs
};

struct Config {
  Codes codes;
  bool kline = false;  // echo every received byte (K-Line interface)
  uint8_t idByte = 0xA5;

  // Images of the bootstrap. A HEX file, when named, gives the length and the
  // addresses; otherwise the length and a start address are used.
  std::string loaderHexFile;
  std::string kernelHexFile;
  size_t loaderLength = 32;
  uint32_t loaderAddress = 0x00FA40;
  size_t kernelLength = 0x2C4;  // E00024 .. E002E7
  uint32_t kernelAddress = 0xE00024;

  // Where the stack pointer and context pointer registers lie, and their values
  // at power-up (the register bank R0..R15 at CP, the stack growing down from SP).
  uint32_t spAddress = 0xFE12;
  uint32_t cpAddress = 0xFE10;
  uint16_t initialSp = 0xFC00;
  uint16_t initialCp = 0xF600;
  uint8_t fillByte = 0x00;  // value of memory never written

  // Answers to CC (two bytes) and to the zero byte on the second channel.
  std::array<uint8_t, 2> asc1InitReply{0xAA, 0xEA};
  std::array<uint8_t, 2> asc1ConnectReply{0xAA, kAsc1Flag};

  GoMode goMode = GoMode::RunToBreakpoint;
  Millis goReturnDelay{300};
  uint32_t breakpointScanLimit = 0x10000;  // bytes searched for a patch from the jump address
  Millis eventPause{50};                   // silence before an unasked 03 or EA
  SwResetMode afterSwReset = SwResetMode::Bootstrap;
  Phase initialPhase = Phase::Boot;  // Monitor: start as if launched

  double bytesPerSecond = 0;  // line rate for both directions; 0: as fast as the pty goes
  Millis frameTimeout{0};     // silence inside a frame or image that abandons it; 0: wait for ever
  size_t traceLimit = 1u << 20;  // trace entries kept; the older half goes when it is full
};

// Where an injected fault acts. Each answer the board gives is one exchange:
// a monitor frame (its first acknowledge, its payload: read data, checksum,
// call reply, and its closing acknowledge) or one of the single answers.
enum class Answer { Frame, Id, LoaderAck, KernelAck, Asc1Init, Asc1Connect, Event };
enum class Slot { Ack1, Payload, Ack2 };
enum class Action {
  Replace,  // the byte (payload: byte at index) becomes value
  Omit,     // acknowledges: not sent; payload: the last count bytes are not sent (short block)
  Delay,    // a pause of delay before the slot (payload: before the byte at index)
  Insert,   // bytes sent unasked before the slot
  HangUp,   // the board lets go of the line before the slot (payload: before the byte at index),
            // as an adapter that is pulled out: the PC's device goes away, the board stops
};

struct Fault {
  Answer answer = Answer::Frame;
  int command = -1;  // Frame only: frames of this command code; -1 any frame
  int skip = 0;      // matching exchanges left untouched first
  int times = 1;     // matching exchanges it acts on; -1 all of them
  Slot slot = Slot::Ack1;
  Action action = Action::Replace;
  uint8_t value = 0x55;
  size_t index = 0;
  size_t count = 1;
  Millis delay{0};
  std::vector<uint8_t> bytes;
};

// Faults of the line itself, counted in bytes from the moment they are set.
enum class LineFaultKind {
  LoseReceived,  // the n-th byte from the PC never reaches the board (its echo still comes)
  NoEcho,        // the n-th byte from the PC is not echoed
  LoseSent,      // the n-th byte of the board never reaches the PC
  Silence,       // from the n-th byte from the PC on, the board is dead (see SetSilent)
  Unasked,       // after the n-th byte from the PC the board sends bytes unasked
};

struct LineFault {
  LineFaultKind kind = LineFaultKind::LoseReceived;
  size_t atByte = 0;  // 0: the next byte
  std::vector<uint8_t> bytes;
};

struct TraceEntry {
  bool fromPc = false;  // true: received from the PC; false: sent by the board
  bool echo = false;    // a K-Line echo of a received byte
  uint8_t byte = 0;
  Clock::time_point time;
};

struct Counters {
  int bootstraps = 0;  // zero bytes answered with the identification byte
  int launches = 0;    // kernels started by the bootstrap
  int frames = 0;      // monitor frames answered
  int einits = 0;
  int swResets = 0;
  int jumps = 0;
  int calls = 0;
  int relocations = 0;  // jumps into a copy of the kernel
  int breakpointHits = 0;
  int programReturns = 0;  // closing acknowledges sent for a returning program
  int asc1Switches = 0;    // second steps of the ASC1 switch answered
  int unknownBytes = 0;    // bytes of the command loop that are no command
  int bytesTaken = 0;      // bytes from the PC the board has taken off the line
  uint32_t lastJump = 0;
  uint32_t lastCall = 0;
  uint32_t lastBreakpoint = 0;  // address of the patch last hit
};

class Board {
 public:
  explicit Board(Config config = {});
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Opens the pseudo-terminal, reads the HEX files and starts the board's
  // thread. False with Error() set when that fails. A board starts once.
  bool Start();
  void Stop();
  bool Running() const;
  const std::string& SlavePath() const { return slavePath_; }
  const std::string& Error() const { return error_; }

  // Settings may change while the board runs; they apply from the next byte.
  Config GetConfig() const;
  void SetConfig(const Config& config);
  void SetCallHandler(CallHandler handler);

  // Memory and registers (thread safe).
  Memory& Mem() { return memory_; }
  uint8_t Peek(uint32_t addr) const { return memory_.Read(addr); }
  void Poke(uint32_t addr, uint8_t value) { memory_.Write(addr, value); }
  uint16_t PeekWord(uint32_t addr) const { return memory_.ReadWord(addr); }
  void PokeWord(uint32_t addr, uint16_t value) { memory_.WriteWord(addr, value); }
  std::vector<uint8_t> PeekBlock(uint32_t addr, size_t count) const { return memory_.ReadBlock(addr, count); }
  void PokeBlock(uint32_t addr, const std::vector<uint8_t>& data) { memory_.WriteBlock(addr, data); }
  uint16_t Sp() const;
  void SetSp(uint16_t value);
  uint16_t Cp() const;
  void SetCp(uint16_t value);
  uint16_t Reg(int n) const;  // Rn of the bank at CP, n 0..15
  void SetReg(int n, uint16_t value);

  Phase CurrentPhase() const { return phase_.load(); }
  // The user pressed reset: the chip restarts in bootstrap mode.
  void Reset();
  uint32_t MonitorEntry() const;  // lowest address of the running kernel
  std::vector<uint8_t> LoaderImage() const;  // as received
  std::vector<uint8_t> KernelImage() const;

  // Fault injection.
  void InjectFault(const Fault& fault);
  void InjectLineFault(const LineFault& fault);
  void ClearFaults();
  void SetSilent(bool silent);  // receives and drops everything, sends nothing
  void SendUnasked(const std::vector<uint8_t>& bytes);

  Counters GetCounters() const;
  std::vector<TraceEntry> Trace() const;
  std::vector<uint8_t> ReceivedBytes() const;        // every byte from the PC, in order
  std::vector<uint8_t> SentBytes(bool echoes = false) const;  // the board's bytes, echoes left out unless asked
  void ClearTrace();
  // Also hands every traced byte to sink, on the board's thread.
  void SetTraceSink(std::function<void(const TraceEntry&)> sink);
  // Waits until pred holds (checked whenever the board did something, at
  // least every 10 ms) or timeout passed; returns pred's last value.
  bool WaitUntil(const std::function<bool()>& pred, Millis timeout) const;
  // The baud rate the PC set on the line (0 when unknown).
  int LineBaud() const;

 private:
  class Engine;
  friend class Engine;

  Memory memory_;
  std::string slavePath_;
  std::string error_;
  std::atomic<Phase> phase_{Phase::Boot};
  bool started_ = false;
  std::unique_ptr<Engine> engine_;
  std::thread thread_;
};

// Takes the SP and CP addresses from an SFR definition file (lines
// "SFR 0xADDR NAME;"). False when the file cannot be read.
bool ApplySfrFile(const std::string& path, Config& config);

}  // namespace targetsim
