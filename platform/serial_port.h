// The serial port control: the properties and the one event of the port the
// link works through. Port number N is the device named by TOVIREX_COM<N>, or
// /dev/ttyS<N-1> when that is not set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Kind of the last serial event.
enum class CommEvent {
  None,
  Receive,  // bytes are waiting
  Error,    // the device reported an error (for example it went away)
};

// The parts of a settings text such as " 9600,n, 8, 1".
struct LineSettings {
  std::int32_t baud = 9600;
  char parity = 'n';  // 'n', 'o', 'e'
  int dataBits = 8;
  int stopBits = 1;
};
// False when the text is not baud,parity,data,stop with a known parity letter,
// 5 to 8 data bits and 1 or 2 stop bits.
bool ParseLineSettings(const std::string& text, LineSettings& out);

// The device path of port number n.
std::string SerialDevicePath(int n);

class SerialPort {
 public:
  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  void SetPortNumber(int n);
  int PortNumber() const;
  // Kept as given; applied when the port opens (and at once when it is open).
  // False when an open port refuses them.
  bool SetSettings(const std::string& text);
  const std::string& Settings() const;

  // Opens the device with the settings text. False (error set: the device's
  // path and the reason) when the device cannot be opened or refuses a
  // setting; the port then stays closed.
  bool Open(std::string* error = nullptr);
  void Close();
  // A device that went away (hung up, unplugged) counts as closed and is let
  // go of on the next pass of the loop: the next Open opens it afresh, and no
  // event raised for an earlier opening reaches a later one.
  bool IsOpen() const;

  // 0: no event for received bytes; 1: an event whenever bytes arrive. Going
  // from 0 back to 1 with bytes already waiting raises one event on the next
  // pass of the loop, so that those bytes are not left unnoticed.
  void SetRThreshold(int n);
  int RThreshold() const;
  void SetSThreshold(int n);
  int SThreshold() const;
  // Kept for the settings' sake; the port is driven by its events.
  void SetPollingInterval(int ms);
  int PollingInterval() const;

  // How many bytes one Input takes at most; 0 all that wait.
  void SetInputLen(int n);
  int InputLen() const;

  // Queues bytes for sending. False when the port is closed or the write fails.
  bool Output(const std::uint8_t* data, std::size_t count);
  bool Output(const std::vector<std::uint8_t>& data) { return Output(data.data(), data.size()); }
  // Takes up to InputLen waiting bytes (none when the port is closed).
  std::vector<std::uint8_t> Input();

  // Bytes waiting to be read (what arrived during the loop's passes).
  int InBufferCount() const;
  // Takes in what the device has received since the loop's last pass (bytes
  // that came while the program did not run the loop), without raising the
  // serial event here; returns the bytes waiting then.
  int CollectArrived();
  // Discards the waiting bytes (the port's "input buffer count = 0").
  bool ClearInput();
  // Bytes not yet handed to the device.
  int OutBufferCount() const;
  // Discards what is queued for output and has not left yet.
  bool ClearOutput();
  // Blocks, without running the loop, until every queued byte has left the
  // device's output queue, for at most timeoutMs. False on time-out or error.
  bool Drain(int timeoutMs);

  CommEvent LastEvent() const;
  // The serial event. It runs on a pass of the loop (the one in which the
  // bytes arrive), never inside a call of this class.
  void SetOnComm(std::function<void()> fn);
  // Raises one serial event of kind Receive on the next pass of the loop, when
  // bytes are waiting then and the receive threshold is 1.
  void PostCommEvent();

  // The system's reason for the last failure of the device (it could not be
  // opened, it went away, a write failed), or why the port is closed.
  std::string ErrorText() const;
  // The device of the last opening (of the port number before any).
  std::string DevicePath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
