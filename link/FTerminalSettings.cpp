// The "Terminal Settings" window over its logic in link/terminal_settings.
#include "link/FTerminalSettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"

FTerminalSettings::FTerminalSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("FTerminalSettings");
  setWindowTitle("Terminal Settings");
  setModal(true);
  auto* frame = new QGroupBox("Terminal Mode", this);
  frame->setObjectName("OTerminalMode");
  frame->setAccessibleName("Terminal Mode");
  oAscii_ = new QRadioButton("Text Mode (ASCII)", frame);
  oAscii_->setObjectName("OTModeASCII");
  oAscii_->setAccessibleName("Text Mode (ASCII)");
  oHex_ = new QRadioButton("Hex Mode", frame);
  oHex_->setObjectName("OTModeHex");
  oHex_->setAccessibleName("Hex Mode");
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(oAscii_);
  frameLayout->addWidget(oHex_);

  const frontend::OkCancel okCancel(this);
  QPushButton* bOk = okCancel.ok;
  QPushButton* bCancel = okCancel.cancel;
  QHBoxLayout* buttons = okCancel.Row();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);

  connect(oAscii_, &QRadioButton::clicked, this, [this] { model_.OTModeASCII_Click(); });
  connect(oHex_, &QRadioButton::clicked, this, [this] { model_.OTModeHex_Click(); });
  connect(bOk, &QPushButton::clicked, this, [this] {
    SetPreferences();
    accept();
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  GetPreferences();
}

void FTerminalSettings::GetPreferences() {
  model_.GetPreferences();
  (model_.HexSelected() ? oHex_ : oAscii_)->setChecked(true);
}

void FTerminalSettings::SetPreferences() { model_.SetPreferences(); }
