// The preference save window over its logic in ui/file_save.
#include "ui/FFileSave.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"
#include "ui/file_browser_gui.h"

// Asks for a file name and passes it to model_, which decides in Ok() whether the window may
// close. The typed name lives in the text box until it is copied to model_.fileName, while Sync()
// writes the model's name back over the box. Each path that ends in Sync() after user input
// therefore stores the typed name first.
FFileSave::FFileSave(QWidget* parent) : QDialog(parent) {
  setObjectName("FFileSave");
  setWindowTitle("Save");
  setModal(true);
  lists_ = new ui::FileBrowserControls(this);
  tFilename_ = frontend::Named(new QLineEdit(this), "TFilename", "Filename:");
  const frontend::OkCancel okCancel(this);
  QPushButton* bOk = okCancel.ok;
  QPushButton* bCancel = okCancel.cancel;

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);
  buttons->addStretch();
  lists_->LayOutSaveDialog(this, tFilename_, buttons);
  resize(620, 400);

  // Without this step a change of drive, folder or type would replace a half-typed name with the
  // model's older one.
  auto keepName = [this] { model_.fileName = ui::FromLatin1(tFilename_->text()); };
  lists_->onDrive = [this, keepName](const std::string& d) {
    keepName();
    model_.ChooseDrive(d);
    Sync();
  };
  lists_->onFolder = [this, keepName](const std::string& f) {
    keepName();
    model_.ChooseFolder(f);
    Sync();
  };
  lists_->onFileClicked = [this](const std::string& f) {
    // An empty name must not wipe what the user has typed.
    if (f.empty()) return;
    model_.XFilelist_Click(f);
    tFilename_->setText(ui::Latin1(f));
  };
  // Activating a file just fills in its name; saving still takes OK.
  lists_->onFileActivated = lists_->onFileClicked;
  lists_->onFileType = [this, keepName](int i) {
    keepName();
    model_.SelectFileType(i);
    Sync();
  };
  connect(bOk, &QPushButton::clicked, this, &FFileSave::Confirm);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FFileSave::SetType(std::uint8_t t) {
  model_.SetType(t);
  Sync();
}

void FFileSave::get_preferences() {
  model_.get_preferences();
  Sync();
  tFilename_->setFocus();
}

void FFileSave::set_preferences() {
  model_.fileName = ui::FromLatin1(tFilename_->text());
  model_.set_preferences();
}

void FFileSave::Sync() {
  setWindowTitle(ui::Latin1(model_.Caption()));
  lists_->Show(model_.Browser(), "");
  tFilename_->setText(ui::Latin1(model_.fileName));
}

void FFileSave::Confirm() {
  model_.fileName = ui::FromLatin1(tFilename_->text());
  if (model_.Ok()) {
    accept();
    return;
  }
  // Refused: the window stays open with the name untouched, ready to be corrected.
  tFilename_->setFocus();
}
