// The main window: its layout, the SFR window, the command line and its host
// effects. The menus and the picture buttons are built in their own files.
#include "ui/FToviRex.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "commands/connection.h"
#include "commands/sfr_refresh.h"
#include "frontend/controls_gui.h"
#include "frontend/terminal.h"
#include "link/transport.h"
#include "platform/latin1.h"
#include "settings/globals.h"
#include "settings/sfr_lines.h"
#include "ui/main_dialogs_gui.h"
#include "ui/main_window_logic.h"
#include "ui/memory_view_gui.h"
#include "ui/startup.h"
#include "ui/terminal_view_gui.h"

namespace {

// The core's text is Latin-1 bytes.
using platform::Latin1;

QFont FixedFont() {
  QFont f("Courier New");  // a fixed-pitch face stands in where it is not installed
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  return f;
}

}  // namespace

FToviRex::FToviRex(QWidget* parent) : QMainWindow(parent) {
  frontend::Named(this, "FToviRex", "ToviRex_Quarn");
  setWindowTitle("ToviRex_Quarn");
  resize(1000, 760);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(BuildButtons());

  // The memory view's place and the SFR window side by side, the terminal
  // below them and the command line at the bottom.
  auto* upper = new QWidget(central);
  auto* upperLayout = new QHBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  memoryPlace_ = frontend::Named(new QWidget(upper), "MemoryViewPlace", "Memory view");
  memoryPlace_->setMinimumSize(600, 330);
  memoryPlace_->setLayout(new QVBoxLayout);
  memoryPlace_->layout()->setContentsMargins(0, 0, 0, 0);
  memoryView_ = new MemoryViewWidget(memoryPlace_);
  memoryPlace_->layout()->addWidget(memoryView_);
  upperLayout->addWidget(memoryPlace_, 3);
  upperLayout->addWidget(BuildSfrWindow(), 1);

  terminal_ = frontend::Named(new TerminalView(central), "ITerminal", "Terminal");
  terminal_->setFont(FixedFont());

  command_ = frontend::Named(new QLineEdit(central), "TCommand", "Command line");
  command_->setFont(FixedFont());
  connect(command_, &QLineEdit::returnPressed, this, &FToviRex::OnCommandEnter);

  auto* split = new QSplitter(Qt::Vertical, central);
  split->addWidget(upper);
  split->addWidget(terminal_);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  layout->addWidget(split, 1);
  layout->addWidget(command_);

  // A hidden button that nothing shows.
  frontend::Named(new QPushButton("Command1", central), "Command1", "Command1")->hide();
  setCentralWidget(central);

  auto* bar = frontend::Named(new QStatusBar(this), "XStatusbar", "Status");
  bar->setSizeGripEnabled(false);
  status_ = new QLabel(bar);
  status_->setObjectName("LStatus");
  bar->addWidget(status_, 1);
  setStatusBar(bar);

  BuildMenus();
  for (QAction* a : findChildren<QAction*>())
    if (!a->shortcut().isEmpty()) shortcuts_.push_back(a->shortcut());
  qApp->installEventFilter(this);

  frontend::SetHost(this);
  MakeDialogs();
  targetlink::SetLinkHoldObserver([this](bool held) { LinkHeldChanged(held); });
  terminal_->Sync();
  RefreshStatus();
  RefreshController();
  RefreshFeatureButtons();
  RefreshSfrWindow();
}

FToviRex::~FToviRex() {
  targetlink::SetLinkHoldObserver(nullptr);
  qApp->removeEventFilter(this);
  frontend::SetHost(nullptr);
}

QString FToviRex::TerminalText() {
  SyncTerminal();
  return terminal_->toPlainText();
}

QAction* FToviRex::Entry(const QString& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

QToolButton* FToviRex::Button(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// ---- SFR window -----------------------------------------------------------

QWidget* FToviRex::BuildSfrWindow() {
  auto* box = new QWidget(this);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  sfr_ = frontend::Named(new QListWidget(box), "ISfr", "SFR window");
  sfr_->setFont(FixedFont());
  sfr_->setMinimumWidth(230);
  connect(sfr_, &QListWidget::itemDoubleClicked, this, [this] { OnSfrChange(); });
  layout->addWidget(sfr_, 1);
  auto* row = new QHBoxLayout;
  struct B {
    const char* name;
    const char* caption;
    void (FToviRex::*slot)();
    bool exchange;  // the bit editor reads its SFR from the target
  };
  for (const B& b : {B{"BAdd", "Add", &FToviRex::OnSfrAdd, false},
                     B{"BRemove", "Remove", &FToviRex::OnSfrRemove, false},
                     B{"BChange", "Change", &FToviRex::OnSfrChange, true}}) {
    auto* button = frontend::Named(new QPushButton(b.caption, box), b.name, b.caption);
    connect(button, &QPushButton::clicked, this, b.slot);
    row->addWidget(button);
    if (b.exchange) exchangeButtons_.push_back(button);
  }
  layout->addLayout(row);
  return box;
}

void FToviRex::RefreshSfrWindow() {
  const auto& lines = settings::SfrWindowLines();
  if (sfr_->count() == static_cast<int>(lines.size())) {
    // A refresh after every command: the values change in place, the
    // selection and the scroll position stay.
    for (int i = 0; i < sfr_->count(); ++i) {
      const auto& line = lines[static_cast<std::size_t>(i)];
      const QString text = Latin1(line.text);
      if (sfr_->item(i)->text() != text) sfr_->item(i)->setText(text);
      sfr_->item(i)->setData(Qt::UserRole, Latin1(line.name));
    }
    return;
  }
  // Lines came or went: the selection stays with its SFR, not with its row,
  // so that Remove and Change never take the SFR that moved into that row.
  // When the selected line itself went, nothing is selected.
  const int row = frontend::SelectedRow(sfr_);
  const QString selected = row < 0 ? QString() : sfr_->item(row)->data(Qt::UserRole).toString();
  sfr_->clear();
  for (const auto& line : lines) {
    auto* item = new QListWidgetItem(Latin1(line.text), sfr_);
    item->setData(Qt::UserRole, Latin1(line.name));
  }
  if (selected.isEmpty()) return;
  for (int i = 0; i < sfr_->count(); ++i)
    if (sfr_->item(i)->data(Qt::UserRole).toString() == selected) {
      sfr_->setCurrentRow(i);
      return;
    }
}

namespace {
// The SFR table index of the line shown selected, or -1 (nothing selected, or
// a line whose SFR the table no longer has).
std::int16_t SelectedSfr(QListWidget* list) {
  const int row = frontend::SelectedRow(list);
  const auto& lines = settings::SfrWindowLines();
  if (row < 0 || row >= static_cast<int>(lines.size())) return -1;
  return settings::SfrLineIndex(lines[static_cast<std::size_t>(row)]);
}
}  // namespace

void FToviRex::OnSfrRemove() {
  const std::int16_t index = SelectedSfr(sfr_);
  if (index >= 0) settings::RemoveSfr(index);
}

void FToviRex::OnSfrChange() {
  // A double click while an exchange holds the line, as the greyed Change.
  if (targetlink::LinkHeld()) return;
  const std::int16_t index = SelectedSfr(sfr_);
  if (index >= 0) ShowSfrEditor(index);
}

// ---- Command line ---------------------------------------------------------

void FToviRex::OnCommandEnter() {
  // While an exchange holds the link the line waits, unchanged, for the next
  // Enter.
  if (targetlink::LinkHeld()) return;
  ui::CommandLineEnter(platform::FromLatin1(command_->text()));
  command_->clear();
}

// ---- Host effects ---------------------------------------------------------

void FToviRex::RefreshMemory() { memoryView_->Refresh(); }
void FToviRex::GotoPage(int page) { memoryView_->GotoPage(page); }
void FToviRex::FocusMemoryView() { memoryView_->FocusFirstCell(); }

void FToviRex::RefreshStatus() {
  if (const char* text = ui::StatusText(settings::TargetState)) status_->setText(text);
}

void FToviRex::RefreshController() { controller_->setText(Latin1(settings::TargetConfig.MCType)); }

void FToviRex::RefreshFeatureButtons() {
  const auto shown = ui::FlashButtonsShown();
  for (int b = 0; b < ui::kFlashButtons; ++b) buttons_.at(ui::kFlashButtonTable[b].object)->setVisible(shown[b]);
  for (int k = 0; k < 4; ++k) userScripts_[k]->setVisible(settings::UserScriptEnabled[k] != 0);
}

void FToviRex::SetLastScriptFile(const std::string& name) {
  ui::PutLastScriptFile(name);
  for (int k = 0; k < 4; ++k)
    if (!settings::LastScripts[k].empty()) ShowRecentScriptEntry(k, true, settings::LastScripts[k]);
}

void FToviRex::ShowRecentScriptEntry(int index, bool visible, const std::string& caption) {
  if (index < 0 || index > 3) return;
  QString text = Latin1(caption);
  text.replace('&', "&&");  // a path, never a mnemonic
  recent_[index]->setText(text);
  recent_[index]->setVisible(visible);
}

void FToviRex::ShowUserScriptButton(int index, bool visible, const std::string& toolTip) {
  if (index < 0 || index > 3) return;
  userScripts_[index]->setToolTip(Latin1(toolTip));
  userScripts_[index]->setAccessibleName(Latin1(toolTip));
  userScripts_[index]->setVisible(visible);
}

void FToviRex::TerminalChanged() {
  // The display follows on a later pass of the message loop, however many
  // texts came meanwhile, and at most once per frame time: unasked target
  // text comes one byte per pass, and drawing the text is what costs. A
  // command that waits for the target yields, so its lines show as they come.
  if (redrawPending_) return;
  redrawPending_ = true;
  const qint64 frame = targetlink::LinkHeld() ? kTerminalFrameHeldMs : kTerminalFrameMs;
  const qint64 since = lastSync_.isValid() ? lastSync_.elapsed() : frame;
  QTimer::singleShot(static_cast<int>(std::max<qint64>(0, frame - since)), this, [this] { SyncTerminal(); });
}

void FToviRex::SyncTerminal() {
  if (!redrawPending_) return;
  redrawPending_ = false;
  lastSync_.start();
  terminal_->Sync();
}

void FToviRex::SetHourglass(bool busy) {
  if (busy) {
    if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
}

void FToviRex::ShowContinuousMessage(const std::string& text) {
  if (!message_) {
    message_ = new QWidget(this, Qt::Window);
    message_->setObjectName("FMessage");
    message_->setWindowTitle("Message");
    messageText_ = new QLabel(message_);
    messageText_->setObjectName("LText");
    messageText_->setTextFormat(Qt::PlainText);  // the text as written, never read as markup
    auto* layout = new QVBoxLayout(message_);
    layout->addWidget(messageText_);
  }
  // A CR starts a new line of the label.
  QString shown = Latin1(text);
  shown.replace('\r', '\n');
  messageText_->setText(shown);
  message_->show();
}

// ---- Link held ------------------------------------------------------------

void FToviRex::LinkHeldChanged(bool held) {
  if (held == linkHeld_) return;
  linkHeld_ = held;
  for (QAction* a : exchangeEntries_) a->setEnabled(!held);
  for (QAbstractButton* b : exchangeButtons_) b->setEnabled(!held);
  memoryView_->SetExchangeRunning(held);
  // The exchange's last lines need not wait for its longer frame time.
  if (!held && redrawPending_) QTimer::singleShot(0, this, [this] { SyncTerminal(); });
}

// ---- Events ---------------------------------------------------------------

bool FToviRex::eventFilter(QObject* watched, QEvent* e) {
  // The menus' shortcuts work wherever the focus is in this window: a text
  // box must not take Ctrl+Z, Ctrl+C, Ctrl+U ... as its own editing keys.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this) {
      auto* k = static_cast<QKeyEvent*>(e);
      const QKeySequence pressed(k->keyCombination());
      for (const QKeySequence& s : shortcuts_)
        if (s == pressed) {
          e->ignore();
          return true;
        }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

bool FToviRex::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate)
    QTimer::singleShot(0, this, [] { ui::FirstActivation(); });
  return QMainWindow::event(e);
}

void FToviRex::closeEvent(QCloseEvent*) { commands::DoQuit(); }
