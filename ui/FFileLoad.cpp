// The "Load" window over its logic in ui/file_load.
#include "ui/FFileLoad.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"
#include "ui/file_browser_gui.h"

// Lets the user pick an existing file while model_ holds the choice, so the window itself only
// shows state and passes on input. Changes of drive, folder or file type go to the model first and
// come back to the lists through Sync(), as do SetType() and get_preferences(). OK and an
// activated file both end in Confirm(), where the model can refuse; an accepted choice closes the
// window and is then acted on.
FFileLoad::FFileLoad(QWidget* parent) : QDialog(parent) {
  setObjectName("FFileLoad");
  setWindowTitle("Load");
  setModal(true);
  lists_ = new ui::FileBrowserControls(this);
  const frontend::OkCancel okCancel(this);
  bOk_ = okCancel.ok;
  QPushButton* bCancel = okCancel.cancel;

  auto* grid = new QGridLayout(this);
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("&Files:", lists_->XFilelist), 0, 0);
  grid->addWidget(lists_->XFilelist, 1, 0, 2, 1);  // row 3 holds the file type's label
  grid->addWidget(label("F&older:", lists_->XDirlist), 0, 1);
  grid->addWidget(lists_->LFolder, 1, 1);
  grid->addWidget(lists_->XDirlist, 2, 1);
  grid->addWidget(label("&Drive:", lists_->XDrivelist), 3, 1, Qt::AlignBottom);
  grid->addWidget(lists_->XDrivelist, 4, 1);
  grid->addWidget(label("File &type:", lists_->DFiletype), 3, 0, Qt::AlignBottom);
  grid->addWidget(lists_->DFiletype, 4, 0);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(bOk_);
  buttons->addWidget(bCancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 5, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);  // the lists take the room, the labels stay by their boxes
  resize(620, 380);

  lists_->onDrive = [this](const std::string& d) {
    model_.ChooseDrive(d);
    Sync();
  };
  lists_->onFolder = [this](const std::string& f) {
    model_.ChooseFolder(f);
    Sync();
  };
  // No Sync() here: a click changes neither the folder nor the list, just the model's note of the
  // chosen file.
  lists_->onFileClicked = [this](const std::string& f) { model_.SelectFile(f); };
  lists_->onFileActivated = [this](const std::string& f) {
    model_.SelectFile(f);
    Confirm();
  };
  lists_->onFileType = [this](int i) {
    model_.SelectFileType(i);
    Sync();
  };
  connect(bOk_, &QPushButton::clicked, this, &FFileLoad::Confirm);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // eventFilter() treats Esc specially on these two widgets; with the focus elsewhere the key
  // takes QDialog's usual way and closes the window.
  bOk_->installEventFilter(this);
  lists_->XFilelist->installEventFilter(this);
  Sync();
}

void FFileLoad::SetType(std::uint8_t t) {
  model_.SetType(t);
  Sync();
}

void FFileLoad::get_preferences() {
  model_.get_preferences();
  Sync();
}

void FFileLoad::set_preferences() { model_.set_preferences(); }

void FFileLoad::Sync() {
  setWindowTitle(ui::Latin1(model_.Caption()));
  lists_->Show(model_.Browser(), model_.SelectedFile());
}

void FFileLoad::Confirm() {
  // Reads the list once more, so that the selection at this moment counts and not the last click
  // reported.
  model_.SelectFile(lists_->SelectedFile());
  if (!model_.Accept()) return;
  // Kept in a local string before the window hides, so Act() gets the name that was accepted.
  const std::string full = model_.FullName();
  accept();  // hidden before the file is loaded or the script runs
  model_.Act(full);
}

bool FFileLoad::eventFilter(QObject* watched, QEvent* event) {
  // Esc on OK or in the file list asks a running script to stop; the window
  // stays open.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      (watched == bOk_ || watched == lists_->XFilelist)) {
    model_.Escape();
    // Swallows the key; passed on, it would reach QDialog and reject the window.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
