// What every window's controls share: each carries its name (the object
// name) and its caption (the accessible name), and a dialog's OK and Cancel
// stand in a row at its foot.
#pragma once

#include <QString>

class QHBoxLayout;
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

}  // namespace frontend
