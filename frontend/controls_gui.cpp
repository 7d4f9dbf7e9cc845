// The windows' named controls and their OK and Cancel.
#include "frontend/controls_gui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <memory>
#include <utility>

namespace frontend {

OkCancel::OkCancel(QWidget* dialog)
    : ok(Named(new QPushButton("OK", dialog), "BOk", "OK")),
      cancel(Named(new QPushButton("Cancel", dialog), "BCancel", "Cancel")) {
  ok->setDefault(true);
}

QHBoxLayout* OkCancel::Row() const {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

void OnSetWithoutTyping(QLineEdit* box, std::function<void()> fn) {
  // Typing brings textEdited just before textChanged; any other change of
  // the text brings textChanged alone.
  auto typed = std::make_shared<bool>(false);
  QObject::connect(box, &QLineEdit::textEdited, box, [typed] { *typed = true; });
  QObject::connect(box, &QLineEdit::textChanged, box, [typed, fn = std::move(fn)] {
    if (!std::exchange(*typed, false)) fn();
  });
}

void ShowText(QLineEdit* box, const QString& text) {
  if (box->text() == text) return;  // the cursor and selection stay where they are
  const QSignalBlocker showingOnly(box);
  box->setText(text);
}

int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> chosen = list->selectedItems();
  return chosen.isEmpty() ? -1 : list->row(chosen.first());
}

}  // namespace frontend
