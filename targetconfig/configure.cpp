// "Configure" dialog logic.
#include "targetconfig/configure.h"

#include <limits>

#include "commands/sfr_refresh.h"
#include "frontend/host.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/ctypes.h"
#include "settings/file_lines.h"
#include "settings/mem_units.h"
#include "settings/sfr_table.h"

namespace targetconfig {
namespace {

using settings::TTargetConfig;

// The leading decimal number of a text, 0 when there is none.
int LeadingNumber(const std::string& text) {
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    // Stopping at the int maximum keeps a long run of digits from overflowing v; the result is
    // then that maximum, not a wrapped number.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  }
  return static_cast<int>(v);
}

// Cuts the text after the last "@" off and returns its leading number.
int TakeIndex(std::string& text) {
  // The position counts from 1, and 0 means there is no "@". Used as a zero-based offset it
  // therefore points just past the "@", and at - 1 is the "@" itself. For "ab@7" it is 3: the
  // number is read from "7" and the text is cut back to "ab".
  int at = memory::InStrLast(text, "@");
  if (at == 0) return 0;
  int value = LeadingNumber(text.substr(static_cast<std::size_t>(at)));
  text.erase(static_cast<std::size_t>(at - 1));
  return value;
}

std::string Fit(const std::string& text, std::size_t width) {
  // A longer text is cut and a shorter one is filled with blanks, so the result has exactly width
  // characters.
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string RegionRange(std::int32_t first, std::int32_t length, const char* joint) {
  // Taken wide so that a region from a file near the top cannot overflow.
  const auto last = static_cast<std::int32_t>(static_cast<std::int64_t>(first) + length - 1);
  return memory::HexStr(first, 6) + joint + memory::HexStr(last, 6);
}

const std::array<RegisterBox, kRegisterBoxes>& RegisterBoxes() {
  // The position in this table is also the index into registerText, while the check field indexes
  // registerCheck. Each generic register has a data row and an address row with the same check
  // index (9 or 10), so 17 boxes share 15 check boxes. Reordering the rows changes which text
  // belongs to which register.
  static const std::array<RegisterBox, kRegisterBoxes> boxes = {{
      {"FOCON", "TFOCON", "CFOCON", 0, 4, false, &TTargetConfig::FOCON, &TTargetConfig::UseFOCON},
      {"FCONCS0", "TFCONCS0", "CFCONCS0", 1, 4, false, &TTargetConfig::FCONCS0, &TTargetConfig::UseFCONCS0},
      {"TCONCS0", "TTCONCS0", "CTCONCS0", 2, 4, false, &TTargetConfig::TCONCS0, &TTargetConfig::UseTCONCS0},
      {"EBCMOD0", "TEBCMOD0", "CEBCMOD0", 3, 4, false, &TTargetConfig::EBCMOD0, &TTargetConfig::UseEBCMOD0},
      {"EBCMOD1", "TEBCMOD1", "CEBCMOD1", 4, 4, false, &TTargetConfig::EBCMOD1, &TTargetConfig::UseEBCMOD1},
      {"SYSCON0", "TSYSCON0", "CSYSCON0", 5, 4, false, &TTargetConfig::SYSCON0, &TTargetConfig::UseSYSCON0},
      {"SYSCON1", "TSYSCON1", "CSYSCON1", 6, 4, false, &TTargetConfig::SYSCON1, &TTargetConfig::UseSYSCON1},
      {"SYSCON3", "TSYSCON3", "CSYSCON3", 7, 4, false, &TTargetConfig::SYSCON3, &TTargetConfig::UseSYSCON3},
      {"RSTCON", "TRSTCON", "CRSTCON", 8, 4, false, &TTargetConfig::RSTCON, &TTargetConfig::UseRSTCON},
      {"Generic 1", "TGEN1DATA", "CGEN1", 9, 4, false, &TTargetConfig::GEN1Data, &TTargetConfig::UseGEN1},
      {"Addr.", "TGEN1ADDR", "CGEN1", 9, 6, true, &TTargetConfig::GEN1Addr, &TTargetConfig::UseGEN1},
      {"Generic 2", "TGEN2DATA", "CGEN2", 10, 4, false, &TTargetConfig::GEN2Data, &TTargetConfig::UseGEN2},
      {"Addr.", "TGEN2ADDR", "CGEN2", 10, 6, true, &TTargetConfig::GEN2Addr, &TTargetConfig::UseGEN2},
      {"DPP0", "TDPP0", "CDPP0", 11, 4, false, &TTargetConfig::DPP0, &TTargetConfig::UseDPP0},
      {"DPP1", "TDPP1", "CDPP1", 12, 4, false, &TTargetConfig::DPP1, &TTargetConfig::UseDPP1},
      {"DPP2", "TDPP2", "CDPP2", 13, 4, false, &TTargetConfig::DPP2, &TTargetConfig::UseDPP2},
      {"DPP3", "TDPP3", "CDPP3", 14, 4, false, &TTargetConfig::DPP3, &TTargetConfig::UseDPP3},
  }};
  return boxes;
}

std::string RegisterTextFault(int box, const std::string& text) {
  // The box number is not range-checked, so callers must pass 0 to 16. Address boxes skip the
  // length test: "12345" fails in a value box for having five characters, but is a valid address.
  if (RegisterBoxes()[box].addressTest) {
    return memory::HexVal(text) == -1 ? "No hexadecimal digit !" : "";
  }
  return text.size() > 4 || memory::HexVal(text) == -1 ? "No valid hexadecimal digit !" : "";
}

void RegisterEdited(int box, std::string& text) {
  std::string fault = RegisterTextFault(box, text);
  if (fault.empty()) return;
  platform::MessageBox(fault);
  text.clear();
}

void RegisterLeft(int box, std::string& text, std::int16_t& check) {
  // An empty text leaves the check box as it was, so emptying a box does not untick its row.
  if (text.empty()) return;
  check = 1;
  // A text that slipped past the edit test reads as 0 rather than as -1.
  std::int32_t v = memory::HexVal(text);
  text = memory::HexStr(v < 0 ? 0 : v, RegisterBoxes()[box].digits);
}

std::string ConfigureForm::TypeText() const {
  if (typeIndex < 0 || typeIndex >= static_cast<int>(types.size())) return "";
  return types[static_cast<std::size_t>(typeIndex)];
}

void InitializeTypes(ConfigureForm& form) {
  form.types.clear();
  // The entries are added in table order, so an index in this list is also the index into CTypes;
  // AskDefaultUnits relies on that.
  for (int i = 0; i < settings::CTypeCount && i < settings::kCTypeCapacity; ++i)
    form.types.push_back(settings::CTypes[i].Name);
  form.typeIndex = -1;
}

void GetPreferences(ConfigureForm& form) {
  const TTargetConfig& c = settings::TargetConfig;
  // This resets typeIndex to -1, so it must run before the search. If no name matches, -1 remains
  // and SetPreferences leaves MCType alone.
  InitializeTypes(form);
  // The list holds the type names upper-cased; the configured name may not be.
  const std::string wanted = settings::UpperAscii(c.MCType);
  for (std::size_t i = 0; i < form.types.size(); ++i)
    if (settings::UpperAscii(form.types[i]) == wanted) {
      form.typeIndex = static_cast<int>(i);
      break;
    }
  form.clock = std::to_string(c.Clk);
  form.einit = c.UseEINIT;
  const auto& boxes = RegisterBoxes();
  // The check boxes must be filled before the texts, because the next loop uses them to decide
  // which texts to write.
  for (const RegisterBox& b : boxes) form.registerCheck[b.check] = c.*b.use;
  for (int i = 0; i < kRegisterBoxes; ++i)
    if (form.registerCheck[boxes[i].check] == 1) form.registerText[i] = memory::HexStr(c.*boxes[i].value, boxes[i].digits);
}

bool ParseClock(const std::string& text, std::int32_t& clock) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // An empty text or a lone sign has no digits and is refused.
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // The limit is one above the 32-bit maximum so that the digits of -2147483648 get through; a
    // positive 2147483648 is refused further down. Testing at every digit also keeps v from
    // overflowing on long input.
    if (v > 1LL + std::numeric_limits<std::int32_t>::max()) return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  clock = static_cast<std::int32_t>(v);
  return true;
}

void SetPreferences(const ConfigureForm& form) {
  TTargetConfig& c = settings::TargetConfig;
  if (form.typeIndex >= 0) c.MCType = form.TypeText();
  std::int32_t clock = 0;
  if (ParseClock(form.clock, clock)) c.Clk = clock;
  c.UseEINIT = form.einit;
  const auto& boxes = RegisterBoxes();
  for (int i = 0; i < kRegisterBoxes; ++i) {
    // The value is taken over even when the row is unticked. The two rows of a generic register
    // write the same use flag twice, from the same check box.
    c.*boxes[i].use = form.registerCheck[boxes[i].check];
    c.*boxes[i].value = memory::HexVal(form.registerText[i]);
  }
}

void ClearConfig(ConfigureForm& form) {
  // The chosen type and the clock stay, and TargetConfig is untouched until the form is copied
  // into it.
  for (std::string& t : form.registerText) t.clear();
  form.registerCheck.fill(0);
  form.einit = 0;
}

bool ConfigureOk(const ConfigureForm& form) {
  std::int32_t clock = 0;
  // The clock is tested before anything is written, so a refused form leaves the configuration
  // unchanged.
  if (!ParseClock(form.clock, clock)) {
    platform::MessageBox("No valid decimal clock rate !");
    return false;
  }
  // This must be worked out before SetPreferences, which overwrites MCType and would make the two
  // names equal. The comparison is case-sensitive, so a configured name that differs from the list
  // entry only in case counts as changed.
  const bool typeChanged = form.typeIndex >= 0 && form.TypeText() != settings::TargetConfig.MCType;
  SetPreferences(form);
  {
    frontend::Hourglass busy;
    if (typeChanged) {
      // A type that is not found gives a negative index, and no SFR file is loaded. Loading comes
      // before the refreshes so that they run after the definitions have changed.
      std::int16_t t = settings::FindCType(settings::TargetConfig.MCType);
      if (t >= 0) settings::LoadSfrFile(settings::CTypes[t].SfrFile);
    }
    frontend::host().RefreshFeatureButtons();
    commands::CheckSfr();
    frontend::host().RefreshController();
  }
  return true;
}

bool AskDefaultUnits(int typeIndex) {
  if (platform::MessageBox("Do you want to load default memory units of this Type ?", platform::MsgButtons::YesNo) !=
      platform::MsgResult::Yes)
    return false;
  // The index is tested after the question, so a Yes without a valid type loads nothing and
  // returns false.
  if (typeIndex < 0 || typeIndex >= settings::CTypeCount) return false;
  frontend::Hourglass busy;
  settings::LoadMemFile(settings::CTypes[typeIndex].MemFile);
  return true;
}

std::vector<MemoryListRow> MemoryListRows() {
  std::vector<MemoryListRow> rows;
  for (int i = 0; i < settings::MemUnitCount && i < settings::kMemUnitCapacity; ++i) {
    const settings::TMemUnit& u = settings::MemUnits[i];
    // The unit name stands only on the unit's first row; after that row it is replaced by 14
    // blanks, which keeps the columns aligned.
    std::string name = Fit(u.Name, 14);
    for (int j = 0; j < u.SectionCount && j < settings::kSectionCapacity; ++j) {
      const settings::TMemSection& s = u.Section[j];
      for (int k = 0; k < s.RegionCount && k < settings::kRegionCapacity; ++k) {
        const settings::TMemRegion& r = s.Region[k];
        // A region that is currently mapped is listed at its map address, any other at its start
        // address.
        const std::int32_t a = r.Mapped ? r.MapAddress : r.StartAddress;
        MemoryListRow row;
        // The line ends with the unit, section and region indexes, each after an "@".
        // ReadLineIndexes takes them back from there, so the two must change together.
        row.line = name + ":" + RegionRange(a, r.Length, "-") +
                   std::string(13, ' ') + "@" + std::to_string(i) + "@" + std::to_string(j) + "@" +
                   std::to_string(k);
        const bool first = j == 0 && k == 0;
        // The mark goes on the row of region 0 in section 0. A unit without activation registers
        // counts as active whatever its Activated flag says.
        row.activated = first && (u.Activated || u.ActivateCount == 0) ? "X" : " ";
        row.mapped = r.Mapped ? "X" : " ";
        rows.push_back(row);
        name = std::string(14, ' ');
      }
    }
  }
  return rows;
}

LineIndexes ReadLineIndexes(const std::string& line) {
  std::string text = line;
  LineIndexes ix;
  // Each call cuts off what it has read, so the indexes come out from right to left. A line ending
  // in "@3@0@2" gives region 2, section 0 and unit 3, and an "@" in the unit name does no harm
  // because it lies further left.
  ix.region = TakeIndex(text);
  ix.section = TakeIndex(text);
  ix.unit = TakeIndex(text);
  return ix;
}

int AddMemUnit() {
  if (settings::MemUnitCount >= settings::kMemUnitCapacity) {
    platform::MessageBox("No room for another memory unit ! At most 33 units are possible");
    return -1;
  }
  const int index = settings::MemUnitCount;
  settings::TMemUnit& u = settings::MemUnits[index];
  // The slot may still hold an earlier unit, since RemoveMemUnit does not wipe the last place, so
  // it is reset before use.
  settings::ResetMemUnit(u);
  u.UnitType = "RAM";
  u.ActivateRegister[0].clear();
  u.ActivateMask[0] = 0;
  ++settings::MemUnitCount;
  return index;
}

bool RemoveMemUnit(int unit) {
  if (unit < 0 || unit >= settings::MemUnitCount) return false;
  // Copying upwards from the gap reads each unit before it is overwritten. Removing unit 1 of 4
  // moves 2 to 1 and 3 to 2, and the count becomes 3. Indexes of later units held elsewhere, such
  // as in list lines, are then out of date.
  for (int n = unit; n < settings::MemUnitCount - 1; ++n) settings::MemUnits[n] = settings::MemUnits[n + 1];
  --settings::MemUnitCount;
  return true;
}

bool ToggleActivation(int unit) {
  if (unit < 0 || unit >= settings::MemUnitCount) return false;
  settings::TMemUnit& u = settings::MemUnits[unit];
  // Without activation registers there is nothing to switch, and the flag stays as it is.
  if (u.ActivateCount <= 0) return false;
  u.Activated = u.Activated ? 0 : -1;
  return true;
}

bool ToggleMapping(int unit, int section, int region) {
  if (unit < 0 || unit >= settings::MemUnitCount) return false;
  settings::TMemUnit& u = settings::MemUnits[unit];
  if (section < 0 || section >= u.SectionCount || section >= settings::kSectionCapacity) return false;
  if (region < 0 || region >= u.Section[section].RegionCount || region >= settings::kRegionCapacity) return false;
  // The clicked region only decides whether anything happens; all the tests come before the first
  // change, so a refusal leaves the unit untouched.
  if (!u.Section[section].Region[region].Mappable) return false;
  for (int j = 0; j < u.SectionCount && j < settings::kSectionCapacity; ++j)
    for (int k = 0; k < u.Section[j].RegionCount && k < settings::kRegionCapacity; ++k) {
      settings::TMemRegion& r = u.Section[j].Region[k];
      // Each region flips from its own state, so a mixed unit stays mixed: Mapped values of -1 and
      // 0 become 0 and -1. Regions that are not mappable keep theirs.
      if (r.Mappable) r.Mapped = r.Mapped ? 0 : -1;
    }
  return true;
}

}  // namespace targetconfig
