// "Flash / OTP" window.
#include "targetconfig/FFlash.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "settings/globals.h"
#include "targetconfig/widgets_gui.h"

using namespace targetconfig;

FFlash::FFlash(QWidget* parent) : QDialog(parent) {
  setObjectName("FFlash");
  setWindowTitle("Flash / OTP ");
  setModal(true);
  units_ = MakeCombo(this, "DMemUnit", "Memory Unit");
  sections_ = MakeList(this, "ISections", "Sections");
  sections_->setToolTip("Sections");
  sections_->setSelectionMode(QAbstractItemView::MultiSelection);
  sections_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  passwordsLabel_ = MakeLabel(this, "Passwords");
  passwordsLabel_->setObjectName("LPasswords");
  passwords_ = MakeEdit(this, "TPasswords", "Passwords");
  passwords_->setToolTip("Passwords");
  passwordsLabel_->setBuddy(passwords_);
  const frontend::OkCancel okCancel = MakeOkCancel(this);

  auto* pw = new QHBoxLayout;
  pw->addWidget(passwordsLabel_);
  pw->addWidget(passwords_, 1);
  auto* all = new QVBoxLayout(this);
  all->addWidget(units_);
  all->addWidget(sections_, 1);
  all->addLayout(pw);
  all->addLayout(okCancel.Row());
  resize(420, 300);

  // A unit counts however it was chosen (the mouse, the keys, an assistive
  // tool, the program); the window's own filling and putting back of the list
  // block its signals.
  connect(units_, &QComboBox::currentIndexChanged, this, &FFlash::RefreshSectionList);
  // A status line is decoded when it becomes selected, however that happened:
  // a click, the space key, an assistive tool's Toggle action, the program.
  connect(sections_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& chosen) {
            if (!chosen.isEmpty()) Decode(chosen.indexes().first().row());
          });
  connect(okCancel.ok, &QPushButton::clicked, this, &FFlash::Ok);
  connect(okCancel.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FFlash::setfeature(const std::string& feature) {
  const FlashFeatureView view = ViewOfFeature(feature);
  setWindowTitle(Latin1(view.caption));
  sections_->setVisible(view.sections);
  passwords_->setVisible(view.passwords);
  passwordsLabel_->setVisible(view.passwords);
  sections_->setToolTip("Sections");
  sections_->clear();
  const QSignalBlocker fillingOnly(units_);
  units_->clear();
  // The model chooses the first unit and reads its status words once.
  model_.SetFeature(feature);
  for (const std::string& name : model_.UnitNames()) units_->addItem(Latin1(name));
  units_->setCurrentIndex(model_.UnitCount() > 0 ? 0 : -1);
  for (const std::string& line : model_.Lines()) sections_->addItem(Latin1(line));
  passwords_->setText(Latin1(settings::FlashPasswords));
}

void FFlash::RefreshSectionList() {
  if (model_.Busy()) {
    // Chosen while the dialog waits for the target: the unit before stays.
    const QSignalBlocker puttingBack(units_);
    units_->setCurrentIndex(model_.UnitPosition());
    return;
  }
  sections_->clear();
  model_.RefreshSectionList(units_->currentIndex());
  for (const std::string& line : model_.Lines()) sections_->addItem(Latin1(line));
}

void FFlash::Decode(int row) {
  if (model_.Feature() != "STATUS") return;
  if (row < 0 || row >= sections_->count() || !sections_->item(row)->isSelected()) return;
  sections_->setToolTip(Latin1(model_.StatusDecode(row)));
}

void FFlash::Ok() {
  // On false the dialog stays open, with the passwords and the selection as they were.
  if (!model_.Ok(FromLatin1(passwords_->text()), SelectedRows(sections_))) return;
  accept();
}
