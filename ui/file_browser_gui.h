// The drive, folder, file and file-type controls that the load and save
// windows share, shown from a FileBrowser; user actions come back through
// plain callbacks (never while the controls are being filled).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "platform/latin1.h"
#include "ui/file_browser.h"

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QWidget;

namespace ui {

class FileBrowserControls : public QObject {
  Q_OBJECT

 public:
  explicit FileBrowserControls(QWidget* parent);

  // Shows the lists; the file named selectedFile is selected when listed.
  void Show(const FileBrowser& browser, const std::string& selectedFile);
  // The selected file's name, empty when none (the list's current line alone
  // is no choice).
  std::string SelectedFile() const;

  // A save dialog's layout: the file name box over the file list, the folder
  // over the folder list, file type and drive below them, and the side column
  // (OK, Cancel and what the dialog adds) at the right.
  void LayOutSaveDialog(QWidget* dialog, QLineEdit* fileName, QLayout* side);

  QComboBox* XDrivelist = nullptr;
  QListWidget* XDirlist = nullptr;
  QListWidget* XFilelist = nullptr;
  QComboBox* DFiletype = nullptr;
  QLabel* LFolder = nullptr;  // the current folder in full

  std::function<void(const std::string&)> onDrive;          // a drive chosen
  std::function<void(const std::string&)> onFolder;         // a folder opened (double-click, Enter)
  std::function<void(const std::string&)> onFileClicked;    // a file selected ("": none)
  std::function<void(const std::string&)> onFileActivated;  // a file double-clicked (or Enter)
  std::function<void(int)> onFileType;                      // a file-type entry chosen

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool filling_ = false;
  QString shownDrive_;
};

// Latin-1 bytes of the core to and from the window's text.
using platform::FromLatin1;
using platform::Latin1;

}  // namespace ui
