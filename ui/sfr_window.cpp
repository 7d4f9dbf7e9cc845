// The SFR window's lines.
#include "ui/sfr_window.h"

namespace ui {
namespace {
std::vector<std::string> g_lines;
}

std::vector<std::string>& SfrLines() { return g_lines; }
std::string SfrLine(std::int16_t) { return {}; }
std::string SfrLineName(const std::string& line) { return line.substr(0, line.find_first_of(" \t")); }
void AddSfr(std::int16_t) {}
void RemoveSfr(std::int32_t) {}
void ClearSfrLines() { g_lines.clear(); }
void RemoveUnknownSfrLines() {}

}  // namespace ui
