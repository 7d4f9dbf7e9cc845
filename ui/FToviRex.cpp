// The main window's terminal and its host effects.
#include "ui/FToviRex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "commands/connection.h"
#include "frontend/terminal.h"
#include "ui/startup.h"

namespace {
// The core's text is Latin-1 bytes.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

FToviRex::FToviRex(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("ToviRex_Quarn");
  resize(900, 700);
  terminal_ = new QPlainTextEdit(this);
  terminal_->setObjectName("ITerminal");
  terminal_->setReadOnly(true);
  terminal_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont terminalFont("Courier New");  // a fixed-pitch face stands in where it is not installed
  terminalFont.setStyleHint(QFont::TypeWriter);
  terminalFont.setFixedPitch(true);
  terminal_->setFont(terminalFont);
  setCentralWidget(terminal_);
  frontend::SetHost(this);
  RedrawTerminal();
}

FToviRex::~FToviRex() { frontend::SetHost(nullptr); }

QString FToviRex::TerminalText() const { return terminal_->toPlainText(); }

void FToviRex::TerminalChanged() {
  // One redraw per pass of the message loop, however many texts came; a
  // command that waits for the target yields, so its lines show as they come.
  if (redrawPending_) return;
  redrawPending_ = true;
  QTimer::singleShot(0, this, [this] { RedrawTerminal(); });
}

void FToviRex::RedrawTerminal() {
  redrawPending_ = false;
  QString text;
  const auto& lines = frontend::TerminalLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += Latin1(lines[i]);
  }
  terminal_->setPlainText(text);
  terminal_->verticalScrollBar()->setValue(terminal_->verticalScrollBar()->maximum());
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

bool FToviRex::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate)
    QTimer::singleShot(0, this, [] { ui::FirstActivation(); });
  return QMainWindow::event(e);
}

void FToviRex::closeEvent(QCloseEvent*) { commands::DoQuit(); }
