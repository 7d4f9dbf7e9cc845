// Inside of the simulated board: the line (pseudo-terminal, pacing, echo,
// line faults, trace) and the chip's protocol run on it, on the board's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <list>
#include <optional>
#include <utility>

#include "tools/targetsim/board.h"
#include "tools/targetsim/hexfile.h"

namespace targetsim {

class Board::Engine {
 public:
  Engine(Board& board, Config config);
  ~Engine();

  // Board's thread side.
  bool Open(std::string& error);
  void Run();

  // Other threads.
  void RequestStop();
  // Returns once the board has gone back to bootstrap mode.
  void RequestReset();
  Config GetConfig() const;
  void SetConfig(const Config& config);
  void SetCallHandler(CallHandler handler);
  void InjectFault(const Fault& fault);
  void InjectLineFault(const LineFault& fault);
  void ClearFaults();
  void SetSilent(bool silent);
  void SendUnasked(const std::vector<uint8_t>& bytes);
  Counters GetCounters() const;
  std::vector<TraceEntry> Trace() const;
  void ClearTrace();
  void SetTraceSink(std::function<void(const TraceEntry&)> sink);
  bool WaitUntil(const std::function<bool()>& pred, Millis timeout) const;
  uint32_t MonitorEntry() const;
  std::vector<uint8_t> LoaderImage() const;
  std::vector<uint8_t> KernelImage() const;
  int LineBaud() const;
  const std::string& SlavePath() const { return slavePath_; }

 private:
  struct StopSignal {};
  struct ResetSignal {};
  struct FrameAbort {};
  struct RxByte {
    uint8_t byte;
    Clock::time_point due;
  };
  struct ArmedLineFault {
    LineFault fault;
    uint64_t seq;  // absolute byte number it acts on
  };
  struct Exchange {
    std::vector<Fault> active;
  };
  using Deadline = std::optional<Clock::time_point>;

  // Line layer (engine.cpp).
  void Pump(Deadline until);
  bool ReadMaster(Clock::time_point now);
  void HandleRequests();
  int Get(Deadline deadline);
  uint8_t GetParam();
  std::vector<uint8_t> GetBlock(size_t count);
  void Put(const std::vector<uint8_t>& bytes, bool echo = false);
  bool WriteMaster(const uint8_t* data, size_t count);
  bool TakeForLine(bool echo);
  void Pause(Millis d);
  [[noreturn]] void HangUp();
  void Record(bool fromPc, bool echo, uint8_t byte);
  void Notify() const;
  void RefreshConfig();
  Clock::duration ByteTime() const;

  // Protocol (protocol.cpp).
  void Power();
  void BootWait();
  void Bootstrap();
  void PlaceKernel(const std::vector<uint8_t>& data);
  void MonitorStep();
  void RunProgram(Deadline until);
  void Frame(uint8_t command);
  void Jump(uint32_t addr);
  bool IsKernelCopy(uint32_t addr) const;
  void BreakpointHit(uint32_t addr);
  void Call(Exchange& ex);
  uint32_t GetAddress();
  uint16_t GetWord();
  Exchange Begin(Answer answer, int command);
  void Send(Exchange& ex, Slot slot, std::vector<uint8_t> bytes);
  void SendEvent(uint8_t byte);
  void Count(int Counters::*field, int by = 1);

  Board& board_;
  Memory& memory_;

  // Shared with other threads, under mutex_.
  mutable std::mutex mutex_;
  Config config_;
  uint64_t configVersion_ = 1;
  CallHandler callHandler_;
  std::list<Fault> faults_;
  std::list<ArmedLineFault> lineFaults_;
  bool silent_ = false;
  std::deque<std::vector<uint8_t>> unasked_;
  bool stopRequested_ = false;
  uint64_t resetsRequested_ = 0;
  uint64_t resetsDone_ = 0;
  Counters counters_;
  std::vector<TraceEntry> trace_;
  std::shared_ptr<std::function<void(const TraceEntry&)>> sink_;
  uint32_t monitorEntry_ = 0;
  std::vector<uint8_t> loaderImage_;
  std::vector<uint8_t> kernelImage_;
  uint64_t rxSeq_ = 0;  // bytes from the PC delivered so far
  uint64_t txSeq_ = 0;  // board bytes put on the line so far (echoes not counted)

  mutable std::mutex waitMutex_;
  mutable std::condition_variable activity_;

  // Board's thread only.
  Config cfg_;  // copy of config_ as of the last refresh
  uint64_t cfgVersion_ = 0;
  HexImage loaderHex_;
  HexImage kernelHex_;
  // The kernel's own bytes as placed, by offset from its lowest address; a
  // copy is known by these alone (what lies in its gaps is nobody's business).
  std::vector<std::pair<uint32_t, uint8_t>> kernelCells_;
  std::deque<RxByte> rxq_;
  Clock::time_point rxLine_{};  // with a rate: when the last byte taken from the PC is through
  bool rxWaiting_ = false;      // with a rate: more bytes from the PC wait behind that one
  Clock::time_point txLine_{};
  bool asc1Pending_ = false;
  bool sending_ = false;
  uint8_t lastChecksum_ = 0;
  int master_ = -1;
  int slave_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string slavePath_;
};

}  // namespace targetsim
