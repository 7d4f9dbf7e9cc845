// Byte transport: the four primitives, the waits that yield to the message
// loop with the receive time-out, the K-Line echo removal, and the hold that
// keeps two exchanges from sharing the line.
#include "link/transport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frontend/terminal.h"
#include "link/serial_port.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/timer.h"
#include "settings/globals.h"

namespace targetlink {

std::int16_t WaitFlag = 0;

namespace {

int holdCount = 0;
int holdDepth = -1;
bool failed = false;
bool eventDeferred = false;
std::vector<std::function<void()>> waitingForFree;
std::function<void(bool)> holdObserver;

// Bytes on the line go to standard error when TOVIREX_LINK_TRACE is set:
// "> " what was sent, "< " what was read.
void Trace(const char* dir, const std::uint8_t* data, std::size_t count) {
  static const bool on = std::getenv("TOVIREX_LINK_TRACE") != nullptr;
  if (!on || count == 0) return;
  std::fputs(dir, stderr);
  for (std::size_t i = 0; i < count; ++i) std::fprintf(stderr, " %02X", data[i]);
  std::fputc('\n', stderr);
}

std::vector<std::uint8_t> Read(platform::SerialPort& port) {
  std::vector<std::uint8_t> b = port.Input();
  Trace("<", b.data(), b.size());
  return b;
}

platform::Timer& XSITimer() {
  static platform::Timer* timer = [] {
    auto* t = new platform::Timer();  // as long-lived as the port
    t->SetOnTick(XSITimer_Timer);
    return t;
  }();
  return *timer;
}

// WaitFlag 0 and the timer (re)started with an interval of ms.
void StartTimer(int ms = settings::Timeout) {
  WaitFlag = 0;
  platform::Timer& t = XSITimer();
  t.SetEnabled(false);
  t.SetInterval(ms);
  t.SetEnabled(true);
}

void StopTimer() { XSITimer().SetEnabled(false); }

// A new primitive outside any exchange starts with a clean slate; inside one,
// the first failure ends the rest of it.
bool ExchangeEnded() {
  if (holdCount == 0) failed = false;
  return failed;
}

// The box speaks of another application whatever the cause; the terminal
// line says which device it was and what the system answered, as for a port
// that cannot be opened.
void ReportPortError() {
  if (failed) return;
  failed = true;
  const platform::SerialPort& port = XSerialInterface();
  frontend::Text2Buffer("*ERROR: " + port.DevicePath() + ": " + port.ErrorText() + memory::CrLf());
  platform::MessageBox(kPortErrorText);
}

// A port that is closed, or whose device went away, ends the exchange at once
// with its error: nothing is waited for on it.
bool PortGone() {
  if (XSerialInterface().IsOpen()) return false;
  ReportPortError();
  return true;
}

// The bits of one character on the line: start, data, parity, stop.
int CharBits() { return 1 + settings::DataBits + (settings::Parity == 0 ? 0 : 1) + settings::StopBits; }
long long LineBaud() { return settings::BaudRate > 0 ? settings::BaudRate : 9600; }

// How long the output may take to leave: Timeout plus the bytes' time on the
// line.
int DrainLimitMs(std::size_t count) {
  const long long lineMs = static_cast<long long>(count) * CharBits() * 1000 / LineBaud() + 1;
  const long long total = (settings::Timeout > 0 ? settings::Timeout : 0) + lineMs;
  return total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(total);
}

// The time of one byte of a block that a wait takes in, in microseconds: the
// line's, or less where the block is seen to come in faster. A
// pseudo-terminal or a USB port delivers as fast as the other end sends,
// whatever the port's setting, and a pause reckoned from the setting alone
// would sleep past the end of the block. The rate counts from the first pass
// that found bytes of the block.
class BlockArrival {
 public:
  // On each pass that found more of the block: waiting bytes are in the port.
  void Seen(int waiting) {
    const auto now = std::chrono::steady_clock::now();
    if (firstCount_ < 0) {
      first_ = now;
      firstCount_ = waiting;
    } else if (waiting > firstCount_) {
      const double us = std::chrono::duration<double, std::micro>(now - first_).count() / (waiting - firstCount_);
      byteUs_ = std::min(lineByteUs_, us);
    }
  }
  double ByteUs() const { return byteUs_; }

 private:
  const double lineByteUs_ = CharBits() * 1e6 / static_cast<double>(LineBaud());
  double byteUs_ = lineByteUs_;
  std::chrono::steady_clock::time_point first_;
  int firstCount_ = -1;
};

// How long a block wait lets bytes collect between passes: half the time the
// missing bytes take, at most kCollectMaxUs. Short enough for the window to
// stay responsive and for the device's buffer, long enough that a fast line
// does not wake the program for every byte. The last bytes of a block (less
// than kCollectMinUs) are taken as they come, so that the end of the block is
// seen at once.
constexpr long kCollectMaxUs = 4000;
constexpr long kCollectMinUs = 1000;
std::chrono::microseconds CollectTime(int missing, const BlockArrival& arrival) {
  const double us = missing * arrival.ByteUs() / 2;
  if (us < kCollectMinUs) return std::chrono::microseconds(0);
  return std::chrono::microseconds(us < kCollectMaxUs ? static_cast<long>(us) : kCollectMaxUs);
}

bool WriteAndDrain(const std::uint8_t* data, std::size_t count) {
  platform::SerialPort& port = XSerialInterface();
  Trace(">", data, count);
  if (!port.Output(data, count) || !port.Drain(DrainLimitMs(count))) {
    // What has not left is dropped: it must not go out later in front of
    // another exchange's bytes.
    (void)port.ClearOutput();
    ReportPortError();
    return false;
  }
  return true;
}

}  // namespace

void XSITimer_Timer() { WaitFlag = 1; }

void CommonWait(const std::function<bool()>& done) {
  StartTimer();
  while (!done() && WaitFlag == 0) platform::DoEvents();
  StopTimer();
}

void ProgressWait(std::int32_t count) {
  using clock = std::chrono::steady_clock;
  platform::SerialPort& port = XSerialInterface();
  int before = port.InBufferCount();
  // A time of silence, not of the whole block. Bytes arrive one pass at a
  // time: rather than restart the timer for each of them, the wait notes when
  // the last one came, and a tick that comes before Timeout ms of silence
  // arms the timer again for the rest of it.
  auto lastByte = clock::now();
  BlockArrival arrival;
  while (before < count && port.IsOpen()) {
    if (WaitFlag == 1) {
      const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - lastByte).count();
      if (silent >= settings::Timeout) break;
      StartTimer(static_cast<int>(settings::Timeout - silent));
    } else if (WaitFlag != 0) {
      break;
    }
    platform::DoEvents();
    const int now = port.InBufferCount();
    if (now > before) {
      lastByte = clock::now();
      arrival.Seen(now);
      // More of the block is on its way: let a few bytes collect in the
      // device before the next pass rather than wake up for each of them.
      if (now < count) std::this_thread::sleep_for(CollectTime(count - now, arrival));
    }
    before = now;
  }
  StopTimer();
}

void SSSend(std::uint8_t b) {
  if (ExchangeEnded()) return;
  if (!WriteAndDrain(&b, 1)) return;
  if (settings::KLine == 1) {
    platform::SerialPort& port = XSerialInterface();
    port.SetInputLen(1);
    CommonWait([&port] { return !port.IsOpen() || port.InBufferCount() >= 1; });
    if (PortGone()) return;
    (void)Read(port);  // the echo; a missing one is not reported
  }
}

void SSSendN(std::vector<std::uint8_t>& data, std::int32_t count) {
  if (ExchangeEnded()) return;
  if (count < 0) count = 0;
  if (count > static_cast<std::int32_t>(data.size())) count = static_cast<std::int32_t>(data.size());
  // Nothing to send: on K-Line an input length of 0 would take every waiting
  // byte for an echo.
  if (count == 0) return;
  platform::SerialPort& port = XSerialInterface();
  if (settings::KLine != 1) {
    (void)WriteAndDrain(data.data(), static_cast<std::size_t>(count));
    return;
  }
  port.SetInputLen(count);
  StartTimer();
  Trace(">", data.data(), static_cast<std::size_t>(count));
  if (!port.Output(data.data(), static_cast<std::size_t>(count))) {
    StopTimer();
    ReportPortError();
    return;
  }
  ProgressWait(count);
  if (!PortGone()) data = Read(port);  // the echo takes the place of what was sent
  port.SetInputLen(1);
}

std::int16_t SSReceive() {
  if (ExchangeEnded() || PortGone()) return -1;
  platform::SerialPort& port = XSerialInterface();
  port.SetInputLen(1);
  CommonWait([&port] { return !port.IsOpen() || port.InBufferCount() >= 1; });
  if (PortGone() || port.InBufferCount() < 1) return -1;
  const std::vector<std::uint8_t> b = Read(port);
  return b.empty() ? std::int16_t{-1} : static_cast<std::int16_t>(b[0]);
}

void SSReceiveN(std::vector<std::uint8_t>& data, std::int32_t count, std::int16_t& status) {
  status = -1;
  if (ExchangeEnded() || PortGone()) return;
  platform::SerialPort& port = XSerialInterface();
  StartTimer();
  port.SetInputLen(count);
  ProgressWait(count);
  // An input length below 1 would read every waiting byte.
  if (!PortGone() && count >= 1 && port.InBufferCount() >= count) {
    data = Read(port);
    status = static_cast<std::int32_t>(data.size()) == count ? 0 : -1;
  }
  port.SetInputLen(1);
}

bool PortFailed() { return failed; }

LinkHold::LinkHold() {
  const int depth = platform::LoopDepth();
  if (holdCount > 0 && depth != holdDepth) return;  // another call chain has the line
  const bool first = holdCount == 0;
  if (first) {
    holdDepth = depth;
    failed = false;
  }
  ++holdCount;
  held_ = true;
  if (first && holdObserver) holdObserver(true);
}

LinkHold::~LinkHold() {
  if (!held_) return;
  if (--holdCount > 0) return;
  holdDepth = -1;
  // On a pass of their own, not inside the exchange that has just ended.
  std::vector<std::function<void()>> ready;
  ready.swap(waitingForFree);
  for (auto& fn : ready) platform::PostToLoop([fn = std::move(fn)]() mutable { WhenLinkFree(std::move(fn)); });
  if (eventDeferred) {
    eventDeferred = false;
    XSerialInterface().PostCommEvent();
  }
  if (holdObserver) holdObserver(false);
}

bool LinkHeld() { return holdCount > 0; }

void WhenLinkFree(std::function<void()> fn) {
  if (holdCount == 0)
    fn();
  else
    waitingForFree.push_back(std::move(fn));
}

void SetLinkHoldObserver(std::function<void(bool held)> observer) { holdObserver = std::move(observer); }

void DeferSerialEvent() {
  if (holdCount == 0)
    XSerialInterface().PostCommEvent();
  else
    eventDeferred = true;
}

}  // namespace targetlink
