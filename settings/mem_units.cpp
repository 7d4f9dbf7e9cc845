// Memory unit table, memory definition files and the unit lookups.
#include "settings/mem_units.h"

#include <vector>

#include "settings/file_lines.h"
#include "settings/mem_keys.h"

namespace settings {

// Holds the memory unit table and finds the unit, section and region that cover an address.
// LoadMemFile passes the lines of a definition file to a MemUnitReader and then sets MemUnitCount;
// the lookups by address and name stop at that count and at the table's capacity. Array entries
// past a count may still hold data of an earlier load, so the count has to be checked before its
// array is read.
std::array<TMemUnit, kMemUnitCapacity> MemUnits;
std::int16_t MemUnitCount = 0;
TMemUnit MemUnitEdit;

void ResetMemUnit(TMemUnit& u) {
  u.Name.clear();
  u.ActivateCount = 0;
  u.SectionCount = 0;
  u.FeatureCount = 0;
  u.StatusWordCount = 0;
  u.Blank = 0;
  u.Burstsize = 1;
  u.DriverPath.clear();
  u.DriverBufferAddress = 0xFC80;
  u.Activated = 0;
  u.DriverLoaded = 0;
  u.DriverAddress = 0;
  for (TMemSection& s : u.Section) {
    s.RegionCount = 0;
    for (TMemRegion& r : s.Region) {
      r.Mappable = 0;
      r.Mapped = 0;
    }
  }
  for (TStatusWord& w : u.StatusWord)
    for (TStatusBit& b : w.Bit) {
      b.Name.clear();
      b.Width = 0;
    }
}

void LoadMemFile(const std::string& fileName) {
  std::vector<std::string> lines;
  if (!ReadLinesOrReport(fileName, lines)) return;
  MemUnitReader reader(false);
  bool skipping = false;  // a "[" line without "]": its lines are dropped
  for (const std::string& raw : lines) {
    // Keys stand without blanks here; only the ends of a line are cut.
    std::string line = TrimBlanks(UpperAscii(raw));
    // The bracket may stand anywhere in the line, and blanks between the brackets are kept:
    // "[FLASH 1]" starts the unit "FLASH 1".
    if (std::size_t open = line.find('['); open != std::string::npos) {
      std::size_t close = line.find(']', open);
      skipping = close == std::string::npos;
      if (!skipping) reader.StartUnit(line.substr(open + 1, close - open - 1));
      continue;
    }
    if (skipping) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      reader.KeyLine(line, "", false);
    } else {
      reader.KeyLine(line.substr(0, eq), line.substr(eq + 1), true);
    }
  }
  MemUnitCount = reader.Count();
}

void FindUnitSection(std::int32_t address, std::int16_t& unit, std::int16_t& section, std::int16_t& region) {
  unit = section = region = -1;
  for (std::int16_t u = 0; u < MemUnitCount && u < kMemUnitCapacity; ++u) {
    const TMemUnit& m = MemUnits[u];
    // A unit with activation registers takes part only while it is marked as activated; a unit
    // without them is always searched.
    if (m.ActivateCount != 0 && !m.Activated) continue;
    for (std::int16_t s = 0; s < m.SectionCount && s < kSectionCapacity; ++s) {
      const TMemSection& sec = m.Section[s];
      for (std::int16_t r = 0; r < sec.RegionCount && r < kRegionCapacity; ++r) {
        const TMemRegion& g = sec.Region[r];
        // The 64-bit base keeps base + Length from overflowing near the top of the 32-bit range.
        // The range is half open: start 0x1000 with length 0x100 covers 0x1000 to 0x10FF, and
        // length 0 covers nothing.
        const std::int64_t base = g.Mapped ? g.MapAddress : g.StartAddress;
        if (base <= address && address < base + g.Length) {
          unit = u;
          section = s;
          region = r;
        }
      }
    }
  }
}

std::int16_t FindMemUnit(const std::string& name) {
  const std::string wanted = UpperAscii(name);
  for (std::int16_t u = 0; u < MemUnitCount && u < kMemUnitCapacity; ++u)
    if (UpperAscii(MemUnits[u].Name) == wanted) return u;
  return -1;
}

bool HasFeature(std::int16_t unit, const std::string& feature) {
  // The -1 of a failed lookup can be passed in directly and gives false.
  if (unit < 0 || unit >= kMemUnitCapacity) return false;
  const TMemUnit& m = MemUnits[unit];
  for (int f = 0; f < m.FeatureCount && f < kFeatureCapacity; ++f)
    if (m.Feature[f] == feature) return true;
  return false;
}

}  // namespace settings
