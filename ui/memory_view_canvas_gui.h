// The painted parts of the memory view: the 256 byte cells, the line address
// column and the ASCII column. Each paints the model's drawing of the page; the
// cells also turn keys and the mouse into the model's calls. Their lines and
// cells are reachable one by one through the accessibility interface.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "ui/memory_view.h"

namespace ui {

// Draws bytes as characters of a fixed-pitch font, one per slot, gathering
// the characters of one colour into one glyph run: a page is a few runs
// rather than hundreds of text layouts.
class GlyphBatch {
 public:
  explicit GlyphBatch(const QFont& font);
  // Adds character ch (a Latin-1 code) with its left edge at x on baseline y.
  void Add(unsigned char ch, int x, int y, const QColor& color);
  void Flush(QPainter& p);

 private:
  struct Run {
    QColor color;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  QRawFont raw_;
  std::array<quint32, 256> glyph_{};
  std::vector<Run> runs_;
};

// Sizes shared by the painted parts and the widget that places them.
struct ViewMetrics {
  QFont font;
  int charWidth = 8;
  int lineHeight = 20;
  int cellWidth = 24;
  int textPad = 4;  // from a cell's left edge to its first character
  int ascent = 12;  // baseline below a line's top

  explicit ViewMetrics(const QFont& f);
};

// "Courier New", or the system's fixed-pitch font where it is missing.
QFont MemoryViewFont();

// What an accessible reader gets from a painted part: its items (cells or
// lines), their texts and places.
class PaintedItems {
 public:
  virtual ~PaintedItems() = default;
  virtual int ItemCount() const = 0;
  virtual QString ItemName(int i) const = 0;
  virtual QString ItemDescription(int i) const = 0;
  virtual QRect ItemRect(int i) const = 0;
  virtual bool ItemIsCell() const { return false; }
  // The item with the keyboard focus, -1 for none.
  virtual int FocusItem() const { return -1; }
};

// The 16 lines of 16 cells (TMemView).
class MemoryCells : public QWidget, public PaintedItems {
  Q_OBJECT

 public:
  MemoryCells(MemoryView& model, const ViewMetrics& metrics, QWidget* parent);

  // Runs after every model call the cells made, so that the widget around
  // them shows the model's state.
  std::function<void()> afterModelCall;

  QRect CellRect(int cell) const;
  // The cell under the point, -1 where there is none.
  int CellAt(const QPoint& p) const;

  int ItemCount() const override { return kViewCells; }
  QString ItemName(int i) const override;
  QString ItemDescription(int i) const override;
  QRect ItemRect(int i) const override { return CellRect(i); }
  bool ItemIsCell() const override { return true; }
  int FocusItem() const override { return hasFocus() ? model_.focusCell : -1; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void Done();
  void PaintCell(QPainter& p, GlyphBatch& glyphs, int cell, bool focused);

  MemoryView& model_;
  const ViewMetrics& metrics_;
  GlyphBatch glyphs_;
  int announcedCell_ = -1;  // the focused cell accessibility clients last heard of
};

// A column of painted lines: the addresses of lines 1 to 15 (LActPage) or the
// ASCII rendering of lines 0 to 15 (LMemViewAscii).
class TextColumn : public QWidget, public PaintedItems {
  Q_OBJECT

 public:
  enum class Kind { LineLabels, Ascii };
  TextColumn(Kind kind, const MemoryView& model, const ViewMetrics& metrics, QWidget* parent);

  int ItemCount() const override { return kind_ == Kind::LineLabels ? kViewLines - 1 : kViewLines; }
  QString ItemName(int i) const override;
  QString ItemDescription(int i) const override;
  QRect ItemRect(int i) const override;
  // Where the text of a line starts (the address box's own text start, so
  // that the line addresses stand under line 0's address).
  void SetTextLeft(int x) { textLeft_ = x; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  const std::string& Line(int i) const;

  Kind kind_;
  const MemoryView& model_;
  const ViewMetrics& metrics_;
  GlyphBatch glyphs_;
  int textLeft_;
};

// Makes the cells and lines of the painted parts known to accessibility
// clients; safe to call more than once.
void InstallMemoryViewAccessibility();

}  // namespace ui
