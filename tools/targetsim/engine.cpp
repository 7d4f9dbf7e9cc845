// The simulated board's line: the master side of a pseudo-terminal, the
// optional line rate, K-Line echo, line faults and the byte trace.
#include "tools/targetsim/engine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace targetsim {
namespace {

constexpr Millis kWriteStall{1000};  // a PC that reads nothing for this long loses the bytes

int BaudOf(speed_t s) {
  static const std::pair<speed_t, int> table[] = {
      {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},       {B200, 200},
      {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},   {B2400, 2400},     {B4800, 4800},
      {B9600, 9600},   {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
  };
  for (const auto& [code, baud] : table)
    if (code == s) return baud;
  return 0;
}

}  // namespace

Board::Engine::Engine(Board& board, Config config)
    : board_(board), memory_(board.memory_), config_(std::move(config)) {}

Board::Engine::~Engine() {
  for (int fd : {master_, slave_, wakeRead_, wakeWrite_})
    if (fd >= 0) ::close(fd);
}

bool Board::Engine::Open(std::string& error) {
  RefreshConfig();
  if (!cfg_.loaderHexFile.empty() && !ReadHexFile(cfg_.loaderHexFile, loaderHex_, error)) return false;
  if (!cfg_.kernelHexFile.empty() && !ReadHexFile(cfg_.kernelHexFile, kernelHex_, error)) return false;
  if (!cfg_.loaderHexFile.empty() && loaderHex_.Empty()) {
    error = cfg_.loaderHexFile + " holds no data";
    return false;
  }
  if (!cfg_.kernelHexFile.empty() && kernelHex_.Empty()) {
    error = cfg_.kernelHexFile + " holds no data";
    return false;
  }

  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char* name = ::ptsname(master_);
  if (!name) {
    error = "no pseudo-terminal name";
    return false;
  }
  slavePath_ = name;
  // The board keeps the slave open itself, in raw mode: nothing is echoed or
  // cooked before the PC opens the port, and the master does not see a hang-up
  // while the PC has the port closed.
  slave_ = ::open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0) {
    error = "cannot open " + slavePath_ + ": " + std::strerror(errno);
    return false;
  }
  termios tio{};
  if (::tcgetattr(slave_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    error = "no wake-up pipe";
    return false;
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  ::fcntl(wakeRead_, F_SETFL, O_NONBLOCK);
  ::fcntl(wakeWrite_, F_SETFL, O_NONBLOCK);
  Power();
  return true;
}

void Board::Engine::Run() {
  for (;;) {
    try {
      switch (board_.phase_.load()) {
        case Phase::Boot:
        case Phase::Loader:
        case Phase::Kernel:
          BootWait();
          break;
        case Phase::Monitor:
          MonitorStep();
          break;
        case Phase::Running:
          RunProgram(std::nullopt);
          break;
      }
    } catch (const StopSignal&) {
      return;
    } catch (const ResetSignal&) {
      board_.phase_ = Phase::Boot;
      asc1Pending_ = false;
    } catch (const FrameAbort&) {
      // Silence inside a frame: back to where the board waits for a new start.
      if (board_.phase_ != Phase::Monitor) board_.phase_ = Phase::Boot;
    }
  }
}

// ---- other threads -------------------------------------------------------

void Board::Engine::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  if (wakeWrite_ >= 0) (void)!::write(wakeWrite_, "s", 1);
}

void Board::Engine::RequestReset() {
  uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    ticket = ++resetsRequested_;
  }
  if (wakeWrite_ >= 0) (void)!::write(wakeWrite_, "r", 1);
  WaitUntil(
      [&] {
        std::lock_guard lock(mutex_);
        return resetsDone_ >= ticket || stopRequested_;
      },
      Millis(2000));
}

Config Board::Engine::GetConfig() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void Board::Engine::SetConfig(const Config& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
  ++configVersion_;
}

void Board::Engine::SetCallHandler(CallHandler handler) {
  std::lock_guard lock(mutex_);
  callHandler_ = std::move(handler);
}

void Board::Engine::InjectFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void Board::Engine::InjectLineFault(const LineFault& fault) {
  std::lock_guard lock(mutex_);
  const uint64_t base = fault.kind == LineFaultKind::LoseSent ? txSeq_ : rxSeq_;
  lineFaults_.push_back({fault, base + fault.atByte});
}

void Board::Engine::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  lineFaults_.clear();
  silent_ = false;
}

void Board::Engine::SetSilent(bool silent) {
  std::lock_guard lock(mutex_);
  silent_ = silent;
}

void Board::Engine::SendUnasked(const std::vector<uint8_t>& bytes) {
  {
    std::lock_guard lock(mutex_);
    unasked_.push_back(bytes);
  }
  if (wakeWrite_ >= 0) (void)!::write(wakeWrite_, "u", 1);
}

Counters Board::Engine::GetCounters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

std::vector<TraceEntry> Board::Engine::Trace() const {
  std::lock_guard lock(mutex_);
  return trace_;
}

void Board::Engine::ClearTrace() {
  std::lock_guard lock(mutex_);
  trace_.clear();
}

void Board::Engine::SetTraceSink(std::function<void(const TraceEntry&)> sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink ? std::make_shared<std::function<void(const TraceEntry&)>>(std::move(sink)) : nullptr;
}

bool Board::Engine::WaitUntil(const std::function<bool()>& pred, Millis timeout) const {
  const auto end = Clock::now() + timeout;
  for (;;) {
    if (pred()) return true;
    if (Clock::now() >= end) return pred();
    std::unique_lock lock(waitMutex_);
    activity_.wait_for(lock, Millis(10));
  }
}

uint32_t Board::Engine::MonitorEntry() const {
  std::lock_guard lock(mutex_);
  return monitorEntry_;
}

std::vector<uint8_t> Board::Engine::LoaderImage() const {
  std::lock_guard lock(mutex_);
  return loaderImage_;
}

std::vector<uint8_t> Board::Engine::KernelImage() const {
  std::lock_guard lock(mutex_);
  return kernelImage_;
}

int Board::Engine::LineBaud() const {
  termios tio{};
  if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) return 0;
  return BaudOf(::cfgetospeed(&tio));
}

// ---- board's thread: the line --------------------------------------------

void Board::Engine::Notify() const {
  { std::lock_guard lock(waitMutex_); }
  activity_.notify_all();
}

void Board::Engine::RefreshConfig() {
  std::lock_guard lock(mutex_);
  if (cfgVersion_ == configVersion_) return;
  cfg_ = config_;
  cfgVersion_ = configVersion_;
  memory_.SetFill(cfg_.fillByte);
}

Clock::duration Board::Engine::ByteTime() const {
  if (cfg_.bytesPerSecond <= 0) return Clock::duration::zero();
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cfg_.bytesPerSecond));
}

void Board::Engine::Record(bool fromPc, bool echo, uint8_t byte) {
  TraceEntry e{fromPc, echo, byte, Clock::now()};
  std::shared_ptr<std::function<void(const TraceEntry&)>> sink;
  {
    std::lock_guard lock(mutex_);
    if (trace_.size() >= std::max<size_t>(cfg_.traceLimit, 2))
      trace_.erase(trace_.begin(), trace_.begin() + static_cast<std::ptrdiff_t>(trace_.size() / 2));
    trace_.push_back(e);
    sink = sink_;
  }
  if (sink) (*sink)(e);
  Notify();
}

void Board::Engine::Count(int Counters::*field, int by) {
  {
    std::lock_guard lock(mutex_);
    counters_.*field += by;
  }
  Notify();
}

bool Board::Engine::ReadMaster(Clock::time_point now) {
  uint8_t buf[4096];
  const auto byteTime = ByteTime();
  if (byteTime == Clock::duration::zero()) {
    rxWaiting_ = false;
    bool got = false;
    for (;;) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return got;
      got = true;
      for (ssize_t i = 0; i < n; ++i) {
        rxq_.push_back({buf[i], now});
        Record(true, false, buf[i]);
      }
    }
  }
  // With a rate the board takes a byte off the pseudo-terminal only when the
  // line is free for it, as a UART shifts its bytes out one after the other:
  // what the PC wrote meanwhile stays in the pseudo-terminal, which fills, so
  // that the PC's writes wait for the line as on a real port.
  bool got = false;
  for (;;) {
    int pending = 0;
    if (::ioctl(master_, FIONREAD, &pending) != 0 || pending <= 0) {
      rxWaiting_ = false;
      return got;
    }
    // A byte that waited behind the last one starts when that one is through;
    // a byte on an idle line starts now.
    Clock::time_point start = rxWaiting_ ? rxLine_ : std::max(rxLine_, now);
    if (start > now) {
      rxWaiting_ = true;
      return got;
    }
    // A late wake-up takes every byte whose turn has come, so that it does
    // not slow the line down.
    const auto due = static_cast<size_t>((now - start) / byteTime) + 1;
    const size_t want = std::min({static_cast<size_t>(pending), due, sizeof buf});
    ssize_t n = ::read(master_, buf, want);
    if (n <= 0) {
      rxWaiting_ = false;
      return got;
    }
    got = true;
    for (ssize_t i = 0; i < n; ++i) {
      // It reaches the board when its time on the line is over.
      rxLine_ = start + byteTime;
      start = rxLine_;
      rxq_.push_back({buf[i], rxLine_});
      Record(true, false, buf[i]);
    }
    rxWaiting_ = true;  // known on the next pass
  }
}

void Board::Engine::HandleRequests() {
  char drain[64];
  while (::read(wakeRead_, drain, sizeof drain) > 0) {
  }
  std::deque<std::vector<uint8_t>> unasked;
  {
    std::lock_guard lock(mutex_);
    if (stopRequested_) throw StopSignal{};
    if (resetsDone_ < resetsRequested_) {
      resetsDone_ = resetsRequested_;
      rxq_.clear();
      // What the PC sent before the reset and the board has not taken yet
      // goes with it.
      ::tcflush(master_, TCIFLUSH);
      rxWaiting_ = false;
      board_.phase_ = Phase::Boot;
      Notify();
      throw ResetSignal{};
    }
    if (!sending_) unasked.swap(unasked_);
  }
  for (const auto& bytes : unasked) Put(bytes);
}

void Board::Engine::Pump(Deadline until) {
  for (;;) {
    HandleRequests();
    const auto now = Clock::now();
    if (ReadMaster(now)) return;  // the caller looks at what came
    if (until && now >= *until) return;
    // Bytes that wait for the paced line keep the master readable: sleep
    // until the line is free for the next one instead of polling for them.
    const bool lineBusy = rxWaiting_;
    Deadline wake = until;
    if (lineBusy && (!wake || rxLine_ < *wake)) wake = rxLine_;
    // Byte times at high rates are far below a millisecond: wait with a
    // nanosecond time-out.
    timespec wait{};
    if (wake) {
      const auto ns = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - now).count());
      wait.tv_sec = static_cast<time_t>(ns / 1000000000);
      wait.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}};
    const nfds_t count = lineBusy ? 1 : 2;
    int r = ::ppoll(fds, count, wake ? &wait : nullptr, nullptr);
    if (r < 0 && errno != EINTR) return;
    if (r > 0 && count == 2 && (fds[1].revents & POLLIN)) {
      ReadMaster(Clock::now());
      return;  // the caller looks at what came
    }
    if (r > 0 && count == 2 && (fds[1].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN)) {
      // Should not happen while the board holds the slave open; avoid spinning.
      ::poll(nullptr, 0, 10);
    }
  }
}

int Board::Engine::Get(Deadline deadline) {
  for (;;) {
    RefreshConfig();
    if (!rxq_.empty()) {
      const RxByte next = rxq_.front();
      // A byte that reaches the board after the deadline does not count for
      // it, also when the board's thread woke late and found both.
      if (deadline && next.due > *deadline) {
        if (Clock::now() >= *deadline) return -1;
        Pump(*deadline);
        continue;
      }
      if (Clock::now() < next.due) {
        Pump(next.due);
        continue;
      }
      rxq_.pop_front();
      bool lose = false, noEcho = false, silence = false;
      std::vector<uint8_t> unasked;
      {
        std::lock_guard lock(mutex_);
        const uint64_t seq = rxSeq_++;
        ++counters_.bytesTaken;
        for (auto it = lineFaults_.begin(); it != lineFaults_.end();) {
          const LineFaultKind kind = it->fault.kind;
          if (kind == LineFaultKind::LoseSent || it->seq != seq) {
            ++it;
            continue;
          }
          if (kind == LineFaultKind::LoseReceived) lose = true;
          if (kind == LineFaultKind::NoEcho) noEcho = true;
          if (kind == LineFaultKind::Silence) silent_ = true;
          if (kind == LineFaultKind::Unasked) unasked = it->fault.bytes;
          it = lineFaults_.erase(it);
        }
        silence = silent_;
      }
      if (silence) continue;
      if (cfg_.kline && !noEcho) Put({next.byte}, true);
      if (!unasked.empty()) Put(unasked);
      if (lose) continue;
      return next.byte;
    }
    if (deadline && Clock::now() >= *deadline) return -1;
    Pump(deadline);
  }
}

uint8_t Board::Engine::GetParam() {
  const Deadline deadline =
      cfg_.frameTimeout.count() > 0 ? Deadline(Clock::now() + cfg_.frameTimeout) : std::nullopt;
  int b = Get(deadline);
  if (b < 0) throw FrameAbort{};
  return static_cast<uint8_t>(b);
}

std::vector<uint8_t> Board::Engine::GetBlock(size_t count) {
  std::vector<uint8_t> data;
  data.reserve(count);
  while (data.size() < count) data.push_back(GetParam());
  return data;
}

void Board::Engine::Pause(Millis d) {
  if (d.count() <= 0) return;
  const auto end = Clock::now() + d;
  while (Clock::now() < end) Pump(end);
}

void Board::Engine::HangUp() {
  // What was sent before goes to the PC first: a hang-up drops what the
  // pseudo-terminal still holds. The bytes show in its queue once the kernel
  // has passed them on, and leave it when the PC reads them.
  auto queued = [this] {
    int n = 0;
    return ::ioctl(slave_, FIONREAD, &n) == 0 ? n : 0;
  };
  const auto start = Clock::now();
  while (queued() == 0 && Clock::now() - start < Millis(200)) ::poll(nullptr, 0, 1);
  while (queued() > 0 && Clock::now() - start < Millis(2000)) ::poll(nullptr, 0, 1);
  // Both sides of the pseudo-terminal close: the kernel hangs up the PC's
  // descriptor, as it does for an adapter that is pulled out.
  for (int* fd : {&master_, &slave_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  Notify();
  throw StopSignal{};
}

bool Board::Engine::WriteMaster(const uint8_t* data, size_t count) {
  const auto giveUp = Clock::now() + kWriteStall;
  while (count > 0) {
    ssize_t n = ::write(master_, data, count);
    if (n > 0) {
      data += n;
      count -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= giveUp) return false;
    pollfd fd{master_, POLLOUT, 0};
    ::poll(&fd, 1, 10);
  }
  return true;
}

bool Board::Engine::TakeForLine(bool echo) {
  std::lock_guard lock(mutex_);
  if (silent_) return false;
  if (echo) return true;
  const uint64_t seq = txSeq_++;
  for (auto it = lineFaults_.begin(); it != lineFaults_.end(); ++it) {
    if (it->fault.kind == LineFaultKind::LoseSent && it->seq == seq) {
      lineFaults_.erase(it);
      return false;
    }
  }
  return true;
}

void Board::Engine::Put(const std::vector<uint8_t>& bytes, bool echo) {
  const auto byteTime = ByteTime();
  struct Sending {
    bool& flag;
    explicit Sending(bool& f) : flag(f) { flag = true; }
    ~Sending() { flag = false; }
  } sending(sending_);
  std::vector<uint8_t> batch;
  size_t i = 0;
  while (i < bytes.size()) {
    batch.clear();
    if (byteTime == Clock::duration::zero()) {
      for (; i < bytes.size(); ++i)
        if (TakeForLine(echo)) batch.push_back(bytes[i]);
    } else {
      // A byte reaches the PC when its time on the line is over; the bytes
      // that are due by then go out together.
      // An idle line starts the block now; a busy one goes on where its last
      // byte ended, so that a late wake-up does not slow the line down.
      if (i == 0) txLine_ = std::max(txLine_, Clock::now());
      txLine_ += byteTime;
      while (Clock::now() < txLine_) Pump(txLine_);
      if (TakeForLine(echo)) batch.push_back(bytes[i]);
      for (++i; i < bytes.size() && txLine_ + byteTime <= Clock::now(); ++i) {
        txLine_ += byteTime;
        if (TakeForLine(echo)) batch.push_back(bytes[i]);
      }
    }
    if (!batch.empty() && WriteMaster(batch.data(), batch.size()))
      for (uint8_t b : batch) Record(false, echo, b);
  }
}

}  // namespace targetsim
