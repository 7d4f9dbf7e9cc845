// "Memory Units" editor logic and its three small dialogs.
#include "targetconfig/memory_editor.h"

#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/sfr_table.h"
#include "targetconfig/configure.h"

namespace targetconfig {
namespace {

using settings::MemUnitEdit;

// Removes entry index of a list of count entries, the later ones moving down.
template <class Array>
bool RemoveAt(Array& items, std::int16_t& count, int index) {
  // A refused index leaves both the entries and the count untouched.
  if (index < 0 || index >= count || index >= static_cast<int>(items.size())) return false;
  // With count 4 and index 1, entries 2 and 3 move to 1 and 2 and the count becomes 3. Entry 3
  // keeps its old content, so readers must stop at the count.
  for (int n = index; n < count - 1; ++n) items[n] = items[n + 1];
  --count;
  return true;
}

// True means there is no room and the user has been told; callers must then return before writing
// to the entry at count.
bool Full(int count, int capacity, const char* what) {
  if (count < capacity) return false;
  platform::MessageBox(std::string("No room for another ") + what + " ! At most " + std::to_string(capacity) +
                       " are possible");
  return true;
}

}  // namespace

const std::array<const char*, 14>& MemoryKinds() {
  static const std::array<const char*, 14> kinds = {"IRAM", "XRAM",  "RAM",   "IROM", "ROM",   "OTP",   "IEEPROM",
                                                    "EEPROM", "IFLASH", "FLASH", "XPER", "DPRAM", "PSRAM", "DSRAM"};
  return kinds;
}

const std::array<const char*, 7>& FeatureWords() {
  static const std::array<const char*, 7> words = {"ERASE", "PROGRAM", "STATUS", "LOCK",
                                                   "UNLOCK", "PROTECT", "UNPROTECT"};
  return words;
}

SectionLines MakeSectionLines(const settings::TMemUnit& unit) {
  SectionLines out;
  for (int j = 0; j < unit.SectionCount && j < settings::kSectionCapacity; ++j) {
    const settings::TMemSection& s = unit.Section[j];
    for (int k = 0; k < s.RegionCount && k < settings::kRegionCapacity; ++k) {
      const settings::TMemRegion& r = s.Region[k];
      std::string head = k == 0 ? "Section " + std::to_string(j) + ":" : std::string(13, ' ');
      out.lines.push_back(head + RegionRange(r.StartAddress, r.Length, " - "));
      out.section.push_back(j);
    }
  }
  return out;
}

std::vector<std::string> ActivationLines(const settings::TMemUnit& unit) {
  std::vector<std::string> out;
  for (int a = 0; a < unit.ActivateCount && a < settings::kActivateCapacity; ++a)
    out.push_back(unit.ActivateRegister[a] + "=0x" + memory::HexStr(unit.ActivateMask[a], 4));
  return out;
}

void MemoryEditor::GetMemUnit(int index) {
  if (index < 0 || index >= settings::kMemUnitCapacity) return;
  // Remembered so that Ok writes back to the slot the copy came from.
  editIndex_ = index;
  // Edits work on this copy, a global in settings and not a member, so the table stays unchanged
  // until Ok.
  MemUnitEdit = settings::MemUnits[index];
}

bool MemoryEditor::AddRegion(std::int32_t start, std::int32_t length, bool mappable, std::int32_t mapAddress,
                             const std::string& mapRegister, std::int32_t mapMask) {
  // Each call opens a new section with this region as its only one; it does not extend an existing
  // section.
  const int s = MemUnitEdit.SectionCount;
  if (Full(s, settings::kSectionCapacity, "section")) return false;
  settings::TMemRegion& r = MemUnitEdit.Section[s].Region[0];
  r.StartAddress = start;
  r.Length = length;
  // These flags are numbers in the table, with -1 for true and 0 for false.
  r.Mappable = mappable ? -1 : 0;
  r.Mapped = 0;
  if (mappable) {
    r.MapAddress = mapAddress;
    r.MapRegister = mapRegister;
    r.MapMask = mapMask;
  }
  // Set explicitly because the slot may still hold the region count of a section removed earlier.
  // SectionCount goes up last, when the entry is complete.
  MemUnitEdit.Section[s].RegionCount = 1;
  MemUnitEdit.SectionCount = static_cast<std::int16_t>(s + 1);
  return true;
}

bool MemoryEditor::AddActivate(const std::string& reg, std::int32_t mask) {
  const int a = MemUnitEdit.ActivateCount;
  if (Full(a, settings::kActivateCapacity, "activation register")) return false;
  // Name and mask share one index and one count, so both must be written together.
  MemUnitEdit.ActivateRegister[a] = reg;
  MemUnitEdit.ActivateMask[a] = mask;
  MemUnitEdit.ActivateCount = static_cast<std::int16_t>(a + 1);
  return true;
}

bool MemoryEditor::AddFeature(const std::string& feature) {
  for (int f = 0; f < MemUnitEdit.FeatureCount && f < settings::kFeatureCapacity; ++f)
    if (MemUnitEdit.Feature[f] == feature) return true;
  // Checked after the search for duplicates, so adding a feature that is already present succeeds
  // without a message even when the list is full.
  if (Full(MemUnitEdit.FeatureCount, settings::kFeatureCapacity, "feature")) return false;
  MemUnitEdit.Feature[MemUnitEdit.FeatureCount++] = feature;
  return true;
}

bool MemoryEditor::RemoveSectionAtLine(int line) {
  // Built from the working copy as it stands now, so line must come from a list refreshed since
  // the last edit.
  const SectionLines lines = MakeSectionLines(MemUnitEdit);
  if (line < 0 || line >= static_cast<int>(lines.section.size())) return false;
  return RemoveAt(MemUnitEdit.Section, MemUnitEdit.SectionCount, lines.section[static_cast<std::size_t>(line)]);
}

bool MemoryEditor::RemoveActivate(int index) {
  // RemoveAt lowers the count it is given. The names therefore use a local copy, so that the masks
  // are shifted with the original count and the stored count drops only once.
  std::int16_t count = MemUnitEdit.ActivateCount;
  if (!RemoveAt(MemUnitEdit.ActivateRegister, count, index)) return false;
  RemoveAt(MemUnitEdit.ActivateMask, MemUnitEdit.ActivateCount, index);
  return true;
}

bool MemoryEditor::RemoveFeature(int index) { return RemoveAt(MemUnitEdit.Feature, MemUnitEdit.FeatureCount, index); }

void MemoryEditor::NameLeft(const std::string& text) { MemUnitEdit.Name = text; }

void MemoryEditor::TypeLeft(const std::string& text) { MemUnitEdit.UnitType = text; }

std::string MemoryEditor::BlankText() { return memory::HexStr(MemUnitEdit.Blank, 2); }

// A negative size from a file shows as its 16 bits, like any other word.
std::string MemoryEditor::BurstsizeText() { return memory::HexStr(MemUnitEdit.Burstsize & 0xFFFF, 4); }

void MemoryEditor::BlankEdited(std::string& text) {
  // This runs on every change, so one digit such as "A" has to pass; "1FF" is too long and "G" is
  // no digit, and both bring the stored value back.
  if (text.size() <= 2 && memory::HexVal(text) != -1) return;
  platform::MessageBox("No 2 digit hexadezimal value !");
  text = BlankText();
}

void MemoryEditor::BlankLeft(const std::string& text) {
  const std::int32_t v = memory::HexVal(text);
  // A text that is not hexadecimal gives -1 and keeps the stored value.
  if (v >= 0) MemUnitEdit.Blank = static_cast<std::uint8_t>(v & 0xFF);
}

void MemoryEditor::BurstsizeEdited(std::string& text) {
  if (text.size() <= 4 && memory::HexVal(text) != -1) return;
  platform::MessageBox("No hexadezimal value !");
  text = BurstsizeText();
}

// The comparison has to come before the range check: a stored -1 shows as FFFF, which the check
// would refuse although the user changed nothing.
void MemoryEditor::BurstsizeLeft(std::string& text) {
  // A box left as it was shown keeps the stored value, whatever a file put there.
  if (text == BurstsizeText()) return;
  // More than four characters count as a failure, giving -1, which the range check below then
  // refuses. 7FFF is the largest value the signed 16-bit field can hold.
  const std::int32_t v = text.size() <= 4 ? memory::HexVal(text) : -1;
  if (v < 1 || v > 0x7FFF) {
    platform::MessageBox("The Burstsize must lie between 1 and 7FFF hexadezimal !");
    text = BurstsizeText();
    return;
  }
  MemUnitEdit.Burstsize = static_cast<std::int16_t>(v);
}

bool MemoryEditor::DriverPathLeft(const std::string& text) {
  // A name without a drive is looked up in the program folder.
  if (text.empty() || !memory::FileExists(text, false)) {
    platform::MessageBox("File does not exist !");
    return false;
  }
  SetDriverPath(text);
  return true;
}

void MemoryEditor::SetDriverPath(const std::string& path) {
  // Entering the same path again must return here, or DriverLoaded would be cleared although the
  // driver has not changed.
  if (path == MemUnitEdit.DriverPath) return;
  MemUnitEdit.DriverPath = path;
  // The driver in target RAM, if any, is no longer this unit's.
  MemUnitEdit.DriverLoaded = 0;
}

void MemoryEditor::Ok() {
  // GetMemUnit must have run first: editIndex_ starts at 0, so the copy would otherwise go into
  // unit 0.
  if (editIndex_ < 0 || editIndex_ >= settings::kMemUnitCapacity) return;
  // Replaces the whole entry, including anything changed in that slot since GetMemUnit copied it.
  settings::MemUnits[editIndex_] = MemUnitEdit;
}

bool CheckHexBox(std::string& text) {
  if (memory::HexVal(text) != -1) return true;
  platform::MessageBox("No hexadezimal Number");
  text.clear();
  return false;
}

bool RegisterNameLeft(std::string& text, const std::string& message) {
  // Hexadecimal is tried first, so a text that is both a number and an SFR name passes without a
  // table lookup.
  if (memory::HexVal(text) != -1 || settings::FindSfr(text) != -1) return true;
  platform::MessageBox(message);
  text.clear();
  return false;
}

bool CheckRegionForm(const RegionForm& form, RegionValues& values) {
  // Filled locally, so a refused form leaves the caller's values alone.
  RegionValues v;
  v.start = memory::HexVal(form.start);
  v.length = memory::HexVal(form.length);
  // The map start alone decides this; a map register or mask typed without it is ignored.
  v.mappable = !form.mapStart.empty();
  if (v.mappable) {
    v.mapAddress = memory::HexVal(form.mapStart);
    v.mapMask = memory::HexVal(form.mapMask);
    v.mapRegister = form.mapRegister;
  }
  // Empty boxes need their own test because an empty text counts as 0, which the sign test would
  // let through.
  if (form.start.empty() || form.length.empty() || v.start < 0 || v.length < 0) {
    platform::MessageBox("Please insert at least start address and length");
    return false;
  }
  values = v;
  return true;
}

}  // namespace targetconfig
