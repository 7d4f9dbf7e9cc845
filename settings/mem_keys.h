// The keys that describe a memory unit, shared by the preference file's
// [Memory] section and the memory definition files: a reader that fills
// MemUnits line by line, and the writer of the [Memory] lines.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

// Fills MemUnits from key lines. A line names its key at its start ("TYPE=",
// "SECTION(1).LENGTH(0)=0x..."); key text is upper case and without blanks,
// the value is what follows the first "=".
class MemUnitReader {
 public:
  // preferenceFile: the keys of the preference file (NAME, ACTIVATED and
  // MAPPED exist; feature names are trimmed); otherwise those of a memory
  // definition file.
  explicit MemUnitReader(bool preferenceFile) : pref_(preferenceFile) {}

  // Starts a new unit; a 34th unit is dropped with all its lines.
  void StartUnit(const std::string& name);
  // One key line of the current unit; lines before the first unit are dropped.
  void KeyLine(const std::string& key, const std::string& value, bool hasEquals);
  // Number of units started (and kept); MemUnitCount takes it at the end.
  std::int16_t Count() const { return static_cast<std::int16_t>(last_ + 1); }

 private:
  void RegionKey(const std::string& word, int s, int r, const std::string& value);
  bool pref_;
  int last_ = -1;        // index of the unit started last
  bool current_ = false;  // the lines go to unit last_
};

// The [Memory] lines of units 0 to MemUnitCount - 1, each line ending CR LF,
// with an empty line after each unit and one more after the last.
std::string WriteMemUnits();

}  // namespace settings
