// The "Communication Settings" dialog's logic.
#include "link/com_settings.h"

#include <cfenv>
#include <cmath>

#include "link/frames.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "platform/dialogs.h"
#include "settings/globals.h"
#include "settings/sfr_table.h"

namespace targetlink {

// Turns list positions into link settings and carries out the port changes behind OK and Cancel.
// Each handler checks its index, then updates ComDialog and the matching setting together, so
// display and settings agree. OK works in two stages, because the monitor can be told a new rate
// only over a line still running at the old one. While another exchange holds the link, the port
// work is queued instead.
const std::vector<std::string> kPortEntries = {"COM1", "COM2", "COM3", "COM4"};
// The order must match kBaudRates, which DBaudrate_LostFocus reads with the same index.
const std::vector<std::string> kBaudEntries = {"300",   "600",   "1200",  "2400",  "4800",  "9600",
                                               "19200", "28800", "38400", "57600", "115200"};
const std::vector<std::string> kParityEntries = {"none", "odd", "even"};
const std::vector<std::string> kDataEntries = {"7 Bit", "8 Bit"};
const std::vector<std::string> kStopEntries = {"1", "2"};

const char* const kPortNotAvailableText = "Communication Port not available ! Please select a different port !";

namespace {

bool InList(int index, const std::vector<std::string>& list) {
  return index >= 0 && index < static_cast<int>(list.size());
}

// Steps 1 to 4 of OK; false when the port failed before the dialog was hidden.
bool ApplyOk(bool& hidden, const std::function<void()>& hide) {
  platform::SerialPort& port = XSerialInterface();
  auto notAvailable = [] {
    platform::MessageBox(kPortNotAvailableText);
    return false;
  };
  if (port.IsOpen()) port.Close();
  port.SetPortNumber(settings::ComPort);
  if (!port.Open()) return notAvailable();
  // From here on a failure still reports Hide: the message box appears, but the dialog doesn't
  // come back.
  hidden = true;
  if (hide) hide();
  TellMonitorBaudRate();
  if (port.IsOpen()) port.Close();
  if (!port.SetSettings(CSettings()) || !port.Open()) return notAvailable();
  return true;
}

}  // namespace

void DPortNumber_LostFocus(int index) {
  if (!InList(index, kPortEntries)) return;
  ComDialog.portIndex = index;
  settings::ComPort = static_cast<std::int16_t>(index + 1);
}

void DBaudrate_LostFocus(int index) {
  if (!InList(index, kBaudEntries)) return;
  ComDialog.baudIndex = index;
  settings::BaudRate = kBaudRates[index];
}

void DParity_LostFocus(int index) {
  if (!InList(index, kParityEntries)) return;
  ComDialog.parityIndex = index;
  settings::Parity = static_cast<std::int16_t>(index);
}

void DData_Change(int index) {
  if (!InList(index, kDataEntries)) return;
  ComDialog.dataBitsIndex = index;
  settings::DataBits = static_cast<std::int16_t>(index + 7);
}

void DStopbits_Change(int index) {
  if (!InList(index, kStopEntries)) return;
  ComDialog.stopBitsIndex = index;
  settings::StopBits = static_cast<std::int16_t>(index + 1);
}

void CKline_Click(bool ticked) {
  ComDialog.kline = ticked;
  settings::KLine = ticked ? 1 : 0;
}

// For clk 20000000, brs 0 and baud 9600 the divisor is 2 * 16 * 9600 = 307200; 65.10 - 1 gives
// 64.10, so the reload is 64. With brs 1 the divisor is 460800 and the reload 42.
std::int32_t BaudReload(std::int32_t clk, int brs, std::int32_t baud) {
  if (clk == 0 || baud == 0) return -1;
  const double exact = static_cast<double>(clk) / ((brs + 2) * 16.0 * baud) - 1.0;
  // nearbyint follows the current rounding mode, so it is set for this one call and then put back
  // for the rest of the program.
  const int oldMode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(exact);
  std::fesetround(oldMode);
  if (!(rounded >= 0.0 && rounded <= 65535.0)) return -1;
  return static_cast<std::int32_t>(rounded);
}

void TellMonitorBaudRate() {
  if (settings::TargetState != 1) return;
  if (settings::BaudRate == 0 || settings::TargetConfig.Clk == 0) return;
  if (settings::FindSfr("S0CON") < 0 || settings::FindSfr("S0BG") < 0) return;
  const std::int32_t s0con = settings::GetSfrAddress("S0CON");
  const std::int32_t s0bg = settings::GetSfrAddress("S0BG");
  if (s0con < 0 || s0bg < 0) return;  // an address the definition file got wrong
  (void)Cmd_Read(s0con, 2);
  // The low byte comes first: bytes 11 and 20 (hex) form 2011, whose bit 13 is set, so brs is 1.
  const int word = memory::GetMemByte(s0con) | (memory::GetMemByte(s0con + 1) << 8);
  const int brs = (word >> 13) & 1;
  const std::int32_t reload = BaudReload(settings::TargetConfig.Clk, brs, settings::BaudRate);
  if (reload < 0) return;
  (void)Cmd_WriteWord(s0bg, reload);
}

DialogAfter ComPortOk(const std::function<void()>& hide) {
  if (LinkHeld()) {
    // The exchange that holds the link is waiting below this handler; the
    // port changes once it has ended.
    if (hide) hide();
    // Captures nothing, as it may run after this call has returned. The dialog is already hidden
    // by then, so no hide is passed on.
    WhenLinkFree([] {
      bool hidden = false;
      (void)ApplyOk(hidden, {});
    });
    return DialogAfter::Hide;
  }
  bool hidden = false;
  (void)ApplyOk(hidden, hide);
  return hidden ? DialogAfter::Hide : DialogAfter::Stay;
}

DialogAfter ComPortCancel() {
  if (LinkHeld()) {
    WhenLinkFree([] {
      // Tested again when the work runs, because the port may have been opened in the meantime.
      if (!PortOpen()) (void)XSerialInterface().Open();
    });
    return DialogAfter::Hide;
  }
  // An open port is left untouched, and choices already stored are not undone.
  if (PortOpen()) return DialogAfter::Hide;
  return XSerialInterface().Open() ? DialogAfter::Hide : DialogAfter::Stay;
}

}  // namespace targetlink
