// The "Terminal Settings" window: bytes the target sends unasked are shown as
// text or as hexadecimal. One persistent instance:
//   Interface > Terminal Settings:  GetPreferences(); exec();
#pragma once

#include <QDialog>

#include "link/terminal_settings.h"

class QRadioButton;

class FTerminalSettings : public QDialog {
  Q_OBJECT

 public:
  explicit FTerminalSettings(QWidget* parent = nullptr);

  // The options from TerminalMode.
  void GetPreferences();
  // TerminalMode from the chosen option.
  void SetPreferences();

  targetlink::TerminalSettingsChoice& Model() { return model_; }

 private:
  targetlink::TerminalSettingsChoice model_;
  QRadioButton* oAscii_ = nullptr;
  QRadioButton* oHex_ = nullptr;
};
