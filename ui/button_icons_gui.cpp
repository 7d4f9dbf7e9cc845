// The picture buttons' icons, drawn on a 32 x 32 grid.
#include "ui/button_icons_gui.h"

#include <QFont>
#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>
#include <map>

namespace {

using Draw = std::function<void(QPainter&)>;

// Paints the button icons in code, without image files. ButtonIcon turns a button's name into a
// drawing function, from the table in Drawings or from UserScript, and runs it on a transparent
// pixmap once per scale. The drawings are built from small shape helpers that work in the same 32
// x 32 units. The helpers leave their pen and brush set in the painter, so a drawing sets its own
// again after calling one, and later shapes cover earlier ones.
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kBlue(40, 90, 170);
const QColor kGreen(30, 140, 60);
const QColor kRed(190, 40, 40);
const QColor kBrown(190, 140, 60);
const QColor kChip(70, 70, 80);

void Pen(QPainter& p, const QColor& c, double w = 2) {
  p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void Page(QPainter& p, QRectF r) {
  Pen(p, kInk, 1.5);
  p.setBrush(kPaper);
  p.drawRect(r);
  // Text lines start 5 below the top edge, 4 apart, and stop short of the bottom: a page from y =
  // 3 to 22 gets them at 8, 12 and 16.
  for (double y = r.top() + 5; y < r.bottom() - 2; y += 4) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// The head reaches 2 units past the end point and starts 6 before it, 5 wide to each side. An
// arrow from (16, 2) to (16, 15) has its tip at y = 17 and its base at y = 9. The two points must
// differ, because the direction is divided by their distance.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
  Pen(p, c, 3);
  p.drawLine(from, to);
  const QPointF d = to - from;
  const double len = std::hypot(d.x(), d.y());
  const QPointF u = d / len, n(-u.y(), u.x());
  p.setBrush(c);
  p.drawPolygon(QPolygonF({to + u * 2, to - u * 6 + n * 5, to - u * 6 - n * 5}));
}

// The pins stand 3 units outside the rectangle above and below, so the caller leaves room for
// them. They are 4 apart: a body from x = 7 to 25 has pins at 10, 14, 18 and 22.
void Chip(QPainter& p, QRectF r) {
  Pen(p, kInk, 1.5);
  for (double x = r.left() + 3; x < r.right() - 1; x += 4) {
    p.drawLine(QPointF(x, r.top() - 3), QPointF(x, r.top()));
    p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 3));
  }
  p.setBrush(kChip);
  p.drawRect(r);
}

void Label(QPainter& p, QRectF r, const QString& text, const QColor& c, int size) {
  QFont f("DejaVu Sans");
  // The size is in grid units, not device pixels, so the text grows with the scale like the
  // shapes.
  f.setPixelSize(size);
  f.setBold(true);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

void Shield(QPainter& p, const QColor& fill) {
  QPainterPath s;
  s.moveTo(16, 3);
  s.lineTo(27, 7);
  s.cubicTo(27, 18, 22, 25, 16, 29);
  s.cubicTo(10, 25, 5, 18, 5, 7);
  s.closeSubpath();
  Pen(p, kInk, 1.5);
  p.setBrush(fill);
  p.drawPath(s);
}

void Padlock(QPainter& p, bool open) {
  Pen(p, kInk, 3);
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse.
  // The open shackle is the same arc moved 4 to the right, with one short leg instead of two that
  // reach the body at y = 15.
  if (open)
    p.drawArc(QRectF(14, 3, 12, 14), 0, 180 * 16);
  else
    p.drawArc(QRectF(10, 3, 12, 14), 0, 180 * 16);
  if (!open) {
    p.drawLine(QPointF(10, 10), QPointF(10, 15));
    p.drawLine(QPointF(22, 10), QPointF(22, 15));
  } else {
    p.drawLine(QPointF(26, 10), QPointF(26, 13));
  }
  Pen(p, kInk, 1.5);
  p.setBrush(kBrown);
  p.drawRoundedRect(QRectF(6, 15, 20, 14), 2, 2);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(16, 21), 2, 2);
}

void Plug(QPainter& p) {
  Pen(p, kInk, 2);
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(9, 10, 12, 12), 2, 2);
  Pen(p, kInk, 2.5);
  p.drawLine(QPointF(21, 13), QPointF(27, 13));
  p.drawLine(QPointF(21, 19), QPointF(27, 19));
  Pen(p, kInk, 2);
  p.drawLine(QPointF(9, 16), QPointF(3, 16));
}

// Built on the first call and not changed afterwards. The keys are the buttons' object names; a
// new button needs its entry here, or ButtonIcon returns an empty icon for it.
const std::map<QString, Draw>& Drawings() {
  static const std::map<QString, Draw> d = {
      {"BLoad",
       [](QPainter& p) {  // an open folder
         Pen(p, kInk, 1.5);
         p.setBrush(kBrown);
         p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {14, 11}, {27, 11}, {27, 26}, {3, 26}}));
         p.setBrush(QColor(230, 190, 100));
         p.drawPolygon(QPolygonF({{7, 15}, {30, 15}, {26, 26}, {3, 26}}));
       }},
      {"BSaveAs",
       [](QPainter& p) {  // a disk
         Pen(p, kInk, 1.5);
         p.setBrush(kBlue);
         p.drawRect(QRectF(4, 4, 24, 24));
         p.setBrush(kPaper);
         p.drawRect(QRectF(8, 4, 16, 9));
         p.setBrush(QColor(200, 200, 200));
         p.drawRect(QRectF(9, 18, 14, 10));
       }},
      {"BCopy",
       [](QPainter& p) {  // two pages
         Page(p, QRectF(4, 3, 15, 19));
         Page(p, QRectF(12, 10, 15, 19));
       }},
      {"BCut",
       [](QPainter& p) {  // scissors
         Pen(p, kInk, 2);
         p.drawLine(QPointF(10, 4), QPointF(20, 21));
         p.drawLine(QPointF(22, 4), QPointF(12, 21));
         p.setBrush(Qt::NoBrush);
         Pen(p, kRed, 2.5);
         p.drawEllipse(QPointF(10, 24), 4, 4);
         p.drawEllipse(QPointF(22, 24), 4, 4);
       }},
      {"BPaste",
       [](QPainter& p) {  // a clipboard
         Pen(p, kInk, 1.5);
         p.setBrush(kBrown);
         p.drawRoundedRect(QRectF(5, 5, 22, 25), 2, 2);
         Page(p, QRectF(9, 9, 14, 18));
         p.setBrush(QColor(150, 150, 150));
         p.drawRect(QRectF(11, 3, 10, 5));
       }},
      {"BConfigure",
       [](QPainter& p) {  // a gear
         // With the origin in the middle, eight teeth turned by 45 degrees each make the full
         // circle. The disc of radius 9.5 then covers their inner ends, which lie at 8.
         p.translate(16, 16);
         Pen(p, kInk, 1.5);
         p.setBrush(QColor(120, 120, 130));
         for (int i = 0; i < 8; ++i) {
           p.drawRect(QRectF(-2.5, -14, 5, 6));
           p.rotate(45);
         }
         p.drawEllipse(QPointF(0, 0), 9.5, 9.5);
         p.setBrush(kPaper);
         p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
       }},
      {"BConnect",
       [](QPainter& p) {
         Plug(p);
         p.setBrush(kGreen);
         Pen(p, kGreen, 1);
         p.drawEllipse(QPointF(26, 26), 4, 4);
       }},
      {"BUnconnect",
       [](QPainter& p) {
         Plug(p);
         Pen(p, kRed, 3);
         p.drawLine(QPointF(22, 22), QPointF(30, 30));
         p.drawLine(QPointF(30, 22), QPointF(22, 30));
       }},
      {"BReconnect",
       [](QPainter& p) {  // a turning arrow
         Pen(p, kGreen, 3);
         p.setBrush(Qt::NoBrush);
         // The arc runs counterclockwise from 60 to 340 degrees and leaves a gap of 80 on the
         // right. The arrowhead sits on its starting end, near (21.5, 6.5).
         p.drawArc(QRectF(5, 5, 22, 22), 60 * 16, 280 * 16);
         p.setBrush(kGreen);
         p.drawPolygon(QPolygonF({{21, 2}, {27, 8}, {19, 10}}));
       }},
      {"BDownload",
       [](QPainter& p) {  // into the chip
         Chip(p, QRectF(7, 20, 18, 8));
         Arrow(p, QPointF(16, 2), QPointF(16, 15), kGreen);
       }},
      {"BUpload",
       [](QPainter& p) {  // out of the chip
         Chip(p, QRectF(7, 20, 18, 8));
         Arrow(p, QPointF(16, 15), QPointF(16, 3), kBlue);
       }},
      {"BCompare",
       [](QPainter& p) {
         Page(p, QRectF(2, 4, 11, 16));
         Chip(p, QRectF(19, 8, 11, 9));
         Label(p, QRectF(0, 18, 32, 14), "=", kInk, 16);
       }},
      {"BDebug",
       [](QPainter& p) {  // a bug
         Pen(p, kInk, 1.5);
         // Each pass draws two crossing lines, which make one pair of legs; the body painted next
         // hides the crossing at x = 16.
         for (int y : {12, 17, 22}) {
           p.drawLine(QPointF(5, y - 2), QPointF(27, y + 2));
           p.drawLine(QPointF(27, y - 2), QPointF(5, y + 2));
         }
         p.setBrush(kRed);
         p.drawEllipse(QRectF(10, 8, 12, 20));
         p.setBrush(kInk);
         p.drawEllipse(QRectF(12, 3, 8, 7));
       }},
      {"BProgram",
       [](QPainter& p) {  // a bolt into the chip
         Chip(p, QRectF(5, 12, 22, 14));
         Pen(p, kInk, 1);
         p.setBrush(QColor(250, 210, 40));
         p.drawPolygon(QPolygonF({{18, 2}, {10, 17}, {16, 17}, {13, 30}, {23, 13}, {17, 13}}));
       }},
      {"BErase",
       [](QPainter& p) {  // an eraser
         p.translate(16, 16);
         // Turning after the move keeps the middle of the grid as the pivot; in the other order
         // the eraser would swing away from it.
         p.rotate(-35);
         Pen(p, kInk, 1.5);
         p.setBrush(QColor(240, 150, 170));
         p.drawRect(QRectF(-12, -6, 16, 12));
         p.setBrush(kBlue);
         p.drawRect(QRectF(4, -6, 9, 12));
       }},
      {"BStatus",
       [](QPainter& p) {  // a question to the flash
         Pen(p, kBlue, 2);
         p.setBrush(kPaper);
         p.drawEllipse(QRectF(3, 3, 26, 26));
         Label(p, QRectF(3, 3, 26, 26), "?", kBlue, 20);
       }},
      {"BProtect", [](QPainter& p) { Shield(p, kGreen); }},
      {"BUnprotect",
       [](QPainter& p) {
         Shield(p, QColor(170, 200, 170));
         Pen(p, kRed, 3);
         p.drawLine(QPointF(6, 26), QPointF(26, 6));
       }},
      {"BLock", [](QPainter& p) { Padlock(p, false); }},
      {"BUnlock", [](QPainter& p) { Padlock(p, true); }},
      {"BASC02ASC1",
       [](QPainter& p) {
         Pen(p, kInk, 1.5);
         p.setBrush(kPaper);
         p.drawRoundedRect(QRectF(1, 6, 30, 20), 3, 3);
         // The escape takes exactly four hex digits, so the text is 0, a right arrow and 1.
         Label(p, QRectF(1, 6, 30, 20), QString::fromUtf8("0\u21921"), kBlue, 13);
       }},
  };
  return d;
}

void UserScript(QPainter& p, int k) {  // a script page with its number
  Page(p, QRectF(5, 3, 22, 26));
  p.setBrush(kGreen);
  Pen(p, kGreen, 1);
  p.drawEllipse(QRectF(12, 12, 18, 18));
  // The index counts from 0 and the picture from 1: BFunc0 shows 1.
  Label(p, QRectF(12, 12, 18, 18), QString::number(k + 1), kPaper, 13);
}

}  // namespace

QIcon ButtonIcon(const QString& button) {
  Draw draw;
  if (button.startsWith("BFunc") && button.size() == 6) {
    const int k = button.back().digitValue();
    draw = [k](QPainter& p) { UserScript(p, k); };
  } else {
    auto it = Drawings().find(button);
    if (it == Drawings().end()) return {};
    draw = it->second;
  }
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pm(32 * scale, 32 * scale);
    // At scale 2 the pixmap has 64 x 64 pixels, but the ratio keeps the painter's units at 32 x
    // 32, so one drawing serves both. It must be set before the painter opens.
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    // A new painter for each scale starts without the moves and turns that some drawings leave
    // behind.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // Painting has to end before the icon takes its copy of the pixmap.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}
