// The link's serial port: configuring and opening it from the link settings,
// the settings text, the receive threshold that switches unsolicited receive,
// and the serial event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/serial_port.h"

namespace targetlink {

// The one serial port control of the program.
platform::SerialPort& XSerialInterface();

// What the communication settings dialog shows: list indexes as
// get_preferences left them and the dialog's lists changed them since. A
// setting outside its list leaves its index as it was.
struct ComDialogFields {
  int portIndex = 0;
  int parityIndex = 0;
  int dataBitsIndex = 1;
  int stopBitsIndex = 0;
  bool kline = false;
  int baudIndex = 5;
};
extern ComDialogFields ComDialog;

// The rates of the dialog's list, index 0 to 10.
inline constexpr std::int32_t kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 28800, 38400, 57600, 115200};
// Index of a rate in that list, or previous when it is not there.
int BaudRateIndex(std::int32_t baud, int previous);

// The settings text of the link settings: " 9600,n, 8, 1" with the defaults.
// A parity outside 0 to 2 gives no letter (such a text is refused on open).
void CSettings(std::string& text);
std::string CSettings();

// Closes the port when open, shows the settings in the dialog, configures the
// port from the link settings and opens it. A failure to open writes the
// terminal line "*ERROR: " with the device and the system's reason, shows the
// message box "Caution ! Communication port used by other application !
// Please select a different port " and leaves the port closed.
void get_preferences();

// Makes get_preferences the action that applies the link settings after a
// preference load (settings::ApplyLinkSettings), at once or, while an exchange
// holds the link, once it has ended. Called once at start-up.
void InstallLinkSettingsHook();

// The message box text of a serial control error.
extern const char* const kPortErrorText;

// Port control used by the connection and driver commands.
void SetReceiveThreshold(int n);
int ReceiveThreshold();
bool PortOpen();
// Opens (true) or closes (false) the port with its current settings. An open
// that fails writes its terminal line and shows the serial control message
// box; false then.
bool SetPortOpen(bool open);
int InBufferCount();
// Discards the waiting input.
void ClearInput();

// Unsolicited receive off for its lifetime (receive threshold 0), back on at
// its end, whatever way the exchange ends.
class UnsolicitedOff {
 public:
  UnsolicitedOff() { SetReceiveThreshold(0); }
  ~UnsolicitedOff() { SetReceiveThreshold(1); }
  UnsolicitedOff(const UnsolicitedOff&) = delete;
  UnsolicitedOff& operator=(const UnsolicitedOff&) = delete;
};

// The serial event handler. Sets WaitFlag = 2 (ends any running wait) and the
// input length to 1, then hands a receive event to OnUnaskedBytes, or to the
// handler installed in its place.
void XSerialInterface_OnComm();
// Takes the place of OnUnaskedBytes (tests watch the event with it); empty:
// OnUnaskedBytes again.
void SetUnsolicitedHandler(std::function<void()> handler);

// For a frame that holds the link, before it turns unsolicited receive off:
// bytes that arrived while no exchange waited for them (an answer that came
// after its frame gave up, output of the target) are no answer to it. They go
// to the handler of the serial event, as their event would have taken them
// had the loop run first; what the handler leaves is dropped.
void HandOverArrivedBytes();

}  // namespace targetlink
