// SFR table and SFR definition files.
#include "settings/sfr_table.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "frontend/host.h"
#include "memory/text_helpers.h"
#include "settings/file_lines.h"

namespace settings {

std::array<TSfr, kSfrCapacity> SfrTable;
std::int16_t SfrCount = 0;

namespace {

// True when the first word of text runs to its end.
bool WordEndsText(const std::string& text) {
  return memory::TokenEnd(text, false) > static_cast<std::int32_t>(text.size());
}

// What follows the first word of text and the blanks after it.
std::string AfterFirstWord(const std::string& text) {
  std::int32_t p = memory::TokenEnd(text, true);
  return p >= static_cast<std::int32_t>(text.size()) ? std::string() : text.substr(p);
}

// The text after a keyword at pos, without the rest of the word the keyword
// stands in and the blanks after it.
std::string AfterKeyword(const std::string& line, std::size_t pos, std::size_t len) {
  return AfterFirstWord(line.substr(pos + len));
}

void AddEntry(const std::string& name, std::int32_t address, std::int16_t regNum, std::int16_t isEsfr) {
  TSfr& e = SfrTable[SfrCount];
  e = TSfr{};
  e.Name = name;
  e.Address = address;
  e.RegNum = regNum;
  e.IsESFR = isEsfr;
  e.Shown = 0;
  ++SfrCount;
}

// An SFR line ("SFR" or "ESFR" as its first word): address word, then the name
// followed by one separator character. Returns the text from the name word on.
std::string ReadSfrLine(const std::string& line) {
  std::string rest = AfterFirstWord(line);
  std::string addressWord = FirstWord(rest);
  rest = AfterFirstWord(rest);
  std::string nameWord = FirstWord(rest);
  if (addressWord.size() < 3 || nameWord.empty()) return rest;
  std::string name = nameWord;
  if (!WordEndsText(rest) || name.back() == ';') name.pop_back();
  if (name.empty() || SfrCount >= kSfrCapacity) return rest;
  std::int32_t address = memory::HexVal(addressWord.substr(2));
  std::int16_t regNum = address < 0 ? 0 : static_cast<std::int16_t>((address / 2) & 0xFF);
  AddEntry(name, address, regNum, address < 0xFE00 ? -1 : 0);
  return rest;
}

// The register of a bit line ("NAME.bit ..."): its table index, or none.
std::optional<std::int16_t> BitRegister(const std::string& text, std::string& afterDot) {
  std::size_t dot = text.find('.');
  if (dot == std::string::npos) return std::nullopt;
  std::int16_t idx = FindSfr(text.substr(0, dot));
  if (idx < 0) return std::nullopt;
  afterDot = text.substr(dot + 1);
  return idx;
}

// "BFLD NAME.high-low FIELD". Returns the text from the field name on.
std::string ReadBfldLine(const std::string& line, std::size_t pos) {
  std::string t = AfterKeyword(line, pos, 4);
  std::string afterDot;
  auto idx = BitRegister(t, afterDot);
  if (!idx) return line;
  std::size_t dash = afterDot.find('-');
  if (dash == std::string::npos) return line;
  auto high = LeadingDecimal(afterDot.substr(0, dash), 15);
  std::string lowText = afterDot.substr(dash + 1);
  auto low = LeadingDecimal(FirstWord(lowText), 15);
  if (!high || !low || *low > *high) return line;
  std::string field = AfterFirstWord(lowText);
  TSfr& e = SfrTable[*idx];
  e.BitWidth[*low] = static_cast<std::uint8_t>(*high - *low + 1);
  e.BitName[*low] = FirstWord(field);
  return field;
}

// "BITFLD NAME.bit FIELD[,width]" and "BIT NAME.bit FIELD[,comment]".
void ReadBitLine(const std::string& line, std::size_t pos, std::size_t len, bool withWidth) {
  std::string t = AfterKeyword(line, pos, len);
  std::string afterDot;
  auto idx = BitRegister(t, afterDot);
  if (!idx) return;
  auto bit = LeadingDecimal(FirstWord(afterDot), 15);
  if (!bit) return;
  std::string rest = AfterFirstWord(afterDot);
  std::size_t comma = rest.find(',');
  std::int32_t width = 1;
  if (withWidth && comma != std::string::npos) {
    auto w = LeadingDecimal(rest.substr(comma + 1), 255);
    if (!w) return;
    width = *w;
  }
  TSfr& e = SfrTable[*idx];
  e.BitName[*bit] = TrimBlanks(rest.substr(0, comma));
  e.BitWidth[*bit] = static_cast<std::uint8_t>(width);
}

void ReadLine(const std::string& raw) {
  std::string line = TrimBlanks(UpperAscii(raw));
  std::string first = FirstWord(line);
  if (first == "SFR" || first == "ESFR") line = ReadSfrLine(line);
  if (std::size_t p = line.find("BFLD"); p != std::string::npos) line = ReadBfldLine(line, p);
  if (std::size_t p = line.find("BITFLD"); p != std::string::npos) {
    ReadBitLine(line, p, 6, true);
  } else if (std::size_t q = line.find("BIT"); q != std::string::npos && line.find('.') != std::string::npos) {
    ReadBitLine(line, q, 3, false);
  }
}

}  // namespace

void LoadSfrFile(const std::string& fileName) {
  SfrCount = 0;
  std::vector<std::string> lines;
  if (!ReadLinesOrReport(fileName, lines)) {
    // The picker must not keep indexes into the old table.
    frontend::host().RefillSfrPicker();
    return;
  }
  for (const std::string& line : lines) ReadLine(line);
  if (FindSfr("ZEROS") == -1 && SfrCount < kSfrCapacity) AddEntry("ZEROS", 0xFF1C, 0x8E, 0);
  if (FindSfr("ONES") == -1 && SfrCount < kSfrCapacity) AddEntry("ONES", 0xFF1E, 0x8F, 0);
  std::stable_sort(SfrTable.begin(), SfrTable.begin() + SfrCount,
                   [](const TSfr& a, const TSfr& b) { return a.Name < b.Name; });
  frontend::host().RefillSfrPicker();
}

std::int16_t FindSfr(const std::string& name) {
  const std::string wanted = UpperAscii(name);
  for (std::int16_t i = 0; i < SfrCount; ++i)
    if (UpperAscii(SfrTable[i].Name) == wanted) return i;
  return -1;
}

std::int32_t GetSfrAddress(const std::string& name) {
  std::int16_t i = FindSfr(name);
  return i < 0 ? -1 : SfrTable[i].Address;
}

std::int16_t FindSfrByReg(std::int32_t regNum, std::int16_t isEsfr) {
  for (std::int16_t i = 0; i < SfrCount; ++i)
    if (SfrTable[i].RegNum == regNum && (SfrTable[i].IsESFR != 0) == (isEsfr != 0)) return i;
  return -1;
}

std::int16_t FindSfrByAddress(std::int32_t address) {
  for (std::int16_t i = 0; i < SfrCount; ++i)
    if (SfrTable[i].Address == address) return i;
  return -1;
}

}  // namespace settings
