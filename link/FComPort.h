// The "Communication Settings" window: port, baud rate, parity, data bits,
// stop bits and the K-Line interface. One persistent instance:
//   start-up (and after every preference load): initialize();
//   the host's ShowLinkSettings():              ShowLinkSettings();
//   Interface > Settings:                       exec();
// A choice is stored in the link settings as it is made; OK reopens the port
// with them (telling a running monitor the new rate first), Cancel reopens a
// closed port.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

class FComPort : public QDialog {
  Q_OBJECT

 public:
  explicit FComPort(QWidget* parent = nullptr);

  // Fills the five lists, then applies the link settings to the port and
  // shows them (targetlink::get_preferences).
  void initialize();
  // The lists show what targetlink::ComDialog holds.
  void ShowLinkSettings();

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillLists();

  QComboBox* dPortNumber_ = nullptr;
  QComboBox* dBaudrate_ = nullptr;
  QComboBox* dParity_ = nullptr;
  QComboBox* dData_ = nullptr;
  QComboBox* dStopbits_ = nullptr;
  QCheckBox* cKline_ = nullptr;
};
