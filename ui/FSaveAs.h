// The "Save File as" window: writes the memory image as an Intel HEX file,
// the selections or one block of addresses. One persistent instance:
//   start-up:            initialize();
//   File > Save As:      get_preferences(); exec();
#pragma once

#include <QDialog>

#include "ui/file_save.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FileBrowserControls;
}

class FSaveAs : public QDialog {
  Q_OBJECT

 public:
  explicit FSaveAs(QWidget* parent = nullptr);

  void initialize();
  void get_preferences();
  void set_preferences();

  ui::SaveAsDialog& Model() { return model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Sync();
  void TakeBoxes();
  void Confirm();

  ui::SaveAsDialog model_;
  ui::FileBrowserControls* lists_ = nullptr;
  QLineEdit* tFilename_ = nullptr;
  QLineEdit* tRecordsize_ = nullptr;
  QLineEdit* tStart_ = nullptr;
  QLineEdit* tEnd_ = nullptr;
  QRadioButton* o20_ = nullptr;
  QRadioButton* o32_ = nullptr;
  QRadioButton* oBySelection_ = nullptr;
  QRadioButton* oByBlock_ = nullptr;
};
