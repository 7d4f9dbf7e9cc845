// The SFR change editor "SFR - Change": one register as a 4-digit hexadecimal
// value and as a row of boxes, one per bit or bit field; OK writes the value
// into the memory image and, when connected, into the target register.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "ui/sfr_change.h"

class QLabel;
class QLineEdit;

class FSFRChange : public QDialog {
  Q_OBJECT

 public:
  explicit FSFRChange(QWidget* parent = nullptr);

  // Takes the SFR table entry to edit (reads it from the target when
  // connected) and lays out its bit boxes. False for an index outside the
  // table: nothing changed, and the editor is not to be shown.
  bool SetSfrIndex(std::int16_t index);
  // The bit boxes show the fields of the value being edited.
  void RefreshBits();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ValueEdited(const QString& text);
  void BitEdited(int i, const QString& text);
  void BitLeft(int i);
  void ShowValue();
  void Ok();
  int BoxIndex(QObject* o) const;

  ui::SfrChange model_;
  QLabel* LSfrName = nullptr;
  QLineEdit* TValue = nullptr;
  std::array<QLineEdit*, 16> TBitValue{};
  // A message box is up: the focus it takes away from a box is not a leave.
  bool busy_ = false;
};
