// The shared drive, folder and file controls of the load and save windows.
#include "ui/file_browser_gui.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QStyle>

#include "frontend/controls_gui.h"

namespace ui {

FileBrowserControls::FileBrowserControls(QWidget* parent) : QObject(parent) {
  using frontend::Named;
  XDrivelist = Named(new QComboBox(parent), "XDrivelist", "Drive");
  XDirlist = Named(new QListWidget(parent), "XDirlist", "Folders");
  XDirlist->setToolTip("Double-click a folder to open it");
  XFilelist = Named(new QListWidget(parent), "XFilelist", "Files");
  DFiletype = Named(new QComboBox(parent), "DFiletype", "File type");
  LFolder = Named(new QLabel(parent), "LFolder", "Folder");
  LFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LFolder->setWordWrap(true);

  // A drive, a file or a file type counts however it was chosen: the mouse,
  // the keyboard, an assistive tool or the program; the filling does not.
  QObject::connect(XDrivelist, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Choosing the drive that is shown already is no change of drive.
    if (filling_ || !onDrive || i < 0 || XDrivelist->itemText(i) == shownDrive_) return;
    onDrive(FromLatin1(XDrivelist->itemText(i)));
  });
  XDirlist->installEventFilter(this);
  QObject::connect(XDirlist, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (!filling_ && onFolder && item) onFolder(FromLatin1(item->data(Qt::UserRole).toString()));
  });
  // The chosen file is the selected line: an assistive tool selects a line
  // without making it the list's current one.
  QObject::connect(XFilelist, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_ && onFileClicked) onFileClicked(SelectedFile());
  });
  QObject::connect(XFilelist, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (!filling_ && onFileActivated && item) onFileActivated(FromLatin1(item->text()));
  });
  QObject::connect(DFiletype, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!filling_ && onFileType && i >= 0) onFileType(i);
  });
}

void FileBrowserControls::Show(const FileBrowser& browser, const std::string& selectedFile) {
  // Clearing the file list and setting its current row emit currentItemChanged. Without the flag,
  // onFileClicked would run in the middle of the refill.
  filling_ = true;
  XDrivelist->clear();
  for (const std::string& d : browser.Drives()) XDrivelist->addItem(Latin1(d));
  int drive = XDrivelist->findText(Latin1(browser.Drive()));
  // The browser's drive can be absent from the drive list. It is then added at the end, so that
  // the box shows the actual drive and not another one.
  if (drive < 0) {
    XDrivelist->addItem(Latin1(browser.Drive()));
    drive = XDrivelist->count() - 1;
  }
  XDrivelist->setCurrentIndex(drive);
  shownDrive_ = XDrivelist->itemText(drive);

  const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
  XDirlist->clear();
  for (const FolderEntry& e : browser.Folders()) {
    // Length alone tells the two kinds apart: folders on the way down are prefixes of the current
    // path, sub-folders extend it. With "/a/b" current, "/a" (2 characters) is drawn open and
    // "/a/b/c" (6) closed.
    const bool onPath = e.depth == 0 || e.path.size() <= browser.Folder().size();
    auto* item = new QListWidgetItem(onPath ? open : closed, QString(e.depth * 2, ' ') + Latin1(e.name));
    item->setData(Qt::UserRole, Latin1(e.path));
    XDirlist->addItem(item);
    if (e.current) XDirlist->setCurrentItem(item);
  }
  LFolder->setText(Latin1(browser.Folder()));

  XFilelist->clear();
  for (const std::string& f : browser.Files()) {
    XFilelist->addItem(Latin1(f));
    // The row just added is the last one, hence count - 1. The comparison is exact, case included,
    // unlike the pattern match.
    if (f == selectedFile) XFilelist->setCurrentRow(XFilelist->count() - 1);
  }

  DFiletype->clear();
  for (const std::string& t : browser.FileTypes()) DFiletype->addItem(Latin1(t));
  // An index of -1, as ClearFileTypes leaves it, shows the box with no entry chosen.
  DFiletype->setCurrentIndex(browser.FileTypeIndex());
  filling_ = false;
}

bool FileBrowserControls::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a folder opens it. The list would also pass the key on to the
  // window, whose default button is OK: a save would be written into the
  // folder just opened.
  if (watched == XDirlist && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Emitting the list's own signal sends Enter down the same path as a double-click, with the
      // same filling_ check.
      if (QListWidgetItem* item = XDirlist->currentItem()) emit XDirlist->itemActivated(item);
      // The key is swallowed even when no folder is current. The item must not be used after the
      // signal: a handler that calls Show clears the list, which deletes its items.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

std::string FileBrowserControls::SelectedFile() const {
  const int row = frontend::SelectedRow(XFilelist);
  return row < 0 ? std::string() : FromLatin1(XFilelist->item(row)->text());
}

void FileBrowserControls::LayOutSaveDialog(QWidget* dialog, QLineEdit* fileName, QLayout* side) {
  // Giving the dialog to the constructor installs the grid as its layout; widgets added below are
  // then placed and resized with it.
  auto* grid = new QGridLayout(dialog);
  auto label = [dialog](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, dialog);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("Filename:", fileName), 0, 0);
  grid->addWidget(fileName, 1, 0);
  grid->addWidget(XFilelist, 2, 0, 2, 1);  // row 4 holds the file type's label
  grid->addWidget(label("Folder:", XDirlist), 0, 1);
  grid->addWidget(LFolder, 1, 1);
  grid->addWidget(XDirlist, 2, 1, 2, 1);
  grid->addWidget(label("Drive:", XDrivelist), 4, 1, Qt::AlignBottom);
  grid->addWidget(XDrivelist, 5, 1);
  grid->addWidget(label("File type:", DFiletype), 4, 0, Qt::AlignBottom);
  grid->addWidget(DFiletype, 5, 0);
  // The side column spans rows 0 to 5, the full height of the two list columns.
  grid->addLayout(side, 0, 2, 6, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);  // the lists take the room, the labels stay by their boxes
}

}  // namespace ui
