// The serial port control over QSerialPort. Received bytes collect in the
// port's buffer during the loop's passes; the serial event is delivered on a
// pass of its own, so that it never runs inside a send or a read of the link.
#include "platform/serial_port.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <QSerialPort>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/event_loop.h"

namespace platform {

bool ParseLineSettings(const std::string& text, LineSettings& out) {
  // Four fields separated by commas; blanks around a field are allowed.
  std::string fields[4];
  int n = 0;
  for (char c : text) {
    if (c == ',') {
      if (++n > 3) return false;
    } else if (c != ' ') {
      fields[n] += c;
    }
  }
  if (n != 3) return false;
  auto number = [](const std::string& s, long& v) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    v = std::strtol(s.c_str(), nullptr, 10);
    return true;
  };
  long baud = 0, data = 0, stop = 0;
  if (!number(fields[0], baud) || baud <= 0) return false;
  if (fields[1].size() != 1) return false;
  char p = fields[1][0];
  if (p == 'N' || p == 'O' || p == 'E') p = static_cast<char>(p - 'A' + 'a');
  if (p != 'n' && p != 'o' && p != 'e') return false;
  if (!number(fields[2], data) || data < 5 || data > 8) return false;
  if (!number(fields[3], stop) || (stop != 1 && stop != 2)) return false;
  out.baud = static_cast<std::int32_t>(baud);
  out.parity = p;
  out.dataBits = static_cast<int>(data);
  out.stopBits = static_cast<int>(stop);
  return true;
}

std::string SerialDevicePath(int n) {
  const std::string var = "TOVIREX_COM" + std::to_string(n);
  if (const char* v = std::getenv(var.c_str()); v != nullptr && *v != '\0') return v;
  return "/dev/ttyS" + std::to_string(n - 1);
}

namespace {

const char* const kNotOpen = "The port is not open";

// Set for the lifetime of a call in which the port may read the device:
// the serial event then waits for the loop.
struct Flag {
  bool& f;
  explicit Flag(bool& flag) : f(flag) { f = true; }
  ~Flag() { f = false; }
};

}  // namespace

struct SerialPort::Impl {
  std::unique_ptr<QSerialPort> port;
  int portNumber = 1;
  std::string settings = " 9600,n, 8, 1";
  LineSettings line;
  int rThreshold = 0;
  int sThreshold = 0;
  int pollingInterval = 200;
  int inputLen = 0;
  CommEvent lastEvent = CommEvent::None;
  std::function<void()> onComm;
  bool receivePosted = false;
  bool gone = false;
  bool draining = false;
  std::string error;  // the reason of the last failure, or why the port is closed
  std::string path;   // the device of the last opening
  // Events posted to the loop check it, so that they never reach a port that
  // is gone, nor a later opening of the port than the one they were for.
  std::shared_ptr<int> alive = std::make_shared<int>(0);

  // A fresh opening: what was posted for the last one is dropped.
  void NewSession() {
    alive = std::make_shared<int>(0);
    receivePosted = false;
    gone = false;
    lastEvent = CommEvent::None;
  }

  QSerialPort& Port() {
    if (!port) {
      EnsureApplication();
      port = std::make_unique<QSerialPort>();
      QObject::connect(port.get(), &QSerialPort::readyRead, [this] {
        if (rThreshold != 1) return;
        // Inside a drain or a collect the bytes arrived under a call of this
        // class: the event waits for the loop. On a pass of the loop it runs
        // at once, so that the handler takes the bytes before a waiting
        // receive sees them.
        if (draining) {
          PostReceive();
        } else {
          Raise(CommEvent::Receive);
        }
      });
      QObject::connect(port.get(), &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        // The device went away (hung up, unplugged) or cannot be read any
        // more: the port counts as closed from here on, so that the next open
        // opens the device afresh. One event tells the running wait; the
        // device reports such an error several times.
        if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError) return;
        if (gone) return;
        gone = true;
        // A terminal that hangs up reads as at its end, which leaves the
        // system's error number as an earlier call set it: what the port
        // reports then names no cause.
        error = "The device went away (hung up or unplugged)";
        PostError();
      });
    }
    return *port;
  }

  void PostReceive() {
    if (receivePosted) return;
    receivePosted = true;
    PostToLoop([this, token = std::weak_ptr<int>(alive)] {
      if (token.expired()) return;
      receivePosted = false;
      // The event is for bytes that wait while unsolicited receive is on;
      // bytes an exchange took meanwhile raise nothing.
      if (rThreshold != 1 || !port || port->bytesAvailable() <= 0) return;
      Raise(CommEvent::Receive);
    });
  }
  void PostError() {
    PostToLoop([this, token = std::weak_ptr<int>(alive)] {
      if (token.expired()) return;
      // Let go of the device that went away, here rather than inside the
      // port's own error report: a hung-up terminal stays readable, and the
      // port would wake every pass of the loop for it until the next open.
      if (gone && port && port->isOpen()) port->close();
      Raise(CommEvent::Error);
    });
  }

  void Raise(CommEvent kind) {
    lastEvent = kind;
    if (onComm) onComm();
  }

  bool Apply() {
    QSerialPort& p = Port();
    const QSerialPort::Parity parity = line.parity == 'o'   ? QSerialPort::OddParity
                                       : line.parity == 'e' ? QSerialPort::EvenParity
                                                            : QSerialPort::NoParity;
    const bool ok = p.setBaudRate(line.baud) && p.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits)) &&
                    p.setParity(parity) &&
                    p.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                    p.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) error = "The device refuses the settings " + settings + ": " + p.errorString().toStdString();
    return ok;
  }

  // Bytes still in the device's own output queue.
  int DeviceQueue() const {
    int n = 0;
    if (port && port->isOpen() && ::ioctl(static_cast<int>(port->handle()), TIOCOUTQ, &n) == 0) return n;
    return 0;
  }
};

SerialPort::SerialPort() : d_(std::make_unique<Impl>()) {}
SerialPort::~SerialPort() {
  if (d_->port) d_->port->close();
}

void SerialPort::SetPortNumber(int n) { d_->portNumber = n; }
int SerialPort::PortNumber() const { return d_->portNumber; }

bool SerialPort::SetSettings(const std::string& text) {
  d_->settings = text;
  if (!IsOpen()) return true;
  if (!ParseLineSettings(text, d_->line)) {
    d_->error = "Invalid settings " + text;
    return false;
  }
  return d_->Apply();
}
const std::string& SerialPort::Settings() const { return d_->settings; }

bool SerialPort::Open(std::string* error) {
  if (IsOpen()) return true;
  const std::string path = SerialDevicePath(d_->portNumber);
  d_->path = path;
  auto fail = [&](const std::string& reason) {
    d_->error = reason;
    if (error) *error = path + ": " + reason;
    return false;
  };
  if (!ParseLineSettings(d_->settings, d_->line)) return fail("Invalid settings " + d_->settings);
  QSerialPort& p = d_->Port();
  if (p.isOpen()) p.close();  // a device that went away
  d_->NewSession();
  p.setPortName(QString::fromStdString(path));
  if (!p.open(QIODevice::ReadWrite)) return fail(p.errorString().toStdString());
  if (!d_->Apply()) {
    p.close();
    return fail(d_->error);
  }
  p.clear(QSerialPort::AllDirections);
  d_->error.clear();
  return true;
}

void SerialPort::Close() {
  if (d_->port && d_->port->isOpen()) d_->port->close();
  d_->NewSession();
  d_->error = kNotOpen;
}

bool SerialPort::IsOpen() const { return d_->port && d_->port->isOpen() && !d_->gone; }

void SerialPort::SetRThreshold(int n) {
  const int old = d_->rThreshold;
  d_->rThreshold = n;
  // Qt signals only bytes that arrive; the ones already waiting would go
  // unnoticed (the closing acknowledge of a user program, a breakpoint).
  if (old != 1 && n == 1 && InBufferCount() > 0) d_->PostReceive();
}
int SerialPort::RThreshold() const { return d_->rThreshold; }
void SerialPort::SetSThreshold(int n) { d_->sThreshold = n; }
int SerialPort::SThreshold() const { return d_->sThreshold; }
void SerialPort::SetPollingInterval(int ms) { d_->pollingInterval = ms; }
int SerialPort::PollingInterval() const { return d_->pollingInterval; }
void SerialPort::SetInputLen(int n) { d_->inputLen = n; }
int SerialPort::InputLen() const { return d_->inputLen; }

bool SerialPort::Output(const std::uint8_t* data, std::size_t count) {
  if (!IsOpen()) {
    // The reason it is closed (it could not be opened, it went away) stays.
    if (d_->error.empty()) d_->error = kNotOpen;
    return false;
  }
  if (count == 0) return true;
  const qint64 n = d_->port->write(reinterpret_cast<const char*>(data), static_cast<qint64>(count));
  if (n != static_cast<qint64>(count)) {
    d_->error = d_->port->errorString().toStdString();
    return false;
  }
  return true;
}

std::vector<std::uint8_t> SerialPort::Input() {
  std::vector<std::uint8_t> out;
  if (!IsOpen()) return out;
  qint64 n = d_->port->bytesAvailable();
  if (d_->inputLen > 0 && n > d_->inputLen) n = d_->inputLen;
  if (n <= 0) return out;
  out.resize(static_cast<std::size_t>(n));
  const qint64 got = d_->port->read(reinterpret_cast<char*>(out.data()), n);
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return out;
}

int SerialPort::InBufferCount() const {
  return IsOpen() ? static_cast<int>(d_->port->bytesAvailable()) : 0;
}

int SerialPort::CollectArrived() {
  const Flag reading(d_->draining);
  // Each read takes what the device holds; a device that goes away meanwhile
  // counts as closed at once.
  for (int pass = 0; pass < 64 && IsOpen(); ++pass) {
    int pending = 0;
    if (::ioctl(static_cast<int>(d_->port->handle()), FIONREAD, &pending) != 0 || pending <= 0) break;
    if (!d_->port->waitForReadyRead(0)) break;
  }
  return InBufferCount();
}

bool SerialPort::ClearInput() {
  if (!IsOpen()) return false;
  return d_->port->clear(QSerialPort::Input);
}

bool SerialPort::ClearOutput() {
  if (!IsOpen()) return false;
  return d_->port->clear(QSerialPort::Output);
}

int SerialPort::OutBufferCount() const {
  if (!IsOpen()) return 0;
  return static_cast<int>(d_->port->bytesToWrite()) + d_->DeviceQueue();
}

bool SerialPort::Drain(int timeoutMs) {
  using clock = std::chrono::steady_clock;
  if (!IsOpen()) return false;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
  auto left = [&] {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count());
  };
  QSerialPort& p = *d_->port;
  const Flag draining(d_->draining);
  const std::string stuck = "The output did not leave within " + std::to_string(timeoutMs) + " ms";
  while (p.bytesToWrite() > 0) {
    const int ms = left();
    if (ms <= 0) {
      d_->error = stuck;
      return false;
    }
    if (!p.waitForBytesWritten(ms) && p.bytesToWrite() > 0) {
      d_->error = !p.isOpen() || p.error() != QSerialPort::TimeoutError ? p.errorString().toStdString() : stuck;
      return false;
    }
  }
  // What the driver still holds leaves at the line rate: sleep about half of
  // its time at a go rather than spin.
  const double byteUs = 1e6 * (1 + d_->line.dataBits + (d_->line.parity == 'n' ? 0 : 1) + d_->line.stopBits) /
                        (d_->line.baud > 0 ? d_->line.baud : 9600);
  for (int q = d_->DeviceQueue(); q > 0; q = d_->DeviceQueue()) {
    if (left() <= 0) {
      d_->error = stuck;
      return false;
    }
    const auto us = static_cast<long>(q * byteUs / 2);
    std::this_thread::sleep_for(std::chrono::microseconds(us < 200 ? 200 : us));
  }
  return true;
}

CommEvent SerialPort::LastEvent() const { return d_->lastEvent; }
void SerialPort::SetOnComm(std::function<void()> fn) { d_->onComm = std::move(fn); }
void SerialPort::PostCommEvent() { d_->PostReceive(); }
std::string SerialPort::ErrorText() const { return d_->error.empty() && !IsOpen() ? kNotOpen : d_->error; }
std::string SerialPort::DevicePath() const { return d_->path.empty() ? SerialDevicePath(d_->portNumber) : d_->path; }

}  // namespace platform
