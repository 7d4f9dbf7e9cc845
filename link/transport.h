// Byte transport over the serial port: send one byte, send a block, receive
// one byte, receive a block, with the receive time-out, the waits that yield
// to the message loop and the K-Line echo removal. Also the hold that keeps
// exchanges from interleaving on the line.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace targetlink {

// 0 while a wait runs; 1 after the time-out tick; 2 after a serial event.
extern std::int16_t WaitFlag;

// The receive time-out tick.
void XSITimer_Timer();

// The common wait: WaitFlag 0, the timer on with interval Timeout, one loop
// pass at a time until done() holds or WaitFlag is set; then the timer off.
void CommonWait(const std::function<bool()>& done);
// As the common wait, but it ends only after Timeout ms of silence, counted
// from the last pass in which more bytes arrived (a tick before that arms the
// timer again for the rest). Ends when at least count bytes are waiting. The
// timer is not switched on here (the caller has). While a block streams in,
// a pass lets a few bytes collect first (at most 4 ms).
void ProgressWait(std::int32_t count);

// Sends one byte and waits until it has left; on K-Line takes its echo off the
// line (a missing echo is not reported).
void SSSend(std::uint8_t b);
// Sends count bytes of data as one block. On K-Line data holds the echo
// afterwards (fewer bytes when it did not all come back).
void SSSendN(std::vector<std::uint8_t>& data, std::int32_t count);
// One received byte 0 to 255, or -1 (time-out, or a serial event with nothing
// waiting).
[[nodiscard]] std::int16_t SSReceive();
// count bytes into data (status 0), or status -1 with data unchanged and the
// bytes that did arrive left waiting.
void SSReceiveN(std::vector<std::uint8_t>& data, std::int32_t count, std::int16_t& status);

// A serial control error (port closed, its device gone away, a write
// refused, the output not drained within Timeout plus the bytes' time on the
// line) happened in the running exchange, or in the last one once it has
// ended. Its terminal line ("*ERROR: " with the device and the reason) and its
// message box have been shown once; the rest of the exchange sent and
// received nothing, and waited for nothing.
bool PortFailed();

// Holds the link for one exchange: a frame, a launch or switch step, or a raw
// send of bytes. A hold that is asked for while another call chain holds the
// link (a handler that runs while an exchange waits and yields) is refused:
// the caller returns -1 at once and sends nothing. The chain that holds the
// link may take further holds (a command that keeps the link over several
// frames). Unsolicited receive is not touched here.
class LinkHold {
 public:
  LinkHold();
  ~LinkHold();
  LinkHold(const LinkHold&) = delete;
  LinkHold& operator=(const LinkHold&) = delete;
  // False: refused, the link is busy.
  bool held() const { return held_; }
  explicit operator bool() const { return held_; }

 private:
  bool held_ = false;
};

// Some call chain holds the link.
bool LinkHeld();
// Told when a call chain takes the free link (true) and when it lets it go
// again (false); the main window greys out what would start another exchange.
void SetLinkHoldObserver(std::function<void(bool held)> observer);
// Raises one serial event when the link is released (at once when it is free).
// For an unsolicited-bytes handler that must run frames of its own.
void DeferSerialEvent();
// Runs fn once no call chain holds the link: at once when it is free, else on
// a pass of the loop after the last hold has ended (again later when a new
// exchange has taken the link by then). For actions that must not cut into a
// running exchange, such as closing and reopening the port.
void WhenLinkFree(std::function<void()> fn);

}  // namespace targetlink
