// Preference file reader (the writer: preferences_write.cpp).
#include "settings/preferences.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "frontend/host.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/ctypes.h"
#include "settings/file_lines.h"
#include "settings/globals.h"
#include "settings/mem_keys.h"
#include "settings/mem_units.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"

namespace settings {
namespace {

// Reads a preference file over the defaults. LoadPreferences goes through the lines once: a header
// line selects the section, [Memory] lines go to a MemUnitReader, and lines of the other sections
// go to ReadKeyLine, which picks a handler from the table built by MakeKeys. Handlers write the
// global settings at once, and some also load the SFR file or update the menu and buttons, so the
// order of lines in the file matters. The unit count and the link settings are applied only after
// the last line.
enum Section { kNone = -1, kTovirex, kCommunication, kController, kMemory, kRegister, kCommands, kFiles,
               kMessages, kFrontend };
// In the order of Section: LoadPreferences casts the index of the matching header straight to the
// enum, so a new section has to be entered at the same place in both.
const char* const kHeaders[] = {"[Tovirex]", "[Communication]", "[Controller]", "[Memory]", "[Register]",
                                "[Commands]", "[Files]", "[Messages]", "[Frontend]"};

// Drops inner blanks too, so "[ Memory ]" is still recognised as a header and "MC TYPE" as the key
// MCTYPE.
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// Only the text is converted, so the prefix must be given in upper case. A text shorter than the
// prefix simply compares unequal.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return UpperAscii(text.substr(0, std::char_traits<char>::length(prefix))) == prefix;
}

// The leading decimal number of a value (sign, digits, fraction), 0 when there
// is none, rounded to a whole number with halves to the even neighbour.
double DecimalValue(const std::string& value) {
  // Parsing stops at the first character that does not fit, so "9600 baud" gives 9600. Leading
  // blanks are not skipped and would give 0; callers pass trimmed values.
  std::size_t i = 0;
  bool negative = false;
  // The index moves past either sign, but only "-" sets the flag.
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  double v = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') v = v * 10 + (value[i++] - '0');
  if (i < value.size() && value[i] == '.') {
    double scale = 0.1;
    for (++i; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i, scale /= 10) v += (value[i] - '0') * scale;
  }
  // With the default rounding mode 1.5 and 2.5 both become 2, and -2.5 becomes -2.
  return std::nearbyint(negative ? -v : v);
}

// Stores a decimal value; a value outside the setting's range leaves it.
template <class T>
void SetDecimal(T& target, const std::string& value) {
  double v = DecimalValue(value);
  // The range is checked while the value is still a double, because converting an out-of-range
  // double to an integer type is undefined. For a signed 16-bit target 40000 is ignored and the
  // old value stays, whereas a text without a number counts as 0.
  if (v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max()) target = static_cast<T>(v);
}

// The number of a "0x" value; none when the value lacks the prefix. Invalid
// digits give -1, which is stored as it is.
std::optional<std::int32_t> PrefixedHex(const std::string& value) {
  if (!StartsWithNoCase(value, "0X")) return std::nullopt;
  return memory::HexVal(TrimBlanks(value.substr(2)));
}

// A value without "0x" leaves the target alone, so the default set before reading survives.
void SetHex(std::int32_t& target, const std::string& value) {
  if (auto v = PrefixedHex(value)) target = *v;
}

// A protocol code: the two characters after "0x", a valid byte.
void SetCode(std::uint8_t& target, const std::string& value) {
  if (!StartsWithNoCase(value, "0X")) return;
  // Only two characters are used: "0x123" gives 0x12, and "0x5" gives 5.
  std::string digits = TrimBlanks(value.substr(2)).substr(0, 2);
  std::int32_t v = memory::HexVal(digits);
  // Unlike SetHex, this refuses the -1 of invalid digits, which would otherwise become 0xFF in a
  // byte. A bare "0x" keeps the code as well.
  if (!digits.empty() && v >= 0 && v <= 0xFF) target = static_cast<std::uint8_t>(v);
}

// A path value: drive letter, folder (up to the last "\") and file name.
void SetPath(std::string& drive, std::string& folder, std::string& file, const std::string& value) {
  std::size_t slash = value.rfind('\\');
  // Without a backslash there is no folder to split off, and all three parts keep their values.
  if (slash == std::string::npos) return;
  // "C:\WORK\A.HEX" gives drive "C", folder "C:\WORK" and file "A.HEX". The folder includes the
  // drive, which is why the writer can rebuild the path from folder and file alone.
  drive = value.substr(0, 1);
  folder = value.substr(0, slash);
  file = value.substr(slash + 1);
}

// A "0x" value whose presence also switches something on: a register's use
// flag, the block form of the "Save File as" dialog.
void SetHexAndFlag(std::int32_t& value, std::int16_t& flag, const std::string& text) {
  if (auto v = PrefixedHex(text)) {
    value = *v;
    // The flag is only ever set here, never cleared. A key that is absent or lacks "0x" leaves it
    // as the defaults made it.
    flag = 1;
  }
}

// "0x" data "," "0x" address.
void SetGeneric(std::int32_t& data, std::int32_t& addr, std::int16_t& use, const std::string& text) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) return;
  auto d = PrefixedHex(TrimBlanks(text.substr(0, comma)));
  auto a = PrefixedHex(TrimBlanks(text.substr(comma + 1)));
  // Both halves are parsed before anything is stored, so a line with one unusable half changes
  // neither data, address nor flag. "0x12,0xFE10" stores data 0x12 and address 0xFE10.
  if (!d || !a) return;
  data = *d;
  addr = *a;
  use = 1;
}

void SetControllerType(const std::string& value) {
  // Stored before the lookup, so a type that is not in the list is still kept in the configuration
  // and written back on the next save; only the SFR file is not loaded for it.
  TargetConfig.MCType = value;
  std::int16_t i = FindCType(value);
  if (i >= 0) {
    LoadSfrFile(CTypes[i].SfrFile);
  } else {
    platform::MessageBox(
        "The Controller Type in the preference file is not (no longer) supported. Please select a different "
        "one in the target-configuration dialog ");
  }
}

using Handler = std::function<void(const std::string&)>;
// One row of the key table. A row matches only if both section and key fit, so the same key text
// could serve in two sections. The handler gets the value with its outer blanks removed and its
// case unchanged.
struct Key {
  Section section;
  const char* key;  // upper case, without "=" and "0x"
  Handler read;
};

std::vector<Key> MakeKeys() {
  // The handlers capture this reference to the global configuration, not a local copy, so they
  // remain valid in the table after the function has returned.
  TTargetConfig& c = TargetConfig;
  std::vector<Key> k = {
      {kTovirex, "IDLENGTH", [](const std::string& v) { SetDecimal(IdLength, v); }},
      {kTovirex, "LOADER", [](const std::string& v) { LoaderFile = v; }},
      {kTovirex, "TOVIREX", [](const std::string& v) { MonitorFile = v; }},
      {kTovirex, "LOADERKLINE", [](const std::string& v) { LoaderKLineFile = v; }},
      {kTovirex, "TOVIREXKLINE", [](const std::string& v) { MonitorKLineFile = v; }},
      {kTovirex, "TOVIREXSTARTADDRESS",
       [](const std::string& v) { MonitorStart = MonitorStartPref = memory::HexVal(v); }},
      {kTovirex, "TOVIREXENDADDRESS", [](const std::string& v) { MonitorEnd = MonitorEndPref = memory::HexVal(v); }},
      {kCommunication, "PORT",
       [](const std::string& v) {
         // "COM3" sets port 3; a value that does not start with "COM" leaves the port unchanged.
         if (StartsWithNoCase(v, "COM")) SetDecimal(ComPort, TrimBlanks(v.substr(3)));
       }},
      {kCommunication, "BAUDRATE", [](const std::string& v) { SetDecimal(BaudRate, v); }},
      {kCommunication, "PARITY", [](const std::string& v) { SetDecimal(Parity, v); }},
      {kCommunication, "DATA", [](const std::string& v) { SetDecimal(DataBits, v); }},
      {kCommunication, "STOPBITS", [](const std::string& v) { SetDecimal(StopBits, v); }},
      {kCommunication, "TIMEOUT", [](const std::string& v) { SetDecimal(Timeout, v); }},
      {kCommunication, "KLINE", [](const std::string& v) { SetDecimal(KLine, v); }},
      {kCommunication, "TMODE", [](const std::string& v) { SetDecimal(TerminalMode, v); }},
      {kController, "MCTYPE", SetControllerType},
      {kController, "CLK", [&c](const std::string& v) { SetDecimal(c.Clk, v); }},
      {kRegister, "FOCON", [&c](const std::string& v) { SetHexAndFlag(c.FOCON, c.UseFOCON, v); }},
      {kRegister, "FCONCS0", [&c](const std::string& v) { SetHexAndFlag(c.FCONCS0, c.UseFCONCS0, v); }},
      {kRegister, "TCONCS0", [&c](const std::string& v) { SetHexAndFlag(c.TCONCS0, c.UseTCONCS0, v); }},
      {kRegister, "EBCMOD0", [&c](const std::string& v) { SetHexAndFlag(c.EBCMOD0, c.UseEBCMOD0, v); }},
      {kRegister, "EBCMOD1", [&c](const std::string& v) { SetHexAndFlag(c.EBCMOD1, c.UseEBCMOD1, v); }},
      {kRegister, "SYSCON0", [&c](const std::string& v) { SetHexAndFlag(c.SYSCON0, c.UseSYSCON0, v); }},
      {kRegister, "SYSCON1", [&c](const std::string& v) { SetHexAndFlag(c.SYSCON1, c.UseSYSCON1, v); }},
      {kRegister, "SYSCON3", [&c](const std::string& v) { SetHexAndFlag(c.SYSCON3, c.UseSYSCON3, v); }},
      {kRegister, "RSTCON", [&c](const std::string& v) { SetHexAndFlag(c.RSTCON, c.UseRSTCON, v); }},
      {kRegister, "DPP0", [&c](const std::string& v) { SetHexAndFlag(c.DPP0, c.UseDPP0, v); }},
      {kRegister, "DPP1", [&c](const std::string& v) { SetHexAndFlag(c.DPP1, c.UseDPP1, v); }},
      {kRegister, "DPP2", [&c](const std::string& v) { SetHexAndFlag(c.DPP2, c.UseDPP2, v); }},
      {kRegister, "DPP3", [&c](const std::string& v) { SetHexAndFlag(c.DPP3, c.UseDPP3, v); }},
      {kRegister, "GENERIC1", [&c](const std::string& v) { SetGeneric(c.GEN1Data, c.GEN1Addr, c.UseGEN1, v); }},
      {kRegister, "GENERIC2", [&c](const std::string& v) { SetGeneric(c.GEN2Data, c.GEN2Addr, c.UseGEN2, v); }},
      {kFiles, "SAVEFILE", [](const std::string& v) { SetPath(SaveAsDrive, SaveAsPath, SaveAsFile, v); }},
      {kFiles, "SAVEFORMAT", [](const std::string& v) { SetDecimal(SaveAsFormat, v); }},
      {kFiles, "SAVEFILETYPE", [](const std::string& v) { SetDecimal(SaveAsFileType, v); }},
      {kFiles, "SAVERECORDSIZE", [](const std::string& v) { SetDecimal(SaveAsRecordSize, v); }},
      {kFiles, "SAVESTARTADDR", [](const std::string& v) { SetHexAndFlag(SaveAsStart, SaveAsLocation, v); }},
      {kFiles, "SAVEENDADDR", [](const std::string& v) { SetHexAndFlag(SaveAsEnd, SaveAsLocation, v); }},
      {kFiles, "LOADFILE", [](const std::string& v) { SetPath(LoadDrive[0], LoadPath[0], LoadFile[0], v); }},
      {kFiles, "LOADFILETYPE", [](const std::string& v) { SetDecimal(LoadFileType[0], v); }},
      {kFiles, "CONFIGLOADFILE", [](const std::string& v) { SetPath(LoadDrive[1], LoadPath[1], LoadFile[1], v); }},
      {kFiles, "CONFIGLOADFILETYPE", [](const std::string& v) { SetDecimal(LoadFileType[1], v); }},
      {kFiles, "CONFIGSAVEFILE", [](const std::string& v) { SetPath(SaveDrive[1], SavePath[1], SaveFile[1], v); }},
      {kFiles, "CONFIGSAVEFILETYPE", [](const std::string& v) { SetDecimal(SaveFileType[1], v); }},
      {kFiles, "SCRIPTFILE", [](const std::string& v) { SetPath(LoadDrive[2], LoadPath[2], LoadFile[2], v); }},
      {kFiles, "SCRIPTFILETYPE", [](const std::string& v) { SetDecimal(LoadFileType[2], v); }},
      {kMessages, "A_LOADER_STARTED", [](const std::string& v) { SetCode(A_LOADER_STARTED, v); }},
      {kMessages, "A_APPLICATION_STARTED", [](const std::string& v) { SetCode(A_APPLICATION_STARTED, v); }},
      {kMessages, "C_WRITE_BLOCK", [](const std::string& v) { SetCode(C_WRITE_BLOCK, v); }},
      {kMessages, "C_READ_BLOCK", [](const std::string& v) { SetCode(C_READ_BLOCK, v); }},
      {kMessages, "C_WRITE_WORD", [](const std::string& v) { SetCode(C_WRITE_WORD, v); }},
      {kMessages, "C_EINIT", [](const std::string& v) { SetCode(C_EINIT, v); }},
      {kMessages, "C_TEST_COMM", [](const std::string& v) { SetCode(C_TEST_COMM, v); }},
      {kMessages, "C_SWRESET", [](const std::string& v) { SetCode(C_SWRESET, v); }},
      {kMessages, "C_GO", [](const std::string& v) { SetCode(C_GO, v); }},
      {kMessages, "C_CALL", [](const std::string& v) { SetCode(C_CALL, v); }},
      {kMessages, "C_GETCHECKSUM", [](const std::string& v) { SetCode(C_GETCHECKSUM, v); }},
      {kMessages, "A_ACK1", [](const std::string& v) { SetCode(A_ACK1, v); }},
      {kMessages, "A_ACK2", [](const std::string& v) { SetCode(A_ACK2, v); }},
      {kFrontend, "BLANK_CHAR", [](const std::string& v) { BlankChar = v; }},
      {kFrontend, "COLOR_BGMARKED", [](const std::string& v) { SetHex(ColorBgMarked, v); }},
      {kFrontend, "COLOR_BGNORMAL", [](const std::string& v) { SetHex(ColorBgNormal, v); }},
      {kFrontend, "COLOR_FGVALID", [](const std::string& v) { SetHex(ColorFgValid, v); }},
      {kFrontend, "COLOR_FGINVALID", [](const std::string& v) { SetHex(ColorFgInvalid, v); }},
      {kFrontend, "COLOR_FGMONITOR", [](const std::string& v) { SetHex(ColorFgMonitor, v); }},
      {kFrontend, "LOGFILE",
       [](const std::string& v) {
         // A value that is no number leaves the setting as it is.
         std::string t = v;
         // The sign is cut only for the digit test; SetDecimal receives the full value, so "-1" is
         // stored as -1. Without the test a word such as "ON" would be read as 0.
         if (!t.empty() && (t[0] == '-' || t[0] == '+')) t = t.substr(1);
         if (!t.empty() && t[0] >= '0' && t[0] <= '9') SetDecimal(LogEnabled, v);
       }},
      {kFrontend, "FLASHPASSWORDS", [](const std::string& v) { FlashPasswords = v; }},
      {kFrontend, "DISPLAY",
       [](const std::string& v) {
         // The name is looked up among the SFRs loaded so far, so MCTYPE, which loads the SFR
         // file, has to come earlier in the file. Unknown names are skipped.
         std::int16_t i = FindSfr(v);
         if (i >= 0) settings::AddSfr(i);
       }},
  };
  for (int n = 0; n < 4; ++n) {
    // Key stores only a pointer to its text, so the names are literals that outlive this loop;
    // strings put together here would leave dangling pointers.
    static const char* const kLast[] = {"LASTSCRIPTFILE0", "LASTSCRIPTFILE1", "LASTSCRIPTFILE2", "LASTSCRIPTFILE3"};
    static const char* const kUser[] = {"USERSCRIPT0", "USERSCRIPT1", "USERSCRIPT2", "USERSCRIPT3"};
    // The index is captured by value, since the loop variable is gone by the time a handler runs.
    k.push_back({kFiles, kLast[n], [n](const std::string& v) {
                   // The writer emits all four entries even when empty; an empty one must not add
                   // a blank line to the recent scripts.
                   if (v.empty()) return;
                   LastScripts[n] = v;
                   frontend::host().ShowRecentScriptEntry(n, true, v);
                 }});
    k.push_back({kFiles, kUser[n], [n](const std::string& v) {
                   if (v.empty()) {
                     // An empty value only disables the button's script; the stored text is not
                     // touched.
                     UserScriptEnabled[n] = 0;
                     return;
                   }
                   UserScript[n] = v;
                   frontend::host().ShowUserScriptButton(n, true, v);
                   UserScriptEnabled[n] = -1;
                 }});
  }
  return k;
}

const std::vector<Key>& Keys() {
  // Built on the first call and reused for every later line and file.
  static const std::vector<Key> keys = MakeKeys();
  return keys;
}

// One line of a known section other than [Memory].
void ReadKeyLine(Section section, const std::string& key, const std::string& value, bool hasEquals) {
  if (section == kCommands) {
    // A command counts by its presence and needs no "=". Any key that begins with EINIT switches
    // it on; other lines of this section have no effect.
    if (key.starts_with("EINIT")) TargetConfig.UseEINIT = 1;
    return;
  }
  // A bare key is ignored rather than read as an empty value, which for LOADER, for example, would
  // erase the file name.
  if (!hasEquals) return;
  // Keys that are not in the table are passed over silently.
  for (const Key& k : Keys())
    if (k.section == section && key == k.key) {
      k.read(value);
      return;
    }
}

}  // namespace

void LoadPreferences(const std::string& fileName) {
  // Runs before the file is opened, so an unreadable file leaves the defaults in force; the early
  // return then also skips the unit count and the link settings.
  DefaultPreferences();
  std::vector<std::string> lines;
  if (!ReadLinesOrReport(fileName, lines)) return;
  MemUnitReader units(true);
  Section section = kNone;
  for (const std::string& raw : lines) {
    // Used only to recognise headers. Comparing the start of the line lets text follow the closing
    // bracket.
    const std::string compact = UpperAscii(WithoutBlanks(raw));
    for (int h = 0; h < static_cast<int>(std::size(kHeaders)); ++h)
      if (compact.starts_with(UpperAscii(kHeaders[h]))) section = static_cast<Section>(h);
    // Bracketed lines only ever switch sections (or keep the one current).
    if (section == kNone || compact.starts_with("[")) continue;
    // Blanks around the key and the "=" do not count; the value keeps its
    // inner blanks.
    std::size_t eq = raw.find('=');
    // The first "=" separates key and value, so a value may contain further ones.
    const bool hasEquals = eq != std::string::npos;
    // Without "=" the position is npos and substr takes the whole line, which is how a bare
    // command such as EINIT becomes a key.
    const std::string key = UpperAscii(WithoutBlanks(raw.substr(0, eq)));
    std::string value = hasEquals ? TrimBlanks(raw.substr(eq + 1)) : std::string();
    if (section == kMemory) {
      // LoadMemFile converts its lines the same way, so both sources give unit texts in one case;
      // HasFeature depends on this because it compares exactly. Values of other sections keep
      // their case.
      value = UpperAscii(value);
      // In this file a NAME line starts a unit, the part that the bracketed line plays in a
      // definition file. All following lines belong to that unit until the next NAME.
      if (hasEquals && key == "NAME") {
        units.StartUnit(value);
      } else {
        units.KeyLine(key, value, hasEquals);
      }
    } else {
      ReadKeyLine(section, key, value, hasEquals);
    }
  }
  // Set even when the file has no units; the count is then 0 and the lookups find nothing.
  MemUnitCount = units.Count();
  // The link shows the settings in its dialog and applies them to the port.
  if (ApplyLinkSettings) ApplyLinkSettings();
}

}  // namespace settings
