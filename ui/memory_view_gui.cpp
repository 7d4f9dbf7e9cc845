// The memory view widget: places the painted cells and columns, the address
// box, the scroll bar and the buttons, and keeps them in line with the model.
#include "ui/memory_view_gui.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>

#include "frontend/controls_gui.h"
#include "platform/latin1.h"
#include "ui/memory_view_canvas_gui.h"

namespace {

using platform::Latin1;

// The segment buttons' pictures: two chevrons pointing up (towards lower
// addresses) or down (towards higher ones).
QIcon ChevronIcon(bool up, const QColor& color) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.6));
  for (int i = 0; i < 2; ++i) {
    const qreal y = up ? 6 + i * 5 : 10 - i * 5;
    const qreal dy = up ? -3.5 : 3.5;
    p.drawLine(QPointF(3, y - dy / 2), QPointF(8, y + dy / 2));
    p.drawLine(QPointF(8, y + dy / 2), QPointF(13, y - dy / 2));
  }
  return QIcon(pm);
}

// The select-window button's picture: a grid of cells, all marked.
QIcon SelectWindowIcon(const QColor& color) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.fillRect(QRect(2, 3, 12, 10), QColor(0xDD, 0xDD, 0xDD));
  p.setPen(color);
  p.drawRect(QRect(2, 3, 11, 9));
  for (int x = 5; x < 14; x += 3) p.drawLine(x, 4, x, 11);
  p.drawLine(3, 7, 12, 7);
  return QIcon(pm);
}

QToolButton* PictureButton(QWidget* parent, const char* name, const QString& toolTip, const QIcon& icon) {
  auto* b = frontend::Named(new QToolButton(parent), name, toolTip);
  b->setToolTip(toolTip);
  b->setIcon(icon);
  b->setAutoRaise(false);
  // The keyboard stays in the cells, so that the cursor keys go on working.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

MemoryViewWidget::MemoryViewWidget(QWidget* parent, ui::MemoryView* model)
    : QWidget(parent), model_(model ? *model : ui::memoryView()) {
  ui::InstallMemoryViewAccessibility();
  metrics_ = std::make_unique<ui::ViewMetrics>(ui::MemoryViewFont());
  Build();
  Place();
  model_.RefreshMemory();
  Sync();
}

// The cells go before their view: a focus change while they are taken down
// must not reach a view that is no longer whole.
MemoryViewWidget::~MemoryViewWidget() { cells_->afterModelCall = nullptr; }

void MemoryViewWidget::Build() {
  setObjectName(QStringLiteral("MemoryView"));
  const ui::ViewMetrics& m = *metrics_;
  cells_ = new ui::MemoryCells(model_, m, this);
  cells_->afterModelCall = [this] { Sync(); };
  labels_ = new ui::TextColumn(ui::TextColumn::Kind::LineLabels, model_, m, this);
  ascii_ = new ui::TextColumn(ui::TextColumn::Kind::Ascii, model_, m, this);

  for (int c = 0; c < ui::kViewColumns; ++c) {
    const QString heading = QStringLiteral("0%1").arg(c, 0, 16).toUpper();
    auto* l = frontend::Named(new QLabel(heading, this), "LColumn", heading);
    l->setFont(m.font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setIndent(m.textPad);
    headings_[c] = l;
  }

  address_ = frontend::Named(new QLineEdit(this), "TActPage", QStringLiteral("Address"));
  address_->setToolTip(QStringLiteral("Address of the first line"));
  address_->setFont(m.font);
  address_->setTextMargins(0, 0, 0, 0);
  address_->installEventFilter(this);
  connect(address_, &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.AddressChanged(platform::FromLatin1(t));
    Sync();
  });
  connect(address_, &QLineEdit::returnPressed, this, [this] {
    model_.AddressEnter();
    Sync();
  });
  // An address set without typing (an assistive tool's edit, the program) is
  // typed and left at once: no focus loss follows it. The view's own showing
  // of its address blocks the box's signals.
  frontend::OnSetWithoutTyping(address_, [this] {
    model_.AddressChanged(platform::FromLatin1(address_->text()));
    model_.AddressLostFocus();
    Sync();
  });

  scroll_ = frontend::Named(new QScrollBar(Qt::Vertical, this), "SMemPage", QStringLiteral("Line in segment"));
  scroll_->setRange(0, 4095);
  scroll_->setSingleStep(1);
  scroll_->setPageStep(16);
  scroll_->setFocusPolicy(Qt::NoFocus);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
    model_.ScrollChanged(v);
    Sync();
  });

  const QColor ink = palette().color(QPalette::ButtonText);
  segmentDown_ = PictureButton(this, "BSegmentDown", QStringLiteral("Previous 64 KB segment"), ChevronIcon(true, ink));
  segmentUp_ = PictureButton(this, "BSegmentUp", QStringLiteral("Next 64 KB segment"), ChevronIcon(false, ink));
  selectWindow_ = PictureButton(this, "BSelectWindow", QStringLiteral("Select actual display"), SelectWindowIcon(ink));
  connect(segmentDown_, &QToolButton::clicked, this, [this] {
    model_.SegmentDown();
    Sync();
  });
  connect(segmentUp_, &QToolButton::clicked, this, [this] {
    model_.SegmentUp();
    Sync();
  });
  connect(selectWindow_, &QToolButton::clicked, this, [this] {
    model_.SelectWindow();
    Sync();
  });
  setTabOrder(address_, cells_);
}

// Fixed places from the font: every line of the cells, the address box, the
// line addresses and the ASCII column shares one line height.
void MemoryViewWidget::Place() {
  const ui::ViewMetrics& m = *metrics_;
  const int margin = 4;
  const int gap = 6;
  const int line = m.lineHeight;
  // The address box's text starts inside its frame and margin; the line
  // addresses below start at the same place.
  QStyleOptionFrame opt;
  opt.initFrom(address_);
  opt.rect = QRect(0, 0, 100, m.lineHeight);
  opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, address_);
  const int textLeft = style()->subElementRect(QStyle::SE_LineEditContents, &opt, address_).left() + 2;
  const int addressWidth = 7 * m.charWidth + 2 * textLeft;
  const int gridWidth = ui::kViewColumns * m.cellWidth;
  const int asciiWidth = ui::kViewColumns * m.charWidth + 2 * m.textPad;
  const int top = margin + line;  // the first line of cells, below the headings
  const int xCells = margin + addressWidth + gap;
  const int xAscii = xCells + gridWidth + gap;
  const int xRight = xAscii + asciiWidth + gap;
  const int button = line;

  for (int c = 0; c < ui::kViewColumns; ++c) headings_[c]->setGeometry(xCells + c * m.cellWidth, margin, m.cellWidth, line);
  address_->setGeometry(margin, top, addressWidth, line - 1);
  labels_->SetTextLeft(textLeft);
  labels_->setGeometry(margin, top + line, addressWidth, (ui::kViewLines - 1) * line);
  cells_->setGeometry(xCells, top, gridWidth, ui::kViewLines * line);
  ascii_->setGeometry(xAscii, top, asciiWidth, ui::kViewLines * line);
  selectWindow_->setGeometry(xRight, margin, button, button);
  segmentDown_->setGeometry(xRight, top, button, button);
  scroll_->setGeometry(xRight, top + button, button, (ui::kViewLines - 2) * line);
  segmentUp_->setGeometry(xRight, top + (ui::kViewLines - 1) * line, button, button);
  size_ = QSize(xRight + button + margin, top + ui::kViewLines * line + margin);
  setMinimumSize(size_);
}

QSize MemoryViewWidget::sizeHint() const { return size_; }

void MemoryViewWidget::Sync() {
  frontend::ShowText(address_, Latin1(model_.addressText));
  if (model_.TakeAddressSelectAll()) address_->selectAll();
  if (scroll_->value() != model_.scrollValue) {
    const QSignalBlocker block(scroll_);
    scroll_->setValue(model_.scrollValue);
  }
  cells_->update();
  labels_->update();
  ascii_->update();
  if (model_.TakeFocusRequest() && !cells_->hasFocus()) cells_->setFocus(Qt::OtherFocusReason);
}

bool MemoryViewWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == address_ && event->type() == QEvent::ShortcutOverride &&
      (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
    // The main window's Ctrl shortcuts (Copy, Paste, Clear all Selections
    // ...) act on the image also while the address box has the focus; the
    // box keeps none of them for its own text.
    event->ignore();
    return true;
  }
  if (watched == address_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A message box or another window taking the focus for a while is not
    // the box losing it to another control.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    if (event->type() == QEvent::FocusIn) {
      model_.AddressGotFocus();
      // A click places the caret after the focus came; select once it has.
      if (reason == Qt::MouseFocusReason) QTimer::singleShot(0, address_, [this] { address_->selectAll(); });
    } else {
      model_.AddressLostFocus();
    }
    Sync();
  }
  return false;
}

void MemoryViewWidget::Refresh() {
  model_.RefreshMemory();
  Sync();
}

void MemoryViewWidget::GotoPage(int page) {
  model_.GotoPage(page);
  Sync();
}

void MemoryViewWidget::FocusFirstCell() {
  model_.FocusCell(0);
  Sync();
}

void MemoryViewWidget::SetExchangeRunning(bool running) { selectWindow_->setEnabled(!running); }

QWidget* MemoryViewWidget::Cells() const { return cells_; }

QRect MemoryViewWidget::CellRect(int cell) const { return cells_->CellRect(cell); }
