// Puts the printed listing's lines on a printer (or a PDF file), one text line
// each in the listing's fixed-pitch font, with page breaks as they fall.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "ui/print_document.h"

class QPrinter;

namespace ui {

// Empty when the document went out; otherwise what went wrong, for the user.
QString PrintLines(const std::vector<PrintLine>& lines, QPrinter& printer);

// The font the listing is printed in: "Courier New", or the machine's
// fixed-pitch font that stands in for it.
QFont PrintFont(bool bold);

}  // namespace ui
