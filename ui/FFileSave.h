// The preference save window, "Save Preferences". One persistent instance:
//   File > Save Preferences:  SetType(3); get_preferences(); exec();
#pragma once

#include <QDialog>
#include <cstdint>

#include "ui/file_save.h"

class QLineEdit;

namespace ui {
class FileBrowserControls;
}

class FFileSave : public QDialog {
  Q_OBJECT

 public:
  explicit FFileSave(QWidget* parent = nullptr);

  void SetType(std::uint8_t t);
  void get_preferences();
  void set_preferences();

  ui::FileSaveDialog& Model() { return model_; }

 private:
  void Sync();
  void Confirm();

  ui::FileSaveDialog model_;
  ui::FileBrowserControls* lists_ = nullptr;
  QLineEdit* tFilename_ = nullptr;
};
