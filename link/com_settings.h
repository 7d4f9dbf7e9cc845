// The "Communication Settings" dialog's logic: its fixed lists, the handlers
// that store a choice in the link settings at once, and OK and Cancel, which
// reopen the port (OK first telling a running monitor the new baud rate).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace targetlink {

// The entries of the five lists, in their order (list index = position).
extern const std::vector<std::string> kPortEntries;
extern const std::vector<std::string> kBaudEntries;
extern const std::vector<std::string> kParityEntries;
extern const std::vector<std::string> kDataEntries;
extern const std::vector<std::string> kStopEntries;

// The message box of a port that cannot be opened on OK.
extern const char* const kPortNotAvailableText;

// The choices, stored in the settings (and in ComDialog) as they are made.
// An index outside the list (-1: nothing chosen) changes nothing.
void DPortNumber_LostFocus(int index);  // ComPort = index + 1
void DBaudrate_LostFocus(int index);    // BaudRate = the entry's value
void DParity_LostFocus(int index);      // Parity = index
void DData_Change(int index);           // DataBits = index + 7
void DStopbits_Change(int index);       // StopBits = index + 1
void CKline_Click(bool ticked);         // KLine = 1 or 0

// The reload value of the chip's ASC0 baud-rate generator for the clock, the
// prescaler bit brs (S0CON bit 13) and the rate: clk / ((brs + 2) * 16 * baud)
// - 1, rounded to the nearest (halves to even). -1 when there is nothing to
// write: a rate or clock of 0, or a value outside 0 to FFFF.
std::int32_t BaudReload(std::int32_t clk, int brs, std::int32_t baud);

// When the monitor runs (TargetState 1): reads S0CON, writes the reload for
// BaudRate and Clk to S0BG, at the rate the line still has. Nothing is sent
// when the clock or rate is 0, when S0CON or S0BG is not in the SFR table, or
// when the reload is out of range. The frames' results are not tested.
void TellMonitorBaudRate();

// What the dialog does after OK or Cancel.
enum class DialogAfter { Hide, Stay };

// OK: the port reopens on ComPort with the old settings text, a running
// monitor is told the new rate, then the port switches to the new settings.
// A port that cannot be opened shows kPortNotAvailableText; when that happens
// before the dialog was hidden it stays. While an exchange holds the link the
// work waits until the link is free (the dialog hides at once).
// hide is called once the dialog is to be hidden (before the monitor is told).
DialogAfter ComPortOk(const std::function<void()>& hide = {});
// Cancel: opens the port when it is closed, without a message; the dialog
// stays when that fails. Waits for a held link as OK does.
DialogAfter ComPortCancel();

}  // namespace targetlink
