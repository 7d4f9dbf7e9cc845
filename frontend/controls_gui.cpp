// The windows' named controls and their OK and Cancel.
#include "frontend/controls_gui.h"

#include <QHBoxLayout>
#include <QPushButton>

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

}  // namespace frontend
