// The "Terminal Settings" window over its logic in link/terminal_settings.
#include "link/FTerminalSettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"

FTerminalSettings::FTerminalSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("FTerminalSettings");
  setWindowTitle("Terminal Settings");
  setModal(true);
  using frontend::Named;
  auto* frame = Named(new QGroupBox("Terminal Mode", this), "OTerminalMode", "Terminal Mode");
  oAscii_ = Named(new QRadioButton("Text Mode (ASCII)", frame), "OTModeASCII", "Text Mode (ASCII)");
  oHex_ = Named(new QRadioButton("Hex Mode", frame), "OTModeHex", "Hex Mode");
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

  // An option counts however it was chosen: a click, the keyboard, an
  // assistive tool or the program. A click on the option already selected
  // chooses it too, so that a mode other than 1 or 2 becomes the one shown.
  connect(oAscii_, &QRadioButton::clicked, this, [this] { model_.OTModeASCII_Click(); });
  connect(oHex_, &QRadioButton::clicked, this, [this] { model_.OTModeHex_Click(); });
  connect(oAscii_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) model_.OTModeASCII_Click();
  });
  connect(oHex_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) model_.OTModeHex_Click();
  });
  connect(bOk, &QPushButton::clicked, this, [this] {
    SetPreferences();
    accept();
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  GetPreferences();
}

void FTerminalSettings::GetPreferences() {
  model_.GetPreferences();
  // Shows the mode and chooses nothing: a mode other than 1 or 2 stays as it is.
  const QSignalBlocker ascii(oAscii_);
  const QSignalBlocker hex(oHex_);
  (model_.HexSelected() ? oHex_ : oAscii_)->setChecked(true);
}

void FTerminalSettings::SetPreferences() { model_.SetPreferences(); }
