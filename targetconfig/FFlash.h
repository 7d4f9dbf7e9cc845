// "Flash / OTP": runs one flash or OTP operation (erase, lock, unlock,
// protect, unprotect) on a memory unit that offers it, or reads and decodes
// the unit's status words.
#pragma once

#include <QDialog>
#include <string>

#include "targetconfig/flash_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class FFlash : public QDialog {
  Q_OBJECT

 public:
  explicit FFlash(QWidget* parent = nullptr);

  // Prepares the dialog for "ERASE", "PROTECT", "UNPROTECT", "LOCK", "UNLOCK"
  // or "STATUS": caption, the units offering it (the first chosen), their
  // sections or status words (read from the target), the default passwords.
  void setfeature(const std::string& feature);
  // Fills the list for the unit chosen in the unit list.
  void RefreshSectionList();

 private:
  void Ok();
  // The status decode of a status line, into the list's tool tip.
  void Decode(int row);

  targetconfig::FlashDialog model_;
  QComboBox* units_ = nullptr;
  QListWidget* sections_ = nullptr;
  QLabel* passwordsLabel_ = nullptr;
  QLineEdit* passwords_ = nullptr;
};
