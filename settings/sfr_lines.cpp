// The SFR window's lines: adding, removing and checking them against the SFR
// table.
#include "settings/sfr_lines.h"

#include <algorithm>

#include "frontend/host.h"
#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "settings/file_lines.h"
#include "settings/sfr_table.h"

namespace settings {
namespace {

// Keeps the ordered list behind the SFR window and tells the frontend to redraw when lines are
// added or removed. AddSfr and RemoveSfr keep the Shown flag of the table entry in step with the
// list, while clearing and purging leave the flags alone. Lines point into the SFR table by index
// and name, so after a table reload they must be resolved again through SfrLineIndex.
std::vector<SfrWindowLine> g_lines;

bool ValidIndex(std::int32_t index) { return index >= 0 && index < SfrCount; }

}  // namespace

std::vector<SfrWindowLine>& SfrWindowLines() { return g_lines; }

std::vector<std::string> SfrLines() {
  std::vector<std::string> out;
  out.reserve(g_lines.size());
  for (const SfrWindowLine& l : g_lines) out.push_back(l.text);
  return out;
}

std::int16_t SfrLineIndex(const SfrWindowLine& line) {
  if (ValidIndex(line.index) && UpperAscii(SfrTable[line.index].Name) == UpperAscii(line.name)) return line.index;
  return FindSfr(line.name);
}

std::string SfrLine(std::int16_t index) {
  if (!ValidIndex(index)) return {};
  const TSfr& sfr = SfrTable[index];
  std::string line = sfr.Name;
  if (line.size() < 11) line.resize(11, ' ');
  line += memory::HexStr(sfr.Address, 6) + "  ";
  // Most significant byte first: the word is little-endian in the image.
  line += memory::HexStr(memory::GetMemByte(sfr.Address + 1), 2);
  // With address 1020 and the bytes 34, 12 from there on, the line ends in "001020  1234".
  line += memory::HexStr(memory::GetMemByte(sfr.Address), 2);
  return line;
}

std::string SfrLineName(const std::string& line) { return FirstWord(line); }

void AddSfr(std::int16_t index) {
  if (!ValidIndex(index)) return;
  TSfr& sfr = SfrTable[index];
  if (!sfr.Shown) {
    // The text is a snapshot of the memory image at this moment; it does not follow later changes
    // by itself.
    g_lines.push_back({SfrLine(index), sfr.Name, index});
    frontend::host().RefreshSfrWindow();
  }
  sfr.Shown = -1;
}

void RemoveSfr(std::int32_t index) {
  if (!ValidIndex(index)) return;
  // Compared through SfrLineIndex, not the stored index, so that a line made before a table reload
  // is still found.
  auto it = std::find_if(g_lines.begin(), g_lines.end(),
                         [&](const SfrWindowLine& line) { return SfrLineIndex(line) == index; });
  if (it != g_lines.end()) {
    g_lines.erase(it);
    frontend::host().RefreshSfrWindow();
  }
  SfrTable[index].Shown = 0;
}

void ClearSfrLines() {
  if (g_lines.empty()) return;
  g_lines.clear();
  frontend::host().RefreshSfrWindow();
}

void RemoveUnknownSfrLines() {
  const std::size_t before = g_lines.size();
  auto end = std::remove_if(g_lines.begin(), g_lines.end(), [](SfrWindowLine& line) {
    line.index = SfrLineIndex(line);
    return line.index < 0;
  });
  g_lines.erase(end, g_lines.end());
  // New indexes alone change no text, so a redraw is needed only when lines went.
  if (g_lines.size() != before) frontend::host().RefreshSfrWindow();
}

}  // namespace settings
