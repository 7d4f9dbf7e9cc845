// The "Save File as" window over its logic in ui/file_save.
#include "ui/FSaveAs.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"
#include "ui/file_browser_gui.h"

using frontend::Named;

FSaveAs::FSaveAs(QWidget* parent) : QDialog(parent) {
  setObjectName("FSaveAs");
  setWindowTitle("Save File as");
  setModal(true);
  lists_ = new ui::FileBrowserControls(this);
  tFilename_ = Named(new QLineEdit(this), "TFilename", "Filename:");
  tRecordsize_ = Named(new QLineEdit(this), "TRecordsize", "Record size");
  tRecordsize_->setToolTip("Data bytes per record, decimal (1 to 255)");
  tStart_ = Named(new QLineEdit(this), "TStartAddress", "Startaddress");
  tEnd_ = Named(new QLineEdit(this), "TEndAddress", "Endaddress");
  for (QLineEdit* box : {tStart_, tEnd_}) box->setMaxLength(8);

  auto* format = Named(new QGroupBox("Format", this), "OFormat", "Format");
  o20_ = Named(new QRadioButton("20 Bit (Type 2)", format), "O20", "20 Bit (Type 2)");
  o32_ = Named(new QRadioButton("32 Bit (Type 4)", format), "O32", "32 Bit (Type 4)");
  auto* formatLayout = new QVBoxLayout(format);
  formatLayout->addWidget(o20_);
  formatLayout->addWidget(o32_);

  auto* location = Named(new QGroupBox("Location", this), "Frame1", "Location");
  oBySelection_ = Named(new QRadioButton("By Selection", location), "OBySelection", "By Selection");
  oByBlock_ = Named(new QRadioButton("Block:", location), "OByBlock", "Block:");
  auto* locationLayout = new QGridLayout(location);
  locationLayout->addWidget(oBySelection_, 0, 0, 1, 2);
  locationLayout->addWidget(oByBlock_, 1, 0, 1, 2);
  auto* lStart = new QLabel("Startaddress", location);
  lStart->setBuddy(tStart_);
  auto* lEnd = new QLabel("Endaddress", location);
  lEnd->setBuddy(tEnd_);
  locationLayout->addWidget(lStart, 2, 0);
  locationLayout->addWidget(tStart_, 2, 1);
  locationLayout->addWidget(lEnd, 3, 0);
  locationLayout->addWidget(tEnd_, 3, 1);

  const frontend::OkCancel okCancel(this);
  QPushButton* bOk = okCancel.ok;
  QPushButton* bCancel = okCancel.cancel;

  auto* side = new QVBoxLayout;
  side->addWidget(bOk);
  side->addWidget(bCancel);
  side->addSpacing(8);
  auto* lRecordsize = new QLabel("Record size", this);
  lRecordsize->setBuddy(tRecordsize_);
  side->addWidget(lRecordsize);
  side->addWidget(tRecordsize_);
  side->addWidget(format);
  side->addWidget(location);
  side->addStretch();
  lists_->LayOutSaveDialog(this, tFilename_, side);
  resize(760, 420);

  lists_->onDrive = [this](const std::string& d) {
    TakeBoxes();
    model_.ChooseDrive(d);
    Sync();
  };
  lists_->onFolder = [this](const std::string& f) {
    TakeBoxes();
    model_.ChooseFolder(f);
    Sync();
  };
  lists_->onFileClicked = [this](const std::string& f) {
    if (f.empty()) return;
    model_.XFilelist_Click(f);
    tFilename_->setText(ui::Latin1(f));
  };
  lists_->onFileActivated = lists_->onFileClicked;
  lists_->onFileType = [this](int i) {
    TakeBoxes();
    model_.SelectFileType(i);
    Sync();
  };
  // An option counts however it was chosen: a click, the keyboard, an
  // assistive tool or the program.
  connect(oBySelection_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    TakeBoxes();  // the boxes are shown again from the model
    model_.OBySelection_Click();
    Sync();
  });
  connect(oByBlock_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    TakeBoxes();  // the boxes are shown again from the model
    model_.OByBlock_Click();
    Sync();
  });
  connect(o20_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) model_.O20_Click();
  });
  connect(o32_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) model_.O32_Click();
  });
  for (QLineEdit* box : {tStart_, tEnd_}) {
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
      std::string t = ui::FromLatin1(text);
      model_.AddressChanged(t);
      frontend::ShowText(box, ui::Latin1(t));
    });
    // A text set without typing (an assistive tool's edit, the program) is
    // checked as typed and formatted as when left, since the box is not left
    // after it.
    frontend::OnSetWithoutTyping(box, [this, box] {
      std::string t = ui::FromLatin1(box->text());
      model_.AddressChanged(t);
      ui::SaveAsDialog::AddressLeft(t);
      frontend::ShowText(box, ui::Latin1(t));
    });
    box->installEventFilter(this);
  }
  connect(bOk, &QPushButton::clicked, this, &FSaveAs::Confirm);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FSaveAs::initialize() {
  model_.initialize();
  Sync();
}

void FSaveAs::get_preferences() {
  model_.get_preferences();
  Sync();
  // The proposed name is selected so that typing replaces it.
  tFilename_->selectAll();
  tFilename_->setFocus();
}

void FSaveAs::set_preferences() {
  // The model stores its own fields, so the boxes have to be taken over first.
  TakeBoxes();
  model_.set_preferences();
}

void FSaveAs::TakeBoxes() {
  model_.fileName = ui::FromLatin1(tFilename_->text());
  model_.recordSize = ui::FromLatin1(tRecordsize_->text());
  model_.startAddress = ui::FromLatin1(tStart_->text());
  model_.endAddress = ui::FromLatin1(tEnd_->text());
}

void FSaveAs::Sync() {
  lists_->Show(model_.Browser(), "");
  tFilename_->setText(ui::Latin1(model_.fileName));
  tRecordsize_->setText(ui::Latin1(model_.recordSize));
  frontend::ShowText(tStart_, ui::Latin1(model_.startAddress));
  frontend::ShowText(tEnd_, ui::Latin1(model_.endAddress));
  {
    // Shows the model's choice and chooses nothing.
    const QSignalBlocker b20(o20_), b32(o32_), bSelection(oBySelection_), bBlock(oByBlock_);
    (model_.O20() ? o20_ : o32_)->setChecked(true);
    (model_.BySelection() ? oBySelection_ : oByBlock_)->setChecked(true);
  }
  tStart_->setEnabled(model_.AddressesEnabled());
  tEnd_->setEnabled(model_.AddressesEnabled());
}

void FSaveAs::Confirm() {
  TakeBoxes();
  if (model_.Ok()) {
    accept();
    return;
  }
  // Shows the fields as the model holds them after refusing, before the focus moves to the one it
  // points out.
  Sync();
  using Focus = ui::SaveAsDialog::Focus;
  switch (model_.FocusAfterRefusal()) {
    case Focus::Filename: tFilename_->setFocus(); break;
    case Focus::Recordsize: tRecordsize_->setFocus(); break;
    case Focus::StartAddress: tStart_->setFocus(); break;
  }
}

bool FSaveAs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == tStart_ || watched == tEnd_)) {
    auto* box = static_cast<QLineEdit*>(watched);
    std::string t = ui::FromLatin1(box->text());
    ui::SaveAsDialog::AddressLeft(t);
    frontend::ShowText(box, ui::Latin1(t));
  }
  return QDialog::eventFilter(watched, event);
}
