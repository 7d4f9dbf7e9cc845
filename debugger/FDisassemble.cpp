// The "Disassemble" window.
#include "debugger/FDisassemble.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include "debugger/debug_run.h"
#include "debugger/listing.h"
#include "frontend/controls_gui.h"
#include "platform/latin1.h"

namespace {

// Shows the core listing in two lists side by side, markers and text, whose row numbers are the
// listing's indexes. User actions go out to the core by those indexes, and changes come back
// through the two callbacks that SetDebuggerParent registers: one creates and shows the window,
// the other redraws it if it exists. RefreshFromListing is the one place that fills the lists, and
// AlignMarkers keeps them on the same top row. SetDebuggerParent has to run before the first show,
// because the window takes its parent from there.
QFont ListingFont() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  return f;
}

QListWidget* MakeList(QWidget* parent, const char* name, const QString& accessible) {
  auto* list = frontend::Named(new QListWidget(parent), name, accessible);
  list->setFont(ListingFont());
  // With one font and one row height in both lists, a scroll position stands for the same row in
  // each.
  list->setUniformItemSizes(true);
  return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* b = frontend::Named(new QPushButton(QString::fromLatin1(caption), parent), name, QString::fromLatin1(caption));
  // Buttons in a QDialog are auto-default, so Enter pressed in a list could otherwise click GO.
  b->setAutoDefault(false);
  return b;
}

QStringList ToQt(const std::vector<std::string>& lines) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& l : lines) out << platform::Latin1(l);
  return out;
}

// QPointer turns null when its object is deleted, so a window destroyed along with its parent is
// not used again.
QPointer<QWidget> debuggerParent;
QPointer<FDisassemble> window;

FDisassemble* EnsureWindow() {
  if (!window) window = new FDisassemble(debuggerParent);
  return window;
}

}  // namespace

FDisassemble::FDisassemble(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FDisassemble"));
  setWindowTitle(QStringLiteral("Disassemble"));
  setAccessibleName(QStringLiteral("Disassemble"));
  setModal(false);

  breakpoints_ = MakeList(this, "IBreakpoints", QStringLiteral("Breakpoints"));
  breakpoints_->setToolTip(QStringLiteral("Click beside a line to set or clear its breakpoint"));
  breakpoints_->setSelectionMode(QAbstractItemView::NoSelection);
  breakpoints_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  breakpoints_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  breakpoints_->setFixedWidth(breakpoints_->fontMetrics().horizontalAdvance(QStringLiteral("OO")) + 12);
  disassemble_ = MakeList(this, "IDisassemble", QStringLiteral("Disassembly"));
  disassemble_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  disassemble_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  disassemble_->setMinimumWidth(disassemble_->fontMetrics().horizontalAdvance(QString(44, QLatin1Char('0'))));

  go_ = MakeButton(this, "BGo", "GO");
  step_ = MakeButton(this, "BStep", "STEP");
  cancel_ = MakeButton(this, "BCancel", "Cancel");

  // The marker list ends where the listing's rows end, above its horizontal
  // scroll bar, so that both show the same rows.
  auto* gutter = new QVBoxLayout;
  gutter->setSpacing(0);
  gutter->addWidget(breakpoints_, 1);
  gutter->addSpacing(disassemble_->horizontalScrollBar()->sizeHint().height());
  auto* lists = new QHBoxLayout;
  lists->setSpacing(0);
  lists->addLayout(gutter);
  lists->addWidget(disassemble_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(go_);
  buttons->addWidget(step_);
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(disassemble_->minimumWidth() + 80, 460);

  connect(go_, &QPushButton::clicked, this, [] { debugger::BGo_Click(); });
  connect(step_, &QPushButton::clicked, this, [] { debugger::BStep_Click(); });
  connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
  connect(breakpoints_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { debugger::IBreakpoints_Click(breakpoints_->row(item)); });
  connect(disassemble_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!refreshing_) debugger::SelectListingLine(frontend::SelectedRow(disassemble_));
  });
  // The markers stay beside their lines, whichever list is scrolled.
  connect(disassemble_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { AlignMarkers(); });
  connect(breakpoints_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { AlignMarkers(); });

  RefreshFromListing();
}

void FDisassemble::AlignMarkers() {
  QScrollBar* mine = breakpoints_->verticalScrollBar();
  const int top = disassemble_->verticalScrollBar()->value();
  // The listing leads: a marker list scrolled by itself is put back. setValue calls this method
  // again through valueChanged, and the equal values end that round.
  if (mine->value() != top) mine->setValue(top);
}

void FDisassemble::RefreshFromListing() {
  const debugger::DisassemblyListing& l = debugger::Listing();
  refreshing_ = true;
  if (shownGeneration_ != l.generation || disassemble_->count() != static_cast<int>(l.IDisassemble.size())) {
    shownGeneration_ = l.generation;
    disassemble_->clear();
    breakpoints_->clear();
    disassemble_->addItems(ToQt(l.IDisassemble));
    breakpoints_->addItems(ToQt(l.IBreakpoints));
  } else {
    for (int i = 0; i < breakpoints_->count(); ++i) {
      const QString marker = platform::Latin1(l.IBreakpoints[static_cast<std::size_t>(i)]);
      if (breakpoints_->item(i)->text() != marker) breakpoints_->item(i)->setText(marker);
    }
  }
  // Only a new current line moves the view: a marker click leaves it where
  // the user is looking.
  if (l.ListIndex != frontend::SelectedRow(disassemble_) && l.ListIndex < disassemble_->count()) {
    disassemble_->setCurrentRow(l.ListIndex);
    if (l.ListIndex >= 0) disassemble_->scrollToItem(disassemble_->item(l.ListIndex));
  }
  refreshing_ = false;
  AlignMarkers();
}

void FDisassemble::closeEvent(QCloseEvent* e) {
  // Also false while the link is held or TargetState is 2 to 6. On true the breakpoints are
  // already deleted and the listing cleared.
  if (!debugger::Form_Unload()) {
    e->ignore();  // a debugger operation is still running
    return;
  }
  QDialog::closeEvent(e);
}

namespace debugger {

void SetDebuggerParent(QWidget* parent) {
  debuggerParent = parent;
  SetListingView(
      [] {
        FDisassemble* w = EnsureWindow();
        w->show();
        w->raise();
        w->activateWindow();
      },
      [] {
        // Without a window nothing is lost: its constructor loads the listing as it then stands.
        if (window) window->RefreshFromListing();
      });
  InstallBreakpointHandler();
}

FDisassemble* DebuggerWindow() { return window; }

}  // namespace debugger
