// "Add Feature": one driver feature word from the fixed list, handed to the
// memory units editor.
#pragma once

#include <QDialog>

class FMemory;
class QComboBox;

class FMemoryFeature : public QDialog {
  Q_OBJECT

 public:
  FMemoryFeature(FMemory* editor, QWidget* parent = nullptr);
  // Fills the feature list (again); the constructor has done it once.
  void initialize();

 private:
  void Ok();

  FMemory* editor_;
  QComboBox* feature_;
};
