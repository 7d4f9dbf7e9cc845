// The memory view of the main window: 16 lines of 16 byte cells with the column
// headings, the address box, the line addresses, the ASCII column, the scroll
// bar over the current 64 KB segment, and the segment and select-window
// buttons. The view's rules are in the model (ui/memory_view.h); this widget
// shows the model's drawing and passes events on.
#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

#include "ui/memory_view.h"

class QLineEdit;
class QScrollBar;
class QToolButton;

namespace ui {
class MemoryCells;
class TextColumn;
struct ViewMetrics;
}  // namespace ui

class MemoryViewWidget : public QWidget {
  Q_OBJECT

 public:
  // Shows model; by default the main window's view (ui::memoryView()), the one
  // that getcursoraddress() reads.
  explicit MemoryViewWidget(QWidget* parent = nullptr, ui::MemoryView* model = nullptr);
  ~MemoryViewWidget() override;

  // RefreshMemory: redraws the whole view from the image and the selections.
  void Refresh();
  // Shows from line page (address / 16); the caller refreshes afterwards.
  void GotoPage(int page);
  // The keyboard focus goes to cell 0 (so that Esc reaches the view).
  void FocusFirstCell();
  // While an exchange holds the link the select-window button is greyed: it
  // would change the selection list the exchange reads. (The cells leave the
  // image and the list alone by themselves meanwhile.)
  void SetExchangeRunning(bool running);

  ui::MemoryView& model() const { return model_; }
  // The painted cells (TMemView) and the place of a cell in them, for tests.
  QWidget* Cells() const;
  QRect CellRect(int cell) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  void Build();
  void Place();
  // Brings the controls in line with the model after any of its calls.
  void Sync();
  bool eventFilter(QObject* watched, QEvent* event) override;

  ui::MemoryView& model_;
  std::unique_ptr<ui::ViewMetrics> metrics_;
  ui::MemoryCells* cells_ = nullptr;
  ui::TextColumn* labels_ = nullptr;
  ui::TextColumn* ascii_ = nullptr;
  QLineEdit* address_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QToolButton* segmentDown_ = nullptr;
  QToolButton* segmentUp_ = nullptr;
  QToolButton* selectWindow_ = nullptr;
  QWidget* headings_[ui::kViewColumns] = {};
  QSize size_;
};
