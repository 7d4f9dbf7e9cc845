// The logic of the "Flash / OTP" dialog: which units offer a feature, the
// section and status-word lines of the chosen unit, the password list typed
// into the dialog, the decode of a status word, and OK running the flash
// operation on the chosen unit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/flash_ops.h"

namespace targetconfig {

// Window caption and which controls a feature shows.
struct FlashFeatureView {
  std::string caption;
  bool sections = false;   // ISections
  bool passwords = false;  // TPasswords and LPasswords
};
// The view of one of "ERASE", "PROTECT", "UNPROTECT", "LOCK", "UNLOCK",
// "STATUS"; any other word keeps the designed caption and shows both.
FlashFeatureView ViewOfFeature(const std::string& feature);

// "Section 1: 010000 - 01FFFF,200000 - 20FFFF"
std::string FlashSectionLine(int unit, int section);
// "Statusword 2: 8000"; a failed read shows "----".
std::string StatusWordLine(int index, std::int32_t value, bool read);

// A password list typed as comma-separated hexadecimal bytes: at most 65
// parts, each 0 to FF; an empty part counts as 0. A list that breaks these
// rules gets a message and false.
struct PasswordList {
  std::array<std::uint8_t, commands::kMaxPasswords> value{};
  std::int16_t count = 0;
};
bool ParsePasswords(const std::string& text, PasswordList& list);

class FlashDialog {
 public:
  // Prepares the dialog for one feature word: the units offering it (exact
  // comparison) become the unit list, and the first of them is chosen.
  void SetFeature(const std::string& feature);
  const std::string& Feature() const { return feature_; }
  // The names for the unit list; entry n is unit UnitAt(n) of the table.
  std::vector<std::string> UnitNames() const;
  int UnitAt(int position) const;
  int UnitCount() const { return static_cast<int>(units_.size()); }

  // Chooses the unit at a position of the unit list and fills the lines: one
  // per section, or for STATUS one per status word, each read from the target.
  // False, with nothing changed, while the dialog's reads or operation run.
  bool RefreshSectionList(int position);
  int FlashMemUnit() const { return unit_; }
  // The unit list position of the chosen unit, -1 for none.
  int UnitPosition() const;
  // The dialog's reads or operation are waiting for the target.
  bool Busy() const { return busy_; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // The tooltip for a clicked status-word line: the fields that are not 0,
  // from the high bits down, each "NAME=value " (decimal). Empty for a line
  // whose read failed and for any feature but STATUS.
  std::string StatusDecode(int line) const;

  // OK with the password text and the selected lines (from the top). False
  // when the passwords are refused or the dialog's reads or operation still
  // run (the dialog stays open); with no unit chosen nothing runs.
  bool Ok(const std::string& passwordText, const std::vector<int>& selected);

 private:
  std::string feature_;
  std::vector<int> units_;
  int unit_ = -1;
  std::vector<std::string> lines_;
  std::vector<std::int32_t> status_;
  std::vector<bool> statusRead_;
  // The reads and operations wait for the target and let window events run;
  // a choice or OK arriving meanwhile must not start reads or operations of
  // its own over a half-filled list.
  bool busy_ = false;
};

}  // namespace targetconfig
