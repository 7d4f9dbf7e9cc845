// The memory view's painted cells and columns, and how keys and the mouse
// reach the model.
#include "ui/memory_view_canvas_gui.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "memory/text_helpers.h"
#include "platform/latin1.h"
#include "settings/globals.h"

namespace ui {

namespace {

// Paints the page the model last drew and passes keys, mouse and focus changes to the model. Once
// an input handler has made its model call it runs Done(), which schedules a repaint, calls the
// owner's callback and reports a moved focus to accessibility clients. Painting only reads the
// model: fills and grid come first, characters gather in a GlyphBatch, and the flush at the end
// puts them on top. The widgets hold model and metrics by reference, so both must outlive them.
QColor FromSetting(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

using platform::Latin1;

// Sorts the key only; the characters it types come from TypedText(). Qt reports A to F the same
// with or without Shift, so both cases are Entry.
ViewKey KeyOf(const QKeyEvent* e) {
  const int k = e->key();
  if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_F) || k == Qt::Key_Period)
    return ViewKey::Entry;
  switch (k) {
    case Qt::Key_Shift: return ViewKey::Shift;
    case Qt::Key_Control: return ViewKey::Ctrl;
    case Qt::Key_Escape: return ViewKey::Esc;
    case Qt::Key_PageUp: return ViewKey::PageUp;
    case Qt::Key_PageDown: return ViewKey::PageDown;
    case Qt::Key_Left: return ViewKey::Left;
    case Qt::Key_Up: return ViewKey::Up;
    case Qt::Key_Right: return ViewKey::Right;
    case Qt::Key_Down: return ViewKey::Down;
    case Qt::Key_Delete: return ViewKey::Delete;
    case Qt::Key_Backspace: return ViewKey::Backspace;
    case Qt::Key_Home: return ViewKey::Home;
    case Qt::Key_End: return ViewKey::End;
    default: return ViewKey::Other;
  }
}

// What the key types into a cell: printable Latin-1 characters only, and
// nothing for a key pressed with Ctrl (a shortcut).
std::string TypedText(const QKeyEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) return {};
  std::string out;
  for (QChar ch : e->text()) {
    const char16_t u = ch.unicode();
    // Drops control codes, DEL and 0x80 to 0x9F. Codes above 0xFF must go too, since the cast
    // would cut them: U+20AC would turn into 0xAC.
    if (u >= 0x20 && u != 0x7F && u <= 0xFF && !(u >= 0x80 && u < 0xA0)) out += static_cast<char>(u);
  }
  return out;
}

}  // namespace

QFont MemoryViewFont() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSize(10);
  // QFontInfo tells what the system really matched. A proportional substitute would not fit the
  // slots, which are all charWidth wide.
  if (!QFontInfo(f).fixedPitch()) {
    f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(10);
  }
  return f;
}

// The order matters: ascent needs lineHeight, and cellWidth needs textPad. With a character 8
// wide, a font height of 15 and a font ascent of 12, lineHeight is 23, textPad 7, ascent 4 + 12 =
// 16 and cellWidth 16 + 14 = 30.
ViewMetrics::ViewMetrics(const QFont& f) : font(f) {
  const QFontMetrics fm(f);
  charWidth = fm.horizontalAdvance(QLatin1Char('0'));
  lineHeight = fm.height() + 8;
  textPad = charWidth / 2 + 3;
  ascent = (lineHeight - fm.height()) / 2 + fm.ascent();
  cellWidth = 2 * charWidth + 2 * textPad;
}

// ---- Glyphs -----------------------------------------------------------------------

GlyphBatch::GlyphBatch(const QFont& font) : raw_(QRawFont::fromFont(font)) {
  QString all;
  for (int c = 0; c < 256; ++c) all += QChar(c);
  // Looked up once here, so that painting needs only a table access per character. With an invalid
  // raw font the table stays 0 and Add() draws nothing.
  const QList<quint32> g = raw_.isValid() ? raw_.glyphIndexesForString(all) : QList<quint32>();
  for (int c = 0; c < 256 && c < g.size(); ++c) glyph_[static_cast<std::size_t>(c)] = g[c];
  // Control codes draw nothing rather than the font's box for a missing glyph.
  for (int c = 0; c < 0x20; ++c) glyph_[static_cast<std::size_t>(c)] = 0;
  for (int c = 0x7F; c < 0xA0; ++c) glyph_[static_cast<std::size_t>(c)] = 0;
}

void GlyphBatch::Add(unsigned char ch, int x, int y, const QColor& color) {
  const quint32 g = glyph_[ch];
  // Index 0 marks a character to leave out, and a space has no ink.
  if (g == 0 || ch == ' ') return;
  Run* run = nullptr;
  for (Run& r : runs_)
    if (r.color == color) run = &r;
  if (run == nullptr) run = &runs_.emplace_back(Run{color, {}, {}});
  // The two lists run in parallel: glyph i is drawn at position i.
  run->glyphs.append(g);
  run->positions.append(QPointF(x, y));
}

// Nothing shows until this runs, so it must come while the painter is still active and after
// whatever the text should cover.
void GlyphBatch::Flush(QPainter& p) {
  for (Run& r : runs_) {
    if (r.glyphs.isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(r.glyphs);
    run.setPositions(r.positions);
    p.setPen(r.color);
    p.drawGlyphRun(QPointF(0, 0), run);
    // The run keeps its colour for the next paint and only its lists are emptied; a colour not
    // used then is skipped by the check above.
    r.glyphs.clear();
    r.positions.clear();
  }
}

// ---- Cells ------------------------------------------------------------------------

MemoryCells::MemoryCells(MemoryView& model, const ViewMetrics& metrics, QWidget* parent)
    : QWidget(parent), model_(model), metrics_(metrics), glyphs_(metrics.font) {
  setObjectName(QStringLiteral("TMemView"));
  setAccessibleName(QStringLiteral("Memory cells"));
  setFocusPolicy(Qt::StrongFocus);
  // A left press released outside the cells keeps the range following the
  // pointer over them, button down or not.
  setMouseTracking(true);
  // paintEvent() fills the whole grid itself, so Qt need not erase it first. This relies on the
  // widget being no larger than the grid.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(metrics.font);
}

// Cell 35 is row 2, column 3: x is 3 * cellWidth and y is 2 * lineHeight. CellAt() is the inverse.
QRect MemoryCells::CellRect(int cell) const {
  return QRect((cell % kViewColumns) * metrics_.cellWidth, (cell / kViewColumns) * metrics_.lineHeight,
               metrics_.cellWidth, metrics_.lineHeight);
}

int MemoryCells::CellAt(const QPoint& p) const {
  // Division rounds toward zero, so without this check x = -5 would count as column 0.
  if (p.x() < 0 || p.y() < 0) return -1;
  const int c = p.x() / metrics_.cellWidth;
  const int r = p.y() / metrics_.lineHeight;
  if (c >= kViewColumns || r >= kViewLines) return -1;
  return r * kViewColumns + c;
}

QString MemoryCells::ItemName(int i) const { return Latin1(model_.page.text[static_cast<std::size_t>(i)]); }

QString MemoryCells::ItemDescription(int i) const {
  const std::int32_t a = model_.CellAddress(i);
  return MemoryView::InSpace(a) ? QStringLiteral("Address ") + Latin1(memory::HexStr(a, 6)) : QString();
}

void MemoryCells::PaintCell(QPainter& p, GlyphBatch& glyphs, int cell, bool focused) {
  const QRect r = CellRect(cell).adjusted(0, 0, -1, -1);  // a 1-pixel grid line stays
  // paintEvent() has already filled such a line with the window colour; its cells get no text,
  // focus frame or caret.
  if (!model_.page.inSpace[cell / kViewColumns]) return;
  const std::int32_t bg = model_.page.background[cell];
  if (bg != settings::ColorBgNormal) p.fillRect(r, FromSetting(bg));
  const std::string& text = model_.page.text[static_cast<std::size_t>(cell)];
  const int cw = metrics_.charWidth;
  const int x0 = r.x() + metrics_.textPad;
  const int len = static_cast<int>(text.size());
  // The model's selection is clamped to this text, which may be shorter: start 1 and length 5 in a
  // text of 2 characters select 1. Without the focus nothing is selected.
  const int s = std::clamp(model_.selStart, 0, len);
  const int n = focused ? std::clamp(model_.selLength, 0, len - s) : 0;
  // The selected text, as a text box shows it.
  if (n > 0) p.fillRect(QRect(x0 + s * cw, r.y() + 3, n * cw, r.height() - 6), palette().color(QPalette::Highlight));
  const QColor fg = FromSetting(model_.page.foreground[cell]);
  const QColor selectedFg = palette().color(QPalette::HighlightedText);
  // With a cell 30 wide, r is 29 wide; a pad of 7 and characters 8 wide leave (29 - 7) / 8 = 2
  // characters.
  const int visible = std::min(len, (r.width() - metrics_.textPad) / cw);  // longer typed text is cut
  for (int i = 0; i < visible; ++i)
    glyphs.Add(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), x0 + i * cw, r.y() + metrics_.ascent,
               i >= s && i < s + n ? selectedFg : fg);
  if (focused) {
    p.setPen(palette().color(QPalette::Highlight));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so it is shrunk to
    // stay off the grid line.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The caret shows only when no text is selected.
    if (n == 0) {
      const int x = x0 + std::clamp(model_.caret, 0, len) * cw;
      p.setPen(palette().color(QPalette::Text));
      p.drawLine(x, r.y() + 3, x, r.bottom() - 3);
    }
  }
}

void MemoryCells::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Each line in the normal background (or empty beyond the address space),
  // the grid lines over it; PaintCell fills only the marked cells one by one.
  const QColor normal = FromSetting(settings::ColorBgNormal);
  const int w = kViewColumns * metrics_.cellWidth;
  const int h = metrics_.lineHeight;
  for (int r = 0; r < kViewLines; ++r)
    p.fillRect(QRect(0, r * h, w, h), model_.page.inSpace[r] ? normal : palette().color(QPalette::Window));
  QList<QLine> grid;
  // The line takes the last pixel column of a cell, the one PaintCell() leaves out of its
  // rectangle.
  for (int c = 1; c <= kViewColumns; ++c) grid.append(QLine(c * metrics_.cellWidth - 1, 0, c * metrics_.cellWidth - 1, kViewLines * h));
  for (int r = 1; r <= kViewLines; ++r) grid.append(QLine(0, r * h - 1, w, r * h - 1));
  p.setPen(palette().color(QPalette::Mid));
  p.drawLines(grid);
  const bool focused = hasFocus();
  for (int k = 0; k < kViewCells; ++k) PaintCell(p, glyphs_, k, focused && k == model_.focusCell);
  // One flush after the last cell keeps the glyph runs few and the text above all fills.
  glyphs_.Flush(p);
}

void MemoryCells::Done() {
  update();
  if (afterModelCall) afterModelCall();
  // Read after the callback, which may itself move the focus.
  const int focus = FocusItem();
  if (focus >= 0 && focus != announcedCell_ && QAccessible::isActive()) {
    QAccessibleEvent ev(this, QAccessible::Focus);
    ev.setChild(focus);
    QAccessible::updateAccessibility(&ev);
  }
  // Becomes -1 when the focus leaves, so coming back to the same cell is announced again.
  announcedCell_ = focus;
}

void MemoryCells::keyPressEvent(QKeyEvent* e) {
  const ViewKey key = KeyOf(e);
  // Windows repeat a held Shift or Ctrl; the range's start must stay put.
  if (e->isAutoRepeat() && (key == ViewKey::Shift || key == ViewKey::Ctrl)) return;
  // Repeats of other keys do get here, so a held arrow key keeps moving the cursor.
  model_.CellKeyDown(model_.focusCell, key, TypedText(e));
  Done();
}

void MemoryCells::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;  // only the key's last release counts
  // The cell is the one focused now, which need not be the one that got the press.
  model_.CellKeyUp(model_.focusCell, KeyOf(e), (e->modifiers() & Qt::ControlModifier) != 0);
  Done();
}

void MemoryCells::mousePressEvent(QMouseEvent* e) {
  model_.CellMouseDown(CellAt(e->position().toPoint()), e->button() == Qt::LeftButton);
  Done();
}

void MemoryCells::mouseMoveEvent(QMouseEvent* e) {
  // Mouse tracking sends moves with no button down; returning here spares a repaint and a callback
  // for each.
  if (model_.MouseSelecting != 1) return;
  model_.CellMouseMove(CellAt(e->position().toPoint()));
  Done();
}

void MemoryCells::mouseReleaseEvent(QMouseEvent* e) {
  // Qt keeps sending the mouse here while a button is held, so the release may lie outside the
  // cells and give -1.
  model_.CellMouseUp(CellAt(e->position().toPoint()), e->button() == Qt::LeftButton);
  Done();
}

void MemoryCells::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // Asks the system for the keys down now; Ctrl or Shift may have changed while another window got
  // the key events.
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  // These two reasons mean that a window or popup gave the focus back; Tab or a click, for
  // example, counts as coming from another control.
  const bool fromOtherControl = e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
  model_.CellsGotFocus((mods & Qt::ControlModifier) != 0, (mods & Qt::ShiftModifier) != 0, fromOtherControl);
  Done();
}

void MemoryCells::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  model_.CellsLostFocus();
  Done();
}

// ---- Columns ------------------------------------------------------------------------

TextColumn::TextColumn(Kind kind, const MemoryView& model, const ViewMetrics& metrics, QWidget* parent)
    : QWidget(parent), kind_(kind), model_(model), metrics_(metrics), glyphs_(metrics.font), textLeft_(metrics.textPad) {
  setObjectName(kind == Kind::LineLabels ? QStringLiteral("LActPage") : QStringLiteral("LMemViewAscii"));
  setAccessibleName(kind == Kind::LineLabels ? QStringLiteral("Line addresses") : QStringLiteral("ASCII"));
  setFont(metrics.font);
}

const std::string& TextColumn::Line(int i) const {
  return kind_ == Kind::LineLabels ? model_.page.label[static_cast<std::size_t>(i + 1)]
                                   : model_.page.ascii[static_cast<std::size_t>(i)];
}

QString TextColumn::ItemName(int i) const { return Latin1(Line(i)); }

QString TextColumn::ItemDescription(int i) const {
  const int line = kind_ == Kind::LineLabels ? i + 1 : i;
  return QStringLiteral("Line ") + QString::number(line);
}

// Item 0 lies at the widget's top in both kinds, so the label column has to be placed one
// lineHeight lower than the cells to line up with them.
QRect TextColumn::ItemRect(int i) const { return QRect(0, i * metrics_.lineHeight, width(), metrics_.lineHeight); }

void TextColumn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  const int cw = metrics_.charWidth;
  for (int i = 0; i < ItemCount(); ++i) {
    // The same ascent as in the cells, so both share a baseline.
    const int y = ItemRect(i).y() + metrics_.ascent;
    const std::string& s = Line(i);
    // One character per slot, so that the column stays aligned whatever a
    // character's glyph is like.
    for (std::size_t c = 0; c < s.size(); ++c)
      glyphs_.Add(static_cast<unsigned char>(s[c]), textLeft_ + static_cast<int>(c) * cw, y, ink);
  }
  glyphs_.Flush(p);
}

}  // namespace ui
