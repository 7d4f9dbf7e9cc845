// Puts the printed listing's lines on a printer.
#include "ui/print_output_gui.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "platform/latin1.h"

namespace ui {

QFont PrintFont(bool bold) {
  QFont font(kPrintFontName, kPrintFontSize);
  // Where "Courier New" is not installed, another fixed-pitch font keeps the
  // columns of the dump under their header.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setBold(bold);
  return font;
}

QString PrintLines(const std::vector<PrintLine>& lines, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return "cannot be opened";
  const QFont normal = PrintFont(false);
  const QFont bold = PrintFont(true);
  const QFontMetrics metrics(normal, &printer);
  const int lineHeight = metrics.lineSpacing();
  const int pageHeight = painter.viewport().height();
  int y = 0;
  for (const PrintLine& line : lines) {
    if (y > 0 && y + lineHeight > pageHeight) {
      if (!printer.newPage()) {
        painter.end();
        return "stopped taking pages";
      }
      y = 0;
    }
    painter.setFont(line.bold ? bold : normal);
    painter.drawText(0, y + metrics.ascent(), platform::Latin1(line.text));
    y += lineHeight;
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) return "did not take the document";
  return {};
}

}  // namespace ui
