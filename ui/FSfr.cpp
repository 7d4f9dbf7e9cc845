// The SFR picker window.
#include "ui/FSfr.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"
#include "platform/latin1.h"
#include "ui/sfr_picker.h"

// Lists register names and lets one be picked, by OK on the selected line or by a double click.
// Both ways lead to Pick, which closes the dialog on success; Cancel closes it without a pick. The
// list stays empty until get_preferences fills it.
FSfr::FSfr(QWidget* parent) : QDialog(parent) {
  setObjectName("FSfr");
  setWindowTitle("Special Function Register");

  ISfr = frontend::Named(new QListWidget(this), "ISfr", "Special Function Register");
  ISfr->setSelectionMode(QAbstractItemView::SingleSelection);

  const frontend::OkCancel okCancel(this);
  QPushButton* BOk = okCancel.ok;
  QPushButton* BCancel = okCancel.cancel;

  QHBoxLayout* buttons = okCancel.Row();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ISfr);
  layout->addLayout(buttons);
  resize(260, 360);

  connect(BOk, &QPushButton::clicked, this, [this] {
    // Only a selected line counts, not the list's current row alone.
    const auto selected = ISfr->selectedItems();
    Pick(selected.isEmpty() ? -1 : ISfr->row(selected.first()));
  });
  connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ISfr, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Pick(ISfr->row(item)); });
}

void FSfr::get_preferences() {
  ISfr->clear();
  for (const std::string& name : ui::SfrPickerLines())
    ISfr->addItem(platform::Latin1(name));
}

// A row is a position in SfrPickerLines, so the list must keep that order. OK passes -1 without a
// selection. The window stays open when PickSfr returns false.
void FSfr::Pick(int row) {
  if (ui::PickSfr(row)) accept();
}
