// "Flash / OTP" dialog logic.
#include "targetconfig/flash_dialog.h"

#include <algorithm>
#include <span>

#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/mem_units.h"
#include "targetconfig/configure.h"

namespace targetconfig {
namespace {

// Turns a feature word and a choice of memory unit into the lines of the flash dialog, and runs
// the matching operation on OK. SetFeature collects the units that offer the feature and chooses
// the first through RefreshSectionList, which fills lines_ and, for STATUS, the parallel status_
// and statusRead_ that StatusDecode reads later. Ok parses the passwords where the feature shows
// them, then hands the selected line numbers to the flash commands as section numbers.
// RefreshSectionList and Ok hold busy_ during their commands and refuse to start while it is set.
bool ValidUnit(int unit) { return unit >= 0 && unit < settings::MemUnitCount && unit < settings::kMemUnitCapacity; }

// Holds the flag for the life of the scope, so an early return or an exception clears it too.
// Guards must not nest on one flag: the inner destructor would clear it while the outer work still
// runs, which is why callers test busy_ first.
class BusyGuard {
 public:
  explicit BusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyGuard() { busy_ = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  bool& busy_;
};

}  // namespace

// The two flags are sections, then passwords. Ok uses the second to decide whether the password
// text is parsed at all.
FlashFeatureView ViewOfFeature(const std::string& feature) {
  if (feature == "ERASE") return {"Erase Sector", true, false};
  if (feature == "PROTECT") return {"Protect Flash", false, true};
  if (feature == "UNPROTECT") return {"Unprotect Flash", false, true};
  if (feature == "LOCK") return {"Lock Sector", true, true};
  if (feature == "UNLOCK") return {"Unlock Sector", true, true};
  if (feature == "STATUS") return {"Read Status", true, false};
  return {"Flash / OTP ", true, true};
}

// Both numbers index the table unchecked, so the caller must keep them in range.
std::string FlashSectionLine(int unit, int section) {
  const settings::TMemSection& s = settings::MemUnits[unit].Section[section];
  std::string line = "Section " + std::to_string(section) + ": ";
  for (int k = 0; k < s.RegionCount && k < settings::kRegionCapacity; ++k) {
    const settings::TMemRegion& r = s.Region[k];
    if (k > 0) line += ",";
    // A mapped region is listed at its map address, whereas the editor's MakeSectionLines lists
    // the start address.
    line += RegionRange(r.Mapped ? r.MapAddress : r.StartAddress, r.Length, " - ");
  }
  return line;
}

std::string StatusWordLine(int index, std::int32_t value, bool read) {
  return "Statusword " + std::to_string(index) + ": " + (read ? memory::HexStr(value, 4) : std::string("----"));
}

bool ParsePasswords(const std::string& text, PasswordList& list) {
  PasswordList out;
  // The added comma closes the last part as well, so the loop needs no tail case: "1A,FF" becomes
  // "1A,FF," and gives two values, while an empty text becomes "," and gives one empty part, so
  // count is 1.
  std::string rest = text + ",";
  for (std::size_t comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
    // Tested before the part is stored, so value is never written past its end.
    if (out.count >= commands::kMaxPasswords) {
      platform::MessageBox("Too many passwords ! At most 65 are possible");
      return false;
    }
    const std::int32_t v = memory::HexVal(rest.substr(0, comma));
    if (v < 0 || v > 0xFF) {
      platform::MessageBox("No valid password ! Each password is a hexadecimal value from 0 to FF");
      return false;
    }
    out.value[static_cast<std::size_t>(out.count++)] = static_cast<std::uint8_t>(v);
    rest.erase(0, comma + 1);
  }
  // Assigned only once every part has passed, so a refused text leaves the caller's list as it
  // was.
  list = out;
  return true;
}

void FlashDialog::SetFeature(const std::string& feature) {
  feature_ = feature;
  units_.clear();
  for (int i = 0; ValidUnit(i); ++i)
    if (settings::HasFeature(static_cast<std::int16_t>(i), feature)) units_.push_back(i);
  // Reset before the choice, so a feature that no unit offers leaves no chosen unit and no lines
  // of the previous feature.
  unit_ = -1;
  lines_.clear();
  status_.clear();
  statusRead_.clear();
  if (!units_.empty()) RefreshSectionList(0);
}

std::vector<std::string> FlashDialog::UnitNames() const {
  std::vector<std::string> names;
  for (int u : units_) names.push_back(settings::MemUnits[u].Name);
  return names;
}

// Maps a list position to a table index: with units_ holding 2 and 5, position 1 gives unit 5.
// UnitPosition goes the other way.
int FlashDialog::UnitAt(int position) const {
  if (position < 0 || position >= static_cast<int>(units_.size())) return -1;
  return units_[static_cast<std::size_t>(position)];
}

int FlashDialog::UnitPosition() const {
  for (std::size_t n = 0; n < units_.size(); ++n)
    if (units_[n] == unit_) return static_cast<int>(n);
  return -1;
}

bool FlashDialog::RefreshSectionList(int position) {
  if (busy_) return false;
  BusyGuard busy(busy_);
  lines_.clear();
  status_.clear();
  statusRead_.clear();
  // A position outside the list makes unit_ -1; the lines stay empty and the call still returns
  // true.
  unit_ = UnitAt(position);
  if (!ValidUnit(unit_)) return true;
  const settings::TMemUnit& u = settings::MemUnits[unit_];
  if (feature_ != "STATUS") {
    for (int j = 0; j < u.SectionCount && j < settings::kSectionCapacity; ++j) lines_.push_back(FlashSectionLine(unit_, j));
    return true;
  }
  const int words = u.StatusWordCount;  // the reads may print, but never change the table
  for (int s = 0; s < words && s < settings::kStatusWordCapacity; ++s) {
    std::int32_t value = 0;
    // The state is tested after the read returns, so a word counts as read only if the command
    // gave 0 and TargetState is 1 at that point.
    const bool read = commands::FlashReadStatus(static_cast<std::int16_t>(unit_), static_cast<std::int16_t>(s), value) == 0 &&
                      settings::TargetState == 1;
    // Stored for a failed read too, so the line number, the status word number and the index into
    // all three vectors stay the same.
    status_.push_back(value);
    statusRead_.push_back(read);
    lines_.push_back(StatusWordLine(s, value, read));
  }
  return true;
}

std::string FlashDialog::StatusDecode(int line) const {
  if (feature_ != "STATUS" || !ValidUnit(unit_)) return "";
  if (line < 0 || line >= static_cast<int>(status_.size()) || !statusRead_[static_cast<std::size_t>(line)]) return "";
  // Limited to 16 bits, or a field of width 8 at bit 12 would also take in bits 16 to 19.
  const std::uint32_t value = static_cast<std::uint32_t>(status_[static_cast<std::size_t>(line)]) & 0xFFFF;
  const settings::TStatusWord& word = settings::MemUnits[unit_].StatusWord[static_cast<std::size_t>(line)];
  std::string text;
  for (int b = 15; b >= 0; --b) {
    const int w = word.Bit[static_cast<std::size_t>(b)].Width;
    if (w <= 0) continue;
    // Shifting a 32-bit value by 32 or more is undefined, hence the separate case. For value 0A40
    // and width 3 at bit 9, the mask is 7 and the field is 5.
    const std::uint32_t mask = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1;
    const std::uint32_t field = (value >> b) & mask;
    if (field != 0) text += word.Bit[static_cast<std::size_t>(b)].Name + "=" + std::to_string(field) + " ";
  }
  return text;
}

bool FlashDialog::Ok(const std::string& passwordText, const std::vector<int>& selectedLines) {
  if (busy_) return false;
  if (!ValidUnit(unit_)) return true;
  PasswordList pw;
  // Only the features that show the password box read it; for the others it
  // is hidden, and a list there that the user cannot see must not stop them.
  if (ViewOfFeature(feature_).passwords && !ParsePasswords(passwordText, pw)) return false;
  std::vector<int> selected = selectedLines;
  // Sections are handled in ascending order, whatever order the selection came in. A line number
  // is a section number here because these features list one line per section.
  std::sort(selected.begin(), selected.end());
  const auto unit = static_cast<std::int16_t>(unit_);
  // A view into pw, not a copy, so pw must live until the last command has returned.
  const std::span<const std::uint8_t> list(pw.value.data(), static_cast<std::size_t>(pw.count));
  BusyGuard busy(busy_);
  // STATUS and any word not listed here match no branch, so OK runs no command for them.
  if (feature_ == "ERASE") {
    for (int n : selected) commands::FlashErase(unit, static_cast<std::int16_t>(n));
  } else if (feature_ == "LOCK") {
    for (int n : selected) commands::FlashLock(unit, static_cast<std::int16_t>(n), list, pw.count);
  } else if (feature_ == "UNLOCK") {
    for (int n : selected) commands::FlashUnlock(unit, static_cast<std::int16_t>(n), list, pw.count);
  } else if (feature_ == "PROTECT") {
    commands::FlashProtect(unit, list, pw.count);
  } else if (feature_ == "UNPROTECT") {
    commands::FlashUnprotect(unit, list, pw.count);
  }
  return true;
}

}  // namespace targetconfig
