// Controller type list and instruction table.
#include "settings/ctypes.h"

#include <vector>

#include "memory/text_helpers.h"
#include "platform/files.h"
#include "settings/file_lines.h"

namespace settings {

std::array<TControllerType, kCTypeCapacity> CTypes;
std::int16_t CTypeCount = 0;
std::array<TOpcode, kOpcodeCapacity> Opcodes;

namespace {

// A relative definition file name is taken inside the program folder.
std::string FullDefinitionPath(const std::string& path) {
  if (platform::IsAbsoluteName(path)) return path;
  return platform::ProgramFolder() + "\\" + path;
}

// A decimal number with nothing but blanks around it.
std::optional<std::int32_t> PlainDecimal(const std::string& text, std::int32_t limit) {
  std::string t = TrimBlanks(text);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return LeadingDecimal(t, limit);
}

std::vector<std::string> SplitAtCommas(const std::string& line) {
  std::vector<std::string> pieces;
  std::size_t pos = 0;
  for (;;) {
    std::size_t comma = line.find(',', pos);
    pieces.push_back(line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return pieces;
}

// One instruction line: opcode, mnemonic, length, then 2 to 9 field widths.
// A line beyond what the disassembler can decode (an opcode above FF, more
// than 8 bytes, more than 7 fields of one width, fields past bit 64) is
// skipped whole.
void ReadOpcodeLine(const std::string& line) {
  std::vector<std::string> p = SplitAtCommas(line);
  if (p.size() < 5 || p.size() > 12) return;
  std::int32_t opcode = memory::HexVal(p[0]);
  if (p[0].empty() || opcode < 0 || opcode > 0xFF) return;
  auto length = PlainDecimal(p[2], 0x7FFF);
  if (!length || *length > 8) return;
  TOpcode entry;
  entry.Mnemonic = p[1];
  entry.Length = static_cast<std::int16_t>(*length);
  for (std::size_t i = 3; i < p.size(); ++i) {
    auto width = PlainDecimal(p[i], 0x7FFF);
    if (!width) return;
    entry.FieldWidth[entry.FieldCount++] = static_cast<std::int16_t>(*width);
  }
  // Only fields of 2, 4, 8 and 16 bits take bit positions (0 to 64) and a
  // list entry (7 per width).
  int end = 0;
  std::array<int, 17> perWidth{};
  for (int i = 0; i < entry.FieldCount; ++i) {
    const int w = entry.FieldWidth[i];
    if (w != 2 && w != 4 && w != 8 && w != 16) continue;
    end += w;
    if (end > 65 || ++perWidth[w] > 7) return;
  }
  Opcodes[opcode] = entry;
}

}  // namespace

void LoadCTypes(const std::string& fileName) {
  CTypeCount = 0;
  std::vector<std::string> lines;
  if (!ReadLinesOrReport(fileName, lines)) return;
  // Lines of a type that could not be started (no "]", table full) are dropped
  // with it rather than given to the type before.
  bool current = false;
  for (const std::string& raw : lines) {
    std::string line = UpperAscii(memory::RemoveBlanks(raw));
    if (line.starts_with("[")) {
      std::size_t close = line.find(']');
      current = close != std::string::npos && CTypeCount < kCTypeCapacity;
      if (!current) continue;
      CTypes[CTypeCount] = TControllerType{};
      CTypes[CTypeCount].Name = line.substr(1, close - 1);
      ++CTypeCount;
    } else if (current && line.starts_with("REGDEF=")) {
      CTypes[CTypeCount - 1].SfrFile = FullDefinitionPath(line.substr(7));
    } else if (current && line.starts_with("MEMDEF=")) {
      CTypes[CTypeCount - 1].MemFile = FullDefinitionPath(line.substr(7));
    }
  }
}

std::int16_t FindCType(const std::string& name) {
  const std::string wanted = UpperAscii(name);
  for (std::int16_t i = 0; i < CTypeCount; ++i)
    if (UpperAscii(CTypes[i].Name) == wanted) return i;
  return -1;
}

void LoadOpcodes() {
  const std::string fileName = platform::ProgramFolder() + "\\CMDDEF\\command.cmd";
  std::vector<std::string> lines;
  if (!ReadLinesOrReport(fileName, lines)) return;
  for (const std::string& line : lines)
    if (!line.empty()) ReadOpcodeLine(line);
}

}  // namespace settings
