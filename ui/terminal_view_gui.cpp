// The terminal's display.
#include "ui/terminal_view_gui.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "frontend/terminal.h"
#include "platform/latin1.h"

namespace {
using platform::Latin1;
}  // namespace

TerminalView::TerminalView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);  // an undo record per appended line would only grow
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TerminalView::Rebuild() {
  QString text;
  const std::size_t n = frontend::TerminalLineCount();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text += '\n';
    text += Latin1(frontend::TerminalLine(i));
  }
  setPlainText(text);
  shown_ = n;
}

void TerminalView::Sync() {
  const std::uint64_t clears = frontend::TerminalClears();
  const std::uint64_t dropped = frontend::TerminalDroppedLines();
  const std::size_t count = frontend::TerminalLineCount();
  const std::uint64_t gone = dropped - dropped_;
  if (clears != clears_ || dropped < dropped_ || gone >= shown_) {
    // Emptied, or everything shown has gone: the few lines there are now.
    clears_ = clears;
    dropped_ = dropped;
    Rebuild();
  } else {
    // Separate edits, not one edit block: a block would report (and lay out
    // again) everything from the top line to the end as changed.
    QTextCursor c(document());
    if (gone > 0) {
      // The oldest lines go together with the line break after each.
      c.movePosition(QTextCursor::Start);
      c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, static_cast<int>(gone));
      c.removeSelectedText();
    }
    // The line that was current may have grown or been finished since; the
    // lines after it are new.
    const std::size_t kept = shown_ - static_cast<std::size_t>(gone);
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    const QString last = Latin1(frontend::TerminalLine(kept - 1));
    if (c.selectedText() != last) c.insertText(last);
    c.movePosition(QTextCursor::End);
    QString tail;
    for (std::size_t i = kept; i < count; ++i) {
      tail += '\n';
      tail += Latin1(frontend::TerminalLine(i));
    }
    if (!tail.isEmpty()) c.insertText(tail);
    dropped_ = dropped;
    shown_ = count;
  }
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
