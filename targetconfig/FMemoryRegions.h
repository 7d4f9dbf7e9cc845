// "New Section/Region": one new section of one region, optionally mappable,
// handed to the memory units editor.
#pragma once

#include <QDialog>

class FMemory;
class QLineEdit;
class QPushButton;

class FMemoryRegions : public QDialog {
  Q_OBJECT

 public:
  // editor receives the new section through its AddRegion.
  FMemoryRegions(FMemory* editor, QWidget* parent = nullptr);

 private:
  void Ok();

  FMemory* editor_;
  QLineEdit* start_;
  QLineEdit* length_;
  QLineEdit* mapStart_;
  QLineEdit* mapRegister_;
  QLineEdit* mapMask_;
};
