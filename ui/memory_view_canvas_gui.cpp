// The memory view's painted cells and columns, and how keys and the mouse
// reach the model.
#include "ui/memory_view_canvas_gui.h"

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

namespace ui {

namespace {

QColor FromSetting(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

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
  if (!QFontInfo(f).fixedPitch()) {
    f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(10);
  }
  return f;
}

ViewMetrics::ViewMetrics(const QFont& f) : font(f) {
  const QFontMetrics fm(f);
  charWidth = fm.horizontalAdvance(QLatin1Char('0'));
  lineHeight = fm.height() + 8;
  textPad = charWidth / 2 + 3;
  cellWidth = 2 * charWidth + 2 * textPad;
}

// ---- Cells ------------------------------------------------------------------------

MemoryCells::MemoryCells(MemoryView& model, const ViewMetrics& metrics, QWidget* parent)
    : QWidget(parent), model_(model), metrics_(metrics) {
  setObjectName(QStringLiteral("TMemView"));
  setAccessibleName(QStringLiteral("Memory cells"));
  setFocusPolicy(Qt::StrongFocus);
  // A left press released outside the cells keeps the range following the
  // pointer over them, button down or not.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(metrics.font);
}

QRect MemoryCells::CellRect(int cell) const {
  return QRect((cell % kViewColumns) * metrics_.cellWidth, (cell / kViewColumns) * metrics_.lineHeight,
               metrics_.cellWidth, metrics_.lineHeight);
}

int MemoryCells::CellAt(const QPoint& p) const {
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

void MemoryCells::PaintCell(QPainter& p, int cell, bool focused) {
  const QRect r = CellRect(cell).adjusted(0, 0, -1, -1);  // a 1-pixel grid line stays
  const int line = cell / kViewColumns;
  if (!model_.page.inSpace[line]) {
    p.fillRect(r, palette().color(QPalette::Window));
    return;
  }
  p.fillRect(r, FromSetting(model_.page.background[cell]));
  const std::string& text = model_.page.text[static_cast<std::size_t>(cell)];
  const int cw = metrics_.charWidth;
  const int x0 = r.x() + metrics_.textPad;
  const int len = static_cast<int>(text.size());
  if (focused && model_.selLength > 0) {
    // The selected text, as a text box shows it.
    const int s = std::clamp(model_.selStart, 0, len);
    const int n = std::clamp(model_.selLength, 0, len - s);
    p.fillRect(QRect(x0 + s * cw, r.y() + 3, n * cw, r.height() - 6), palette().color(QPalette::Highlight));
  }
  const QFontMetrics fm(metrics_.font);
  const int baseline = r.y() + (r.height() - fm.height()) / 2 + fm.ascent();
  for (int i = 0; i < len; ++i) {
    const bool selected = focused && i >= model_.selStart && i < model_.selStart + model_.selLength;
    p.setPen(selected ? palette().color(QPalette::HighlightedText) : FromSetting(model_.page.foreground[cell]));
    p.drawText(x0 + i * cw, baseline, QChar(static_cast<unsigned char>(text[static_cast<std::size_t>(i)])));
  }
  if (focused) {
    p.setPen(palette().color(QPalette::Highlight));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (model_.selLength == 0) {
      const int x = x0 + std::clamp(model_.caret, 0, len) * cw;
      p.setPen(palette().color(QPalette::Text));
      p.drawLine(x, r.y() + 3, x, r.bottom() - 3);
    }
  }
}

void MemoryCells::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Mid));
  p.setFont(metrics_.font);
  const bool focused = hasFocus();
  for (int k = 0; k < kViewCells; ++k) PaintCell(p, k, focused && k == model_.focusCell);
}

void MemoryCells::Done() {
  update();
  if (afterModelCall) afterModelCall();
}

void MemoryCells::keyPressEvent(QKeyEvent* e) {
  const ViewKey key = KeyOf(e);
  // Windows repeat a held Shift or Ctrl; the range's start must stay put.
  if (e->isAutoRepeat() && (key == ViewKey::Shift || key == ViewKey::Ctrl)) return;
  model_.CellKeyDown(model_.focusCell, key, TypedText(e));
  Done();
}

void MemoryCells::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;  // only the key's last release counts
  model_.CellKeyUp(model_.focusCell, KeyOf(e), (e->modifiers() & Qt::ControlModifier) != 0);
  Done();
}

void MemoryCells::mousePressEvent(QMouseEvent* e) {
  model_.CellMouseDown(CellAt(e->position().toPoint()), e->button() == Qt::LeftButton);
  Done();
}

void MemoryCells::mouseMoveEvent(QMouseEvent* e) {
  if (model_.MouseSelecting != 1) return;
  model_.CellMouseMove(CellAt(e->position().toPoint()));
  Done();
}

void MemoryCells::mouseReleaseEvent(QMouseEvent* e) {
  model_.CellMouseUp(CellAt(e->position().toPoint()), e->button() == Qt::LeftButton);
  Done();
}

void MemoryCells::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  model_.CellsGotFocus((mods & Qt::ControlModifier) != 0, (mods & Qt::ShiftModifier) != 0);
  Done();
}

void MemoryCells::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  model_.CellsLostFocus();
  Done();
}

// ---- Columns ------------------------------------------------------------------------

TextColumn::TextColumn(Kind kind, const MemoryView& model, const ViewMetrics& metrics, QWidget* parent)
    : QWidget(parent), kind_(kind), model_(model), metrics_(metrics) {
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

QRect TextColumn::ItemRect(int i) const { return QRect(0, i * metrics_.lineHeight, width(), metrics_.lineHeight); }

void TextColumn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(metrics_.font);
  p.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics fm(metrics_.font);
  const int cw = metrics_.charWidth;
  for (int i = 0; i < ItemCount(); ++i) {
    const QRect r = ItemRect(i);
    const int baseline = r.y() + (r.height() - fm.height()) / 2 + fm.ascent();
    const std::string& s = Line(i);
    // One character per slot, so that the column stays aligned whatever a
    // character's glyph is like.
    for (std::size_t c = 0; c < s.size(); ++c)
      p.drawText(metrics_.textPad + static_cast<int>(c) * cw, baseline, QChar(static_cast<unsigned char>(s[c])));
  }
}

}  // namespace ui
