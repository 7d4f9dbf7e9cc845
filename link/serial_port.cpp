// The link's serial port: configured and opened from the link settings, the
// receive threshold that switches unsolicited receive, and the serial event.
#include "link/serial_port.h"

#include "frontend/host.h"
#include "frontend/terminal.h"
#include "link/com_settings.h"
#include "link/transport.h"
#include "link/unsolicited.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "settings/globals.h"

namespace targetlink {
namespace {

std::function<void()> unsolicitedHandler;

// A number as the settings text writes it: a blank in the sign's place.
std::string Numeral(std::int32_t v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }

}  // namespace

const char* const kPortErrorText =
    "Caution ! Communication port used by other application ! Please select a different port ";

ComDialogFields ComDialog;

platform::SerialPort& XSerialInterface() {
  static platform::SerialPort* port = [] {
    // Lives as long as the program: the serial event may still be on its way.
    auto* p = new platform::SerialPort();
    p->SetOnComm(XSerialInterface_OnComm);
    return p;
  }();
  return *port;
}

int BaudRateIndex(std::int32_t baud, int previous) {
  for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i)
    if (kBaudRates[i] == baud) return i;
  return previous;
}

void CSettings(std::string& text) {
  const char* letters[] = {"n", "o", "e"};
  const std::int16_t p = settings::Parity;
  text = Numeral(settings::BaudRate) + "," + (p >= 0 && p <= 2 ? letters[p] : "") + "," +
         Numeral(settings::DataBits) + "," + Numeral(settings::StopBits);
}

std::string CSettings() {
  std::string text;
  CSettings(text);
  return text;
}

void get_preferences() {
  platform::SerialPort& port = XSerialInterface();
  if (port.IsOpen()) port.Close();

  // A value outside its list (from a preference file) leaves the list's
  // choice as it was, as the baud-rate list does; the port still gets it.
  auto show = [](int& index, int value, const std::vector<std::string>& entries) {
    if (value >= 0 && value < static_cast<int>(entries.size())) index = value;
  };
  show(ComDialog.portIndex, settings::ComPort - 1, kPortEntries);
  show(ComDialog.parityIndex, settings::Parity, kParityEntries);
  show(ComDialog.dataBitsIndex, settings::DataBits - 7, kDataEntries);
  show(ComDialog.stopBitsIndex, settings::StopBits - 1, kStopEntries);
  ComDialog.kline = settings::KLine == 1;
  ComDialog.baudIndex = BaudRateIndex(settings::BaudRate, ComDialog.baudIndex);
  frontend::host().ShowLinkSettings();

  port.SetPortNumber(settings::ComPort);
  port.SetSettings(CSettings());
  port.SetRThreshold(0);
  port.SetSThreshold(0);
  port.SetPollingInterval(200);
  port.SetInputLen(1);
  port.SetRThreshold(1);
  (void)SetPortOpen(true);
}

// A preference load run inside a waiting exchange (from a dialog or a script
// started meanwhile) reopens the port only once that exchange has ended.
void InstallLinkSettingsHook() {
  settings::ApplyLinkSettings = [] { WhenLinkFree([] { get_preferences(); }); };
}

void SetReceiveThreshold(int n) { XSerialInterface().SetRThreshold(n); }
int ReceiveThreshold() { return XSerialInterface().RThreshold(); }
bool PortOpen() { return XSerialInterface().IsOpen(); }

bool SetPortOpen(bool open) {
  platform::SerialPort& port = XSerialInterface();
  if (!open) {
    port.Close();
    return true;
  }
  if (port.IsOpen()) return true;
  std::string error;
  if (port.Open(&error)) return true;
  // The box speaks of another application whatever the cause: the log says
  // which device it was and what the system answered.
  frontend::Text2Buffer("*ERROR: " + error + memory::CrLf());
  platform::MessageBox(kPortErrorText);
  return false;
}

int InBufferCount() { return XSerialInterface().InBufferCount(); }
void ClearInput() { (void)XSerialInterface().ClearInput(); }

namespace {

void HandReceived() {
  if (unsolicitedHandler)
    unsolicitedHandler();
  else
    OnUnaskedBytes();
}

}  // namespace

void XSerialInterface_OnComm() {
  WaitFlag = 2;
  platform::SerialPort& port = XSerialInterface();
  port.SetInputLen(1);
  if (port.LastEvent() != platform::CommEvent::Receive) return;
  HandReceived();
}

void HandOverArrivedBytes() {
  platform::SerialPort& port = XSerialInterface();
  if (port.CollectArrived() == 0) return;
  port.SetInputLen(1);
  HandReceived();
  if (port.InBufferCount() > 0) (void)port.ClearInput();
}

void SetUnsolicitedHandler(std::function<void()> handler) { unsolicitedHandler = std::move(handler); }

}  // namespace targetlink
