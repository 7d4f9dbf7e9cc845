// The SFR picker "Special Function Register": every register of the SFR table;
// the chosen one is added to the main window's SFR window.
#pragma once

#include <QDialog>

class QListWidget;

class FSfr : public QDialog {
  Q_OBJECT

 public:
  explicit FSfr(QWidget* parent = nullptr);

  // Refills the list from the SFR table. The main window calls it from its
  // host's RefillSfrPicker, after every load of an SFR definition file.
  void get_preferences();

 private:
  void Pick(int row);

  QListWidget* ISfr = nullptr;
};
