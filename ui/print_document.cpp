// The printed listing of the selections.
#include "ui/print_document.h"

#include <cstdint>

#include "debugger/disassembler.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "settings/ctypes.h"

namespace ui {

const char* const kHexHeader = "               00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";
const char* const kSelectionRule = "*******************************************************************";

namespace {

using Lines = std::vector<PrintLine>;

std::string AddressPrefix(std::int32_t a) { return "      " + memory::HexStr(a, 6) + " : "; }

// Up to 16 bytes from a, not past last; each byte in its column.
void HexLines(std::int32_t a, std::int32_t last, Lines& out) {
  while (a <= last) {
    std::string line = AddressPrefix(a);
    int k = 0;
    for (; k < 16 && a + k <= last; ++k) line += memory::HexStr(memory::GetMemByte(a + k), 2) + " ";
    out.push_back({line});
    a += k;
  }
}

// Up to 80 characters a line, without address; control codes as ".".
void TextLines(std::int32_t a, std::int32_t last, Lines& out) {
  while (a <= last) {
    std::string line;
    int k = 0;
    for (; k < 80 && a + k <= last; ++k) {
      const std::uint8_t b = memory::GetMemByte(a + k);
      line += b < 32 ? '.' : static_cast<char>(b);
    }
    out.push_back({line});
    a += k;
  }
}

// One instruction a line from the even address at or below a. An illegal
// instruction ends the selection's listing, and so does an opcode whose
// length would not move on to a later even address (no table line for it, or
// an odd length of one).
void AssemblerLines(std::int32_t a, std::int32_t last, Lines& out) {
  while (a <= last) {
    a &= ~1;
    const std::string text = debugger::Disassemble(a);
    out.push_back({AddressPrefix(a) + text});
    if (text.rfind("Illegal", 0) == 0) return;
    const std::int32_t next = (a + settings::Opcodes[memory::GetMemByte(a)].Length) & ~1;
    if (next <= a) return;
    a = next;
  }
}

}  // namespace

std::vector<PrintLine> PrintDocument(PrintStyle style) {
  if (style == PrintStyle::None) style = PrintStyle::Hex;
  Lines out;
  out.push_back({""});
  for (int i = 0; i < memory::SelCount; ++i) {
    const std::int32_t first = memory::SelStart.Get(i);
    const std::int32_t last = memory::SelEnd.Get(i);
    out.push_back({""});
    if (style == PrintStyle::Hex) out.push_back({kHexHeader, true});
    switch (style) {
      case PrintStyle::Text:
        TextLines(first, last, out);
        break;
      case PrintStyle::Assembler:
        AssemblerLines(first, last, out);
        break;
      default:
        HexLines(first, last, out);
        break;
    }
    out.push_back({""});
    out.push_back({kSelectionRule});
    out.push_back({""});
  }
  return out;
}

}  // namespace ui
