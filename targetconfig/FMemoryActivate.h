// "Add Activation Register": an activation register (SFR name or address)
// with its mask, handed to the memory units editor.
#pragma once

#include <QDialog>

class FMemory;
class QLineEdit;

class FMemoryActivate : public QDialog {
  Q_OBJECT

 public:
  FMemoryActivate(FMemory* editor, QWidget* parent = nullptr);

 private:
  void Ok();
  // An SFR name or a hexadecimal address; anything else is emptied.
  void CheckRegister();

  FMemory* editor_;
  QLineEdit* register_;
  QLineEdit* mask_;
};
