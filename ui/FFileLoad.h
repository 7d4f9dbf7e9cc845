// The "Load" window: picks an existing file for one of five purposes (HEX
// file, script, preference file, flash driver, user-script button). One
// persistent instance; the caller prepares it and shows it with exec():
//   File > Load:               SetType(0); get_preferences(); exec();
//   Script > Execute:          SetType(2); get_preferences(); exec();
//   File > Load Preferences:   SetType(3); get_preferences(); exec();
//   memory units editor "...": SetType(4); exec();  (the path lands in MemUnitEdit.DriverPath)
//   Script > Assign User Script: SetType(5); get_preferences(); exec();
// OK hides the window, then does what the type asks.
#pragma once

#include <QDialog>
#include <cstdint>

#include "ui/file_load.h"

class QPushButton;

namespace ui {
class FileBrowserControls;
}

class FFileLoad : public QDialog {
  Q_OBJECT

 public:
  explicit FFileLoad(QWidget* parent = nullptr);

  void SetType(std::uint8_t t);
  void get_preferences();
  void set_preferences();

  // The logic behind the window (for tests).
  ui::FileLoadDialog& Model() { return model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Sync();
  void Confirm();

  ui::FileLoadDialog model_;
  ui::FileBrowserControls* lists_ = nullptr;
  QPushButton* bOk_ = nullptr;
};
