// The "Communication Settings" window over its logic in link/com_settings.
#include "link/FComPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"
#include "link/com_settings.h"
#include "link/serial_port.h"
#include "platform/latin1.h"

namespace {

void Fill(QComboBox* list, const std::vector<std::string>& entries) {
  const QSignalBlocker fillingOnly(list);
  list->clear();
  for (const std::string& e : entries) list->addItem(platform::Latin1(e));
}

}  // namespace

FComPort::FComPort(QWidget* parent) : QDialog(parent) {
  setObjectName("FComPort");
  setWindowTitle("Communication Settings");
  setModal(true);
  auto* form = new QFormLayout;
  auto list = [this, form](const char* object, const char* caption, const char* labelName) {
    auto* box = frontend::Named(new QComboBox(this), object, caption);
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
  };
  dPortNumber_ = list("DPortNumber", "Port", "LPort");
  dBaudrate_ = list("DBaudrate", "Baudrate", "LBaudrate");
  dParity_ = list("DParity", "Parity", "LParity");
  dData_ = list("DData", "Data Bits", "LData");
  dStopbits_ = list("DStopbits", "Stop Bits", "LStopbits");
  cKline_ = frontend::Named(new QCheckBox("KLINE", this), "CKline", "KLINE");
  form->addRow(QString(), cKline_);

  const frontend::OkCancel okCancel(this);
  QPushButton* bOk = okCancel.ok;
  QPushButton* bCancel = okCancel.cancel;
  QHBoxLayout* buttons = okCancel.Row();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // A choice is stored when it is made, however it was made: the mouse, the
  // keyboard, an assistive tool or the program. The window's own filling and
  // showing of the lists block their signals, so they choose nothing.
  connect(dPortNumber_, &QComboBox::currentIndexChanged, this, [](int i) { targetlink::DPortNumber_LostFocus(i); });
  connect(dBaudrate_, &QComboBox::currentIndexChanged, this, [](int i) { targetlink::DBaudrate_LostFocus(i); });
  connect(dParity_, &QComboBox::currentIndexChanged, this, [](int i) { targetlink::DParity_LostFocus(i); });
  connect(dData_, &QComboBox::currentIndexChanged, this, [](int i) { targetlink::DData_Change(i); });
  connect(dStopbits_, &QComboBox::currentIndexChanged, this, [](int i) { targetlink::DStopbits_Change(i); });
  // The box counts however it was ticked: a click, the keyboard, an assistive
  // tool or the program.
  connect(cKline_, &QCheckBox::toggled, this, [](bool on) { targetlink::CKline_Click(on); });
  connect(bOk, &QPushButton::clicked, this, [this] {
    if (targetlink::ComPortOk([this] { accept(); }) == targetlink::DialogAfter::Hide && isVisible()) accept();
  });
  connect(bCancel, &QPushButton::clicked, this, [this] {
    if (targetlink::ComPortCancel() == targetlink::DialogAfter::Hide) QDialog::reject();
  });
  // The lists are never empty; the port waits for initialize.
  FillLists();
  ShowLinkSettings();
}

void FComPort::FillLists() {
  Fill(dPortNumber_, targetlink::kPortEntries);
  Fill(dBaudrate_, targetlink::kBaudEntries);
  Fill(dParity_, targetlink::kParityEntries);
  Fill(dData_, targetlink::kDataEntries);
  Fill(dStopbits_, targetlink::kStopEntries);
}

void FComPort::initialize() {
  FillLists();
  targetlink::get_preferences();
  ShowLinkSettings();
}

void FComPort::ShowLinkSettings() {
  const targetlink::ComDialogFields& f = targetlink::ComDialog;
  // Shows the settings, chooses nothing.
  const QSignalBlocker port(dPortNumber_), baud(dBaudrate_), parity(dParity_), data(dData_), stop(dStopbits_),
      kline(cKline_);
  dPortNumber_->setCurrentIndex(f.portIndex);
  dBaudrate_->setCurrentIndex(f.baudIndex);
  dParity_->setCurrentIndex(f.parityIndex);
  dData_->setCurrentIndex(f.dataBitsIndex);
  dStopbits_->setCurrentIndex(f.stopBitsIndex);
  cKline_->setChecked(f.kline);
}

void FComPort::reject() {
  // Esc and the window's close button leave as Cancel does, also when the
  // port cannot be opened (the user is not kept in the window).
  (void)targetlink::ComPortCancel();
  QDialog::reject();
}

void FComPort::showEvent(QShowEvent* event) {
  // Each opening starts from the current ComDialog, before the window is painted.
  ShowLinkSettings();
  QDialog::showEvent(event);
}
