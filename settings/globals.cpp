// The shared settings, their start-up reset and their defaults.
#include "settings/globals.h"

#include "frontend/host.h"
#include "memory/text_helpers.h"
#include "platform/files.h"
#include "settings/log_file.h"
#include "settings/mem_units.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"

namespace settings {

// Gives storage and start values to the state that the subsystems share as plain variables.
// InitGlobals comes first: it empties the unit and register tables by their counts and prepares
// the log, so calling it after the definition files are read would lose their entries.
// DefaultPreferences runs at the start of each preference load, so a key that the file does not
// set falls back to a known value instead of one from the load before. It also clears the Shown
// flags of the registers that are in the table at that time.
std::int16_t TargetState = 0;
std::int32_t MonitorStart = 0;
std::int32_t MonitorEnd = 0;
std::int16_t AbortScript = 0;
std::string LogFileName;
std::int32_t AddrIDMANUF = 0;
std::int32_t AddrIDCHIP = 0;
std::int32_t AddrIDMEM = 0;
std::int32_t AddrIDPROG = 0;
std::int32_t AddrIDMEM2 = 0;
std::int32_t ResetCfgRSTCFG = 0;
std::int32_t ResetCfgSYSSTAT = 0;
std::int32_t ResetCfgFCONCS0 = 0;
std::int32_t ResetCfgTSTMOD = 0;
std::int32_t ResetCfgRSTCON2 = 0;
std::int32_t ResetCfgIDMEM = 0;

std::int16_t ComPort = 0;
std::int32_t BaudRate = 0;
std::int16_t Parity = 0;
std::int16_t DataBits = 0;
std::int16_t StopBits = 0;
std::int32_t Timeout = 0;
std::int16_t KLine = 0;
std::int16_t TerminalMode = 0;

std::uint8_t C_WRITE_BLOCK = 0;
std::uint8_t C_READ_BLOCK = 0;
std::uint8_t C_WRITE_WORD = 0;
std::uint8_t C_EINIT = 0;
std::uint8_t C_TEST_COMM = 0;
std::uint8_t C_SWRESET = 0;
std::uint8_t C_GO = 0;
std::uint8_t C_CALL = 0;
std::uint8_t C_GETCHECKSUM = 0;
std::uint8_t A_ACK1 = 0;
std::uint8_t A_ACK2 = 0;
std::uint8_t A_LOADER_STARTED = 0;
std::uint8_t A_APPLICATION_STARTED = 0;

std::string LoaderFile;
std::string MonitorFile;
std::string LoaderKLineFile;
std::string MonitorKLineFile;
std::int32_t MonitorStartPref = 0;
std::int32_t MonitorEndPref = 0;
std::int16_t IdLength = 0;

TTargetConfig TargetConfig;

std::array<std::string, kDialogSlots> LoadDrive;
std::array<std::string, kDialogSlots> LoadPath;
std::array<std::int16_t, kDialogSlots> LoadFileType{};
std::array<std::string, kDialogSlots> LoadFile;
std::array<std::string, kDialogSlots> SaveDrive;
std::array<std::string, kDialogSlots> SavePath;
std::array<std::int16_t, kDialogSlots> SaveFileType{};
std::array<std::string, kDialogSlots> SaveFile;

std::int16_t SaveAsLocation = 0;
std::int32_t SaveAsStart = 0;
std::int32_t SaveAsEnd = 0;
std::int16_t SaveAsFormat = 0;
std::int16_t SaveAsRecordSize = 0;
std::string SaveAsDrive;
std::string SaveAsPath;
std::int16_t SaveAsFileType = 0;
std::string SaveAsFile;

std::array<std::string, 4> LastScripts;
std::array<std::string, 4> UserScript;
std::array<std::int16_t, 4> UserScriptEnabled{};

std::string BlankChar;
std::int32_t ColorBgNormal = 0;
std::int32_t ColorBgMarked = 0;
std::int32_t ColorFgMonitor = 0;
std::int32_t ColorFgValid = 0;
std::int32_t ColorFgInvalid = 0;
std::int32_t LogEnabled = 0;
// The Flash / OTP dialog's first password list, also before any preference
// load.
constexpr const char* kDefaultFlashPasswords = "3,1,4,7,2,6,5,8";
std::string FlashPasswords = kDefaultFlashPasswords;

// Calling an empty std::function throws, so a caller has to test it first.
std::function<void()> ApplyLinkSettings;

void InitGlobals() {
  TargetState = 0;
  // Only the counts go to 0. The old entries stay in the arrays, out of reach of loops that stop
  // at the count.
  MemUnitCount = 0;
  SfrCount = 0;
  // The five addresses are two bytes apart, from F07E down to F076.
  AddrIDMANUF = memory::HexVal("F07E");
  AddrIDCHIP = memory::HexVal("F07C");
  AddrIDMEM = memory::HexVal("F07A");
  AddrIDPROG = memory::HexVal("F078");
  AddrIDMEM2 = memory::HexVal("F076");
  for (int i = 0; i < 4; ++i) frontend::host().ShowRecentScriptEntry(i, false, "");
  LogFileName = platform::ProgramFolder() + "\\LOG.TXT";
  // Follows the assignment of LogFileName because each mirrored line opens the file by that name.
  // Nothing is written until LogEnabled is 1.
  MirrorTerminalToLog();
}

namespace {

void DefaultTargetConfig() {
  TTargetConfig& c = TargetConfig;
  c.UseEINIT = 0;
  // One loop clears all fifteen use flags through their addresses. A new flag in TTargetConfig has
  // to be added to this list too, or it keeps its value from the load before.
  for (std::int16_t* use : {&c.UseFOCON, &c.UseFCONCS0, &c.UseTCONCS0, &c.UseEBCMOD0, &c.UseEBCMOD1,
                            &c.UseSYSCON0, &c.UseSYSCON1, &c.UseSYSCON3, &c.UseRSTCON, &c.UseGEN1,
                            &c.UseGEN2, &c.UseDPP0, &c.UseDPP1, &c.UseDPP2, &c.UseDPP3})
    *use = 0;
  c.MCType = "Ostrane";
  c.Clk = 40000000;
}

void DefaultDialogMemory() {
  const std::string folder = platform::ProgramFolder();
  // The drive is the first character of the folder: "C:\Tools" gives "C". An empty folder gives an
  // empty drive, as substr accepts position 0 there.
  const std::string drive = folder.substr(0, 1);
  // Covers slots 0 to 9 of the 11, so slot 10 keeps its drive, path and file type through a
  // preference load.
  for (int i = 0; i <= 9; ++i) {
    LoadDrive[i] = drive;
    LoadPath[i] = folder;
    LoadFileType[i] = 0;
    SaveDrive[i] = drive;
    SavePath[i] = folder;
    SaveFileType[i] = 0;
  }
  SaveAsLocation = 0;
  SaveAsStart = 0;
  SaveAsEnd = 0xFFFF;
  SaveAsFormat = 20;
  SaveAsRecordSize = 32;
  // Unlike the slots above, this dialog starts from a fixed drive and path, not from the program
  // folder.
  SaveAsDrive = "C";
  SaveAsPath = "C:";
  SaveAsFileType = 0;
  SaveAsFile = "test.hex";
}

void DefaultProtocolCodes() {
  C_WRITE_BLOCK = 0x84;
  C_READ_BLOCK = 0x85;
  C_WRITE_WORD = 0x82;
  C_EINIT = 0x31;
  C_TEST_COMM = 0x93;
  C_SWRESET = 0x32;
  C_GO = 0x41;
  C_CALL = 0x9F;
  C_GETCHECKSUM = 0x33;
  A_ACK1 = 0xAA;
  A_ACK2 = 0xEA;
  A_LOADER_STARTED = 0x01;
  A_APPLICATION_STARTED = 0x03;
}

}  // namespace

void DefaultPreferences() {
  IdLength = 1;
  MonitorStartPref = memory::HexVal("E00024");
  // The running range is set together with the configured one, so a preference load also replaces
  // the range in use. Both ends are inclusive: E00024 to E002E7 is 2C4 hexadecimal, or 708 bytes.
  MonitorStart = MonitorStartPref;
  MonitorEndPref = memory::HexVal("E002E7");
  MonitorEnd = MonitorEndPref;
  LoaderFile = "MCProg\\LOAD.HEX";
  MonitorFile = "MCProg\\TOVIREX.HEX";
  LoaderKLineFile = "MCProg\\LOADK.HEX";
  MonitorKLineFile = "MCProg\\TOVIREXK.HEX";
  ComPort = 1;
  BaudRate = 9600;
  Parity = 0;
  DataBits = 8;
  StopBits = 1;
  Timeout = 2000;
  KLine = 0;
  LogEnabled = 0;
  DefaultTargetConfig();
  DefaultDialogMemory();
  for (int i = 0; i < 4; ++i) {
    LastScripts[i].clear();
    UserScript[i].clear();
    UserScriptEnabled[i] = 0;
  }
  // Works on the registers loaded so far; with SfrCount at 0 it does nothing. The flags are
  // cleared along with the window's lines so that the two agree.
  for (int i = 0; i < SfrCount; ++i) SfrTable[i].Shown = 0;
  ClearSfrLines();
  DefaultProtocolCodes();
  BlankChar = ".";
  // With red in the low byte, 0xFF is pure red and 0x7777 is equal red and green without blue, a
  // dark yellow.
  ColorBgNormal = 0xFFFFFF;
  ColorBgMarked = 0xDDDDDD;
  ColorFgMonitor = 0x7777;
  ColorFgValid = 0;
  ColorFgInvalid = 0xFF;
  FlashPasswords = kDefaultFlashPasswords;
}

}  // namespace settings
