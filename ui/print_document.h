// The printed listing of the selections: its lines in the three styles
// (hexadecimal dump, text, assembler code), built from the memory image. The
// print dialog hands them to the printer in a fixed-pitch font.
#pragma once

#include <string>
#include <vector>

namespace ui {

enum class PrintStyle { None, Hex, Text, Assembler };

struct PrintLine {
  std::string text;  // bytes (Latin-1)
  bool bold = false;
};

// Font of the whole document.
inline constexpr const char* kPrintFontName = "Courier New";
inline constexpr int kPrintFontSize = 12;

// The column header of the hexadecimal style (printed in bold).
extern const char* const kHexHeader;
// The line that closes every selection.
extern const char* const kSelectionRule;

// The document: one empty line, then per selection (in list order) an empty
// line, the header in the hexadecimal style, the selection's lines, and an
// empty line, the rule and an empty line. With no style chosen the
// hexadecimal style is used.
std::vector<PrintLine> PrintDocument(PrintStyle style);

}  // namespace ui
