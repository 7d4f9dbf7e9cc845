// Memory unit keys: reading them into MemUnits and writing them back.
#include "settings/mem_keys.h"

#include <optional>

#include "memory/text_helpers.h"
#include "settings/file_lines.h"
#include "settings/mem_units.h"

namespace settings {
namespace {

// A key word with an optional "(index)": "LENGTH(3)" gives LENGTH and 3,
// "BLANK" gives BLANK and 0. False for a malformed index.
bool SplitIndexed(const std::string& key, std::string& word, int& index) {
  // For "LENGTH(3)" open is 6 and close is 8, so the word is the first 6 characters and the number
  // is "3".
  std::size_t open = key.find('(');
  index = 0;
  if (open == std::string::npos) {
    word = key;
    return true;
  }
  std::size_t close = key.find(')', open);
  // The bracket must end the key, so "BIT(2)X" is refused.
  if (close == std::string::npos || close + 1 != key.size()) return false;
  word = key.substr(0, open);
  std::string number = key.substr(open + 1, close - open - 1);
  // LeadingDecimal alone would accept blanks before the digits and ignore text after them. This
  // test also rules out a sign, so an index is never negative; callers still compare it with their
  // table size.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  auto v = LeadingDecimal(number, 9999);
  if (!v) return false;
  index = *v;
  return true;
}

// The value of a "=0x" key: the hexadecimal text after its first "X"; -1 when
// there is none or it is invalid.
std::int32_t HexAfterX(const std::string& value, bool trim) {
  // Looks for a capital X only, so the value must already be in upper case. "0X1F" gives the
  // digits "1F" and the result 31.
  std::size_t x = value.find('X');
  if (x == std::string::npos) return -1;
  std::string digits = value.substr(x + 1);
  return memory::HexVal(trim ? TrimBlanks(digits) : digits);
}

// "DRIVER.FEATURES=": the comma-separated list replaces the unit's features;
// a list longer than the table leaves them as they were.
void ReadFeatures(TMemUnit& u, const std::string& value, bool trim) {
  // Collected in a local array first, so that giving up on a long list leaves the unit untouched.
  std::array<std::string, kFeatureCapacity> features;
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    std::size_t comma = value.find(',', pos);
    if (count >= kFeatureCapacity) return;
    std::string piece = value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    // Empty pieces count as well: "A,,B" gives three features, and an empty value gives one empty
    // feature.
    features[count++] = trim ? TrimBlanks(piece) : piece;
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  u.Feature = features;
  u.FeatureCount = static_cast<std::int16_t>(count);
}

// "STATUS(n).BIT(m)=name" or "=name,width".
void ReadStatusBit(TMemUnit& u, const std::string& key, const std::string& value, bool trim) {
  // "STATUS(2).BIT(5)" is cut at the dot into word 2 and bit 5. The caller has already matched the
  // STATUS part, so only BIT is compared here.
  std::size_t dot = key.find('.');
  std::string word, bitWord;
  int n = 0, m = 0;
  if (dot == std::string::npos || !SplitIndexed(key.substr(0, dot), word, n) ||
      !SplitIndexed(key.substr(dot + 1), bitWord, m) || bitWord != "BIT")
    return;
  if (n >= kStatusWordCapacity || m > 15) return;
  std::size_t comma = value.find(',');
  std::int32_t width = 1;
  if (comma != std::string::npos) {
    // The limit keeps the width within 16 bits for the cast below.
    auto w = LeadingDecimal(value.substr(comma + 1), 0x7FFF);
    if (!w) return;
    width = *w;
  }
  TStatusBit& b = u.StatusWord[n].Bit[m];
  b.Name = value.substr(0, comma);
  if (trim) b.Name = TrimBlanks(b.Name);
  b.Width = static_cast<std::int16_t>(width);
  // The count follows the highest index seen, not the number of keys: STATUS(3) alone makes it 4.
  if (u.StatusWordCount < n + 1) u.StatusWordCount = static_cast<std::int16_t>(n + 1);
}

std::string D0(std::int32_t v) { return std::to_string(v); }
std::string Index(const char* word, int i) { return std::string(word) + "(" + D0(i) + ")"; }

}  // namespace

// Opens the next table slot for the KeyLine calls that follow. When the table is full, current_
// turns false and KeyLine drops the keys, which would otherwise overwrite the last unit.
void MemUnitReader::StartUnit(const std::string& name) {
  if (last_ + 1 >= kMemUnitCapacity) {
    current_ = false;
    return;
  }
  ++last_;
  current_ = true;
  TMemUnit& u = MemUnits[last_];
  // The slot may still hold a unit from an earlier load.
  ResetMemUnit(u);
  u.Name = name;
}

// Sorts one key into the unit opened last. Plain keys are matched first, then STATUS, and what
// remains is taken apart as an indexed key. In a preference file (pref_) values are trimmed, and
// the bare words ACTIVATED and MAPPED count; elsewhere those two are ignored.
void MemUnitReader::KeyLine(const std::string& key, const std::string& value, bool hasEquals) {
  if (!current_) return;
  TMemUnit& u = MemUnits[last_];
  const bool trim = pref_;
  if (hasEquals && key == "TYPE") {
    u.UnitType = value;
    return;
  }
  if (!hasEquals && pref_ && key == "ACTIVATED") {
    u.Activated = -1;
    return;
  }
  if (hasEquals && key == "BLANK") {
    std::int32_t v = HexAfterX(value, trim);
    // A missing or invalid number arrives as -1 and fails the range test, so the reset value
    // stays.
    if (v >= 0 && v <= 0xFF) u.Blank = static_cast<std::uint8_t>(v);
    return;
  }
  if (hasEquals && key == "BURSTSIZE") {
    // A burst of no byte or of a negative count cannot be programmed.
    std::int32_t v = HexAfterX(value, trim);
    if (v >= 1 && v <= 0x7FFF) u.Burstsize = static_cast<std::int16_t>(v);
    return;
  }
  if (hasEquals && key == "DRIVER.PATH") {
    u.DriverPath = value;
    return;
  }
  if (hasEquals && key == "DRIVER.BUFFERADDRESS") {
    // This key has no "0x", which matches how WriteMemUnits writes it.
    u.DriverBufferAddress = memory::HexVal(trim ? TrimBlanks(value) : value);
    return;
  }
  if (hasEquals && key == "DRIVER.FEATURES") {
    ReadFeatures(u, value, trim);
    return;
  }
  // Must come before the general split below, which refuses a key with text after its first
  // closing bracket.
  if (key.starts_with("STATUS(")) {
    if (hasEquals) ReadStatusBit(u, key, value, trim);
    return;
  }
  // Activation registers and region keys carry an index.
  std::string rest = key;
  int s = 0;
  bool inSection = false;
  // "SECTION(1).LENGTH(2)" leaves s at 1 and "LENGTH(2)" in rest. Without the prefix s stays 0, so
  // a plain "LENGTH(2)" belongs to section 0.
  if (rest.starts_with("SECTION(")) {
    std::size_t dot = rest.find('.');
    std::string word;
    if (dot == std::string::npos || !SplitIndexed(rest.substr(0, dot), word, s) || word != "SECTION") return;
    rest = rest.substr(dot + 1);
    inSection = true;
  }
  std::string word;
  int i = 0;
  if (!SplitIndexed(rest, word, i)) return;
  if (!inSection && (word == "ACTIVATEREGISTER" || word == "ACTIVATEMASK")) {
    if (!hasEquals || i >= kActivateCapacity) return;
    if (word == "ACTIVATEREGISTER") {
      u.ActivateRegister[i] = value;
    } else {
      u.ActivateMask[i] = HexAfterX(value, trim);
    }
    if (u.ActivateCount < i + 1) u.ActivateCount = static_cast<std::int16_t>(i + 1);
    return;
  }
  // RegionKey indexes its arrays without a check of its own and relies on this one.
  if (s >= kSectionCapacity || i >= kRegionCapacity) return;
  // MAPPED is a bare word, while every other region key needs a value.
  if (word == "MAPPED") {
    if (hasEquals || !pref_) return;
  } else if (!hasEquals) {
    return;
  }
  RegionKey(word, s, i, value);
}

void MemUnitReader::RegionKey(const std::string& word, int s, int r, const std::string& value) {
  TMemUnit& u = MemUnits[last_];
  TMemRegion& g = u.Section[s].Region[r];
  const bool trim = pref_;
  if (word == "STARTADDRESS") {
    g.StartAddress = HexAfterX(value, trim);
  } else if (word == "LENGTH") {
    g.Length = HexAfterX(value, trim);
  } else if (word == "MAPPED") {
    // Does not make the region mappable. Only the address, mask and register keys do that, and
    // WriteMemUnits leaves MAPPED out of a region without them.
    g.Mapped = -1;
  } else if (word == "MAPADDRESS") {
    g.MapAddress = HexAfterX(value, trim);
    g.Mappable = -1;
  } else if (word == "MAPMASK") {
    g.MapMask = HexAfterX(value, trim);
    g.Mappable = -1;
  } else if (word == "MAPREGISTER") {
    g.MapRegister = value;
    g.Mappable = -1;
  } else {
    // Leaves before the counts are raised, so an unknown key adds no section or region.
    return;
  }
  if (u.SectionCount < s + 1) u.SectionCount = static_cast<std::int16_t>(s + 1);
  if (u.Section[s].RegionCount < r + 1) u.Section[s].RegionCount = static_cast<std::int16_t>(r + 1);
}

// Builds the text in the key forms that KeyLine reads in a preference file. NAME leads each unit,
// since the keys after it belong to the unit opened last.
std::string WriteMemUnits() {
  const std::string crlf = memory::CrLf();
  std::string out;
  auto line = [&](const std::string& text) { out += text + crlf; };
  for (int k = 0; k < MemUnitCount && k < kMemUnitCapacity; ++k) {
    const TMemUnit& u = MemUnits[k];
    line("NAME=" + u.Name);
    line("TYPE=" + u.UnitType);
    line("BLANK=0x" + memory::HexStr(u.Blank, 2));
    line("BURSTSIZE=0x" + memory::HexStr(u.Burstsize, 4));
    if (u.Activated) line("ACTIVATED");
    for (int a = 0; a < u.ActivateCount && a < kActivateCapacity; ++a) {
      line(Index("ACTIVATEREGISTER", a) + "=" + u.ActivateRegister[a]);
      line(Index("ACTIVATEMASK", a) + "=0x" + memory::HexStr(u.ActivateMask[a], 4));
    }
    for (int s = 0; s < u.SectionCount && s < kSectionCapacity; ++s) {
      const TMemSection& sec = u.Section[s];
      const std::string prefix = Index("SECTION", s) + ".";
      for (int r = 0; r < sec.RegionCount && r < kRegionCapacity; ++r) {
        const TMemRegion& g = sec.Region[r];
        line(prefix + Index("STARTADDRESS", r) + "=0x" + memory::HexStr(g.StartAddress, 6));
        line(prefix + Index("LENGTH", r) + "=0x" + memory::HexStr(g.Length, 6));
        // Reading any of the three map values back sets Mappable again, so the flag needs no key
        // of its own.
        if (g.Mappable) {
          if (g.Mapped) line(prefix + Index("MAPPED", r));
          line(prefix + Index("MAPADDRESS", r) + "=0x" + memory::HexStr(g.MapAddress, 6));
          line(prefix + Index("MAPREGISTER", r) + "=" + g.MapRegister);
          line(prefix + Index("MAPMASK", r) + "=0x" + memory::HexStr(g.MapMask, 4));
        }
      }
    }
    // The buffer address is written only together with a driver path.
    if (!u.DriverPath.empty()) {
      line("DRIVER.PATH=" + u.DriverPath);
      line("DRIVER.BUFFERADDRESS=" + memory::HexStr(u.DriverBufferAddress, 6));
    }
    if (u.FeatureCount > 0) {
      std::string features;
      for (int f = 0; f < u.FeatureCount && f < kFeatureCapacity; ++f) features += (f ? "," : "") + u.Feature[f];
      line("DRIVER.FEATURES=" + features);
    }
    for (int n = 0; n < u.StatusWordCount && n < kStatusWordCapacity; ++n) {
      for (int m = 0; m < 16; ++m) {
        const TStatusBit& b = u.StatusWord[n].Bit[m];
        // Skipped bits leave no gap to fill, because each line carries its own bit number.
        if (b.Width <= 0) continue;
        std::string text = Index("STATUS", n) + "." + Index("BIT", m) + "=" + b.Name;
        // A width of 1 is what ReadStatusBit assumes without a comma, so it is left out.
        if (b.Width > 1) text += "," + D0(b.Width);
        line(text);
      }
    }
    line("");
  }
  // One more empty line ends the list, so even an empty table gives a single CR LF.
  line("");
  return out;
}

}  // namespace settings
