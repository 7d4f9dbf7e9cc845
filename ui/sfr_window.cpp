// The SFR window's lines: adding, removing and checking them against the SFR
// table.
#include "ui/sfr_window.h"

#include <algorithm>

#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "settings/file_lines.h"
#include "settings/sfr_table.h"
#include "ui/host.h"

namespace ui {
namespace {

// Keeps the SFR window's text lines in one list, beside the Shown flag of each table entry. Adding
// formats a line from the table and the memory image; removing finds it again by the name at its
// start. The functions here request a redraw only when the list really changed.
std::vector<std::string> g_lines;

bool ValidIndex(std::int32_t index) { return index >= 0 && index < settings::SfrCount; }

}  // namespace

// Hands out the list itself, so a caller's change to it redraws nothing and leaves Shown as it
// was.
std::vector<std::string>& SfrLines() { return g_lines; }

std::string SfrLine(std::int16_t index) {
  if (!ValidIndex(index)) return {};
  const settings::TSfr& sfr = settings::SfrTable[index];
  std::string line = sfr.Name;
  // Pads a short name to 11 columns so that the addresses line up; a longer one is not cut.
  if (line.size() < 11) line.resize(11, ' ');
  line += memory::HexStr(sfr.Address, 6) + "  ";
  // Most significant byte first: the word is little-endian in the image.
  line += memory::HexStr(memory::GetMemByte(sfr.Address + 1), 2);
  line += memory::HexStr(memory::GetMemByte(sfr.Address), 2);
  return line;
}

std::string SfrLineName(const std::string& line) { return settings::FirstWord(line); }

void AddSfr(std::int16_t index) {
  if (!ValidIndex(index)) return;
  settings::TSfr& sfr = settings::SfrTable[index];
  if (!sfr.Shown) {
    // The value becomes fixed text here, so a target read has to come first, as in PickSfr.
    g_lines.push_back(SfrLine(index));
    host().RefreshSfrWindow();
  }
  sfr.Shown = -1;
}

void RemoveSfr(std::int32_t index) {
  if (!ValidIndex(index)) return;
  settings::TSfr& sfr = settings::SfrTable[index];
  const std::string name = settings::UpperAscii(sfr.Name);
  auto it = std::find_if(g_lines.begin(), g_lines.end(), [&](const std::string& line) {
    return settings::UpperAscii(SfrLineName(line)) == name;
  });
  if (it != g_lines.end()) {
    g_lines.erase(it);
    host().RefreshSfrWindow();
  }
  // Cleared even when no line matched, so that AddSfr can add the register again.
  sfr.Shown = 0;
}

void ClearSfrLines() {
  if (g_lines.empty()) return;
  g_lines.clear();
  host().RefreshSfrWindow();
}

void RemoveUnknownSfrLines() {
  auto end = std::remove_if(g_lines.begin(), g_lines.end(),
                            [](const std::string& line) { return settings::FindSfr(SfrLineName(line)) < 0; });
  if (end == g_lines.end()) return;
  g_lines.erase(end, g_lines.end());
  host().RefreshSfrWindow();
}

}  // namespace ui
