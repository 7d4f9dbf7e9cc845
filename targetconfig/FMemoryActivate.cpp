// "Add Activation Register" window.
#include "targetconfig/FMemoryActivate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "memory/text_helpers.h"
#include "targetconfig/FMemory.h"
#include "targetconfig/memory_editor.h"
#include "targetconfig/widgets_gui.h"

using namespace targetconfig;

FMemoryActivate::FMemoryActivate(FMemory* editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("FMemoryActivate");
  setWindowTitle("Add Activation Register");
  setModal(true);
  register_ = MakeEdit(this, "TActivateRegister", "Register Name (or Address)");
  mask_ = MakeEdit(this, "TActivateMask", "Activate Mask");
  const frontend::OkCancel okCancel = MakeOkCancel(this);

  auto* grid = new QGridLayout;
  auto* name = MakeLabel(this, "Register Name \n(or Address)");
  name->setBuddy(register_);
  grid->addWidget(name, 0, 0);
  grid->addWidget(register_, 0, 1);
  grid->addWidget(MakeLabel(this, "(h)"), 0, 2);
  auto* mask = MakeLabel(this, "Activate Mask");
  mask->setBuddy(mask_);
  grid->addWidget(mask, 1, 0);
  grid->addWidget(mask_, 1, 1);
  grid->addWidget(MakeLabel(this, "h"), 1, 2);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(okCancel.Row());

  // The mask is checked at every keystroke, the register when it is left; a
  // text set without typing (an assistive tool's edit, the program) at once.
  OnEdited(mask_, [](std::string& text) { CheckHexBox(text); });
  frontend::OnSetWithoutTyping(mask_, [this] {
    std::string text = FromLatin1(mask_->text());
    if (!CheckHexBox(text)) ShowText(mask_, text);
  });
  OnFocusLeft(register_, [this] { CheckRegister(); });
  frontend::OnSetWithoutTyping(register_, [this] { CheckRegister(); });
  connect(okCancel.ok, &QPushButton::clicked, this, &FMemoryActivate::Ok);
  connect(okCancel.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FMemoryActivate::CheckRegister() {
  std::string text = FromLatin1(register_->text());
  if (!RegisterNameLeft(text, kActivateRegisterMessage)) ShowText(register_, text);
}

void FMemoryActivate::Ok() {
  // OK from the keyboard leaves the focus in the box: check it as if left.
  if (focusWidget() == register_) CheckRegister();
  const std::string reg = FromLatin1(register_->text());
  const std::int32_t mask = memory::HexVal(FromLatin1(mask_->text()));
  // Both values are already held in locals here. The window closes first, so a refusal by the
  // editor appears after this dialog is gone.
  accept();
  editor_->AddActivate(reg, mask);
}
