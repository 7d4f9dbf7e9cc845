// The settings shared by every subsystem: run-time state of the target link,
// link and protocol settings, loader and kernel files, target configuration,
// dialog memory, scripts and display settings, with their start values.
// Other subsystems read and write these variables directly by name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace settings {

// ---- Run-time state -------------------------------------------------------

// 0 NOT CONNECTED, 1 CONNECTED AND READY, 2 USER PROGRAM RUNNING, 3 and 5
// DEBUGGING, 4 and 6 STEP MODE, 7 DRIVER RUNNING.
extern std::int16_t TargetState;
// First and last (inclusive) target address of the running monitor kernel.
extern std::int32_t MonitorStart;
extern std::int32_t MonitorEnd;
// Set by Esc and the Load dialog, tested and cleared by the script engine.
extern std::int16_t AbortScript;
// The file that mirrors the terminal when LogEnabled is 1.
extern std::string LogFileName;
// Addresses of the chip's identification registers.
extern std::int32_t AddrIDMANUF;
extern std::int32_t AddrIDCHIP;
extern std::int32_t AddrIDMEM;
extern std::int32_t AddrIDPROG;
extern std::int32_t AddrIDMEM2;
// Reset configuration words read from the target after a connect.
extern std::int32_t ResetCfgRSTCFG;
extern std::int32_t ResetCfgSYSSTAT;
extern std::int32_t ResetCfgFCONCS0;
extern std::int32_t ResetCfgTSTMOD;
extern std::int32_t ResetCfgRSTCON2;
extern std::int32_t ResetCfgIDMEM;

// ---- Link settings ([Communication]) --------------------------------------

extern std::int16_t ComPort;       // 1 for COM1
extern std::int32_t BaudRate;
extern std::int16_t Parity;        // 0 none, 1 odd, 2 even
extern std::int16_t DataBits;      // 7 or 8
extern std::int16_t StopBits;      // 1 or 2
extern std::int32_t Timeout;       // receive time-out in ms
extern std::int16_t KLine;         // 1 K-Line, 0 RS232
extern std::int16_t TerminalMode;  // 1 hexadecimal, else text; not reset by the defaults

// ---- Monitor protocol byte codes ([Messages]) -----------------------------

extern std::uint8_t C_WRITE_BLOCK;
extern std::uint8_t C_READ_BLOCK;
extern std::uint8_t C_WRITE_WORD;
extern std::uint8_t C_EINIT;
extern std::uint8_t C_TEST_COMM;
extern std::uint8_t C_SWRESET;
extern std::uint8_t C_GO;
extern std::uint8_t C_CALL;
extern std::uint8_t C_GETCHECKSUM;
extern std::uint8_t A_ACK1;
extern std::uint8_t A_ACK2;
extern std::uint8_t A_LOADER_STARTED;
extern std::uint8_t A_APPLICATION_STARTED;

// ---- Loader and kernel files, configured kernel range ([Tovirex]) ---------

extern std::string LoaderFile;
extern std::string MonitorFile;
extern std::string LoaderKLineFile;
extern std::string MonitorKLineFile;
extern std::int32_t MonitorStartPref;
extern std::int32_t MonitorEndPref;
extern std::int16_t IdLength;

// ---- Target configuration ([Controller], [Register], [Commands]) ----------

struct TTargetConfig {
  std::string MCType;
  std::int32_t Clk = 0;
  std::int16_t UseEINIT = 0;
  // Use flags, 1 or 0.
  std::int16_t UseFOCON = 0, UseFCONCS0 = 0, UseTCONCS0 = 0, UseEBCMOD0 = 0, UseEBCMOD1 = 0,
               UseSYSCON0 = 0, UseSYSCON1 = 0, UseSYSCON3 = 0, UseRSTCON = 0, UseGEN1 = 0,
               UseGEN2 = 0, UseDPP0 = 0, UseDPP1 = 0, UseDPP2 = 0, UseDPP3 = 0;
  // Initial register values; not reset by the defaults.
  std::int32_t FOCON = 0, FCONCS0 = 0, TCONCS0 = 0, EBCMOD0 = 0, EBCMOD1 = 0, SYSCON0 = 0,
               SYSCON1 = 0, SYSCON3 = 0, RSTCON = 0, GEN1Data = 0, GEN1Addr = 0, GEN2Data = 0,
               GEN2Addr = 0, DPP0 = 0, DPP1 = 0, DPP2 = 0, DPP3 = 0;
};
extern TTargetConfig TargetConfig;

// ---- Dialog memory ([Files]) ----------------------------------------------

// One slot per dialog type of the Load and Save dialogs.
inline constexpr int kDialogSlots = 11;
extern std::array<std::string, kDialogSlots> LoadDrive;
extern std::array<std::string, kDialogSlots> LoadPath;
extern std::array<std::int16_t, kDialogSlots> LoadFileType;
extern std::array<std::string, kDialogSlots> LoadFile;
extern std::array<std::string, kDialogSlots> SaveDrive;
extern std::array<std::string, kDialogSlots> SavePath;
extern std::array<std::int16_t, kDialogSlots> SaveFileType;
extern std::array<std::string, kDialogSlots> SaveFile;

// The "Save File as" dialog.
extern std::int16_t SaveAsLocation;  // 0 the selections, 1 one block
extern std::int32_t SaveAsStart;
extern std::int32_t SaveAsEnd;
extern std::int16_t SaveAsFormat;  // 20 or 32
extern std::int16_t SaveAsRecordSize;
extern std::string SaveAsDrive;
extern std::string SaveAsPath;
extern std::int16_t SaveAsFileType;
extern std::string SaveAsFile;

// ---- Recent scripts and user scripts ([Files]) ----------------------------

extern std::array<std::string, 4> LastScripts;  // newest first
extern std::array<std::string, 4> UserScript;
extern std::array<std::int16_t, 4> UserScriptEnabled;  // -1 true, 0 false

// ---- Display and log settings ([Frontend]) --------------------------------

// Colours are RGB with red in the low byte.
extern std::string BlankChar;
extern std::int32_t ColorBgNormal;
extern std::int32_t ColorBgMarked;
extern std::int32_t ColorFgMonitor;
extern std::int32_t ColorFgValid;
extern std::int32_t ColorFgInvalid;
extern std::int32_t LogEnabled;  // 1 logging on

// ---- Flash / OTP dialog ([Frontend]) --------------------------------------

// The password list the dialog offers first: comma-separated hexadecimal bytes.
extern std::string FlashPasswords;

// ---- Start values ---------------------------------------------------------

// Once at start-up, before any definition or preference file is read: target
// state, table counts, identification register addresses, the Script menu's
// recent entries hidden, the log file name and the terminal mirrored into it.
void InitGlobals();

// First step of every preference load: every preference-backed setting gets
// its default (TerminalMode, the register values, LoadFile/SaveFile and slot
// 10 of the dialog memory keep theirs); the SFR window is emptied.
void DefaultPreferences();

// Shows the link settings in the communication settings dialog and applies
// them to the serial port; the link installs it at start-up. A preference load
// calls it at its end (only when the file was read). Empty: nothing happens.
extern std::function<void()> ApplyLinkSettings;

}  // namespace settings
