// What every window's controls share: each carries its name (the object
// name) and its caption (the accessible name), and a dialog's OK and Cancel
// stand in a row at its foot.
#pragma once

#include <QString>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace frontend {

template <class W>
W* Named(W* control, const char* name, const QString& caption) {
  control->setObjectName(QString::fromLatin1(name));
  control->setAccessibleName(caption);
  return control;
}

// "OK" (BOk, the default button) and "Cancel" (BCancel) of a dialog.
struct OkCancel {
  explicit OkCancel(QWidget* dialog);
  // The two at the right of a row.
  QHBoxLayout* Row() const;

  QPushButton* ok;
  QPushButton* cancel;
};

// fn runs when the box's text changes without being typed into the box: an
// assistive tool's edit or the program's. A window that shows its own values
// in the box blocks the box's signals, so that its showing counts for nothing.
// No keystroke and no loss of the focus follow such an edit: it is whole at
// once, as a text typed and left.
void OnSetWithoutTyping(QLineEdit* box, std::function<void()> fn);

// The row of the line a list shows selected, -1 when none. That line is the
// choice, however it came to be selected: an assistive tool selects a line
// without making it the list's current one, and the current line alone is no
// choice.
int SelectedRow(const QListWidget* list);

// The window's own showing of a text in a box: none of the box's handlers
// runs, and a box that shows the text already is left as it is.
void ShowText(QLineEdit* box, const QString& text);

}  // namespace frontend
