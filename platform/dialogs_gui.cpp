// Qt message and input boxes for the running program.
#include "platform/dialogs_gui.h"
#include "platform/latin1.h"

#include <QInputDialog>
#include <QMessageBox>

namespace platform {
namespace {
}  // namespace

// Builds a fresh box per call and blocks in exec() until it is answered. MessageBox() calls this
// with its NestedLoop already counted, so handlers that run meanwhile see a deeper LoopDepth().
MsgResult QtDialogService::Message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                   const std::string& title) {
  QMessageBox box;
  box.setWindowTitle(Latin1(title));
  // The text is shown as built: a message or a file name that looks like
  // markup is not markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(Latin1(text));
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    // Cancel has no case of its own and lands here. In a Yes/No box any other result counts as No,
    // so FileExists, which tests for Yes, takes it as a refusal to overwrite.
    default: return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
  }
}

// An empty answer confirmed with OK gives ok true and empty text; only ok tells it from a cancel.
InputResult QtDialogService::Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) {
  bool ok = false;
  QString answer = QInputDialog::getText(nullptr, Latin1(title), Latin1(prompt), QLineEdit::Normal, Latin1(defaultText), &ok);
  InputResult r;
  r.ok = ok;
  // One byte per character: "é" becomes the single byte E9, not two as in UTF-8. Characters
  // outside Latin-1 are lost.
  if (ok) r.text = answer.toLatin1().toStdString();
  return r;
}

}  // namespace platform
