// "New Section/Region" window.
#include "targetconfig/FMemoryRegions.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "targetconfig/FMemory.h"
#include "targetconfig/memory_editor.h"
#include "targetconfig/widgets_gui.h"

using namespace targetconfig;

namespace {

// A hexadecimal box holding no number is emptied with a message.
void CheckBox(QLineEdit* box, bool registerBox) {
  std::string text = FromLatin1(box->text());
  const bool ok = registerBox ? RegisterNameLeft(text, kMapRegisterMessage) : CheckHexBox(text);
  if (!ok) ShowText(box, text);
}

// Checked when left; a text set without typing (an assistive tool's edit, the
// program) at once, since the box is not left after it.
void CheckOnLeave(QLineEdit* box, bool registerBox) {
  OnFocusLeft(box, [box, registerBox] { CheckBox(box, registerBox); });
  frontend::OnSetWithoutTyping(box, [box, registerBox] { CheckBox(box, registerBox); });
}

void AddRow(QGridLayout* grid, int row, QWidget* parent, const QString& label, QLineEdit* box, const QString& suffix) {
  auto* l = MakeLabel(parent, label);
  // The buddy link ties the caption to its box for keyboard access.
  l->setBuddy(box);
  grid->addWidget(l, row, 0);
  grid->addWidget(box, row, 1);
  grid->addWidget(MakeLabel(parent, suffix), row, 2);
}

}  // namespace

FMemoryRegions::FMemoryRegions(FMemory* editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("FMemoryRegions");
  setWindowTitle("New Section/Region");
  setModal(true);
  start_ = MakeEdit(this, "TStartAddress", "Start Address");
  length_ = MakeEdit(this, "TLength", "Length");
  auto* mapping = MakeFrame(this, "Mapping");
  mapStart_ = MakeEdit(mapping, "TMapStartAddress", "Map Start Address");
  mapRegister_ = MakeEdit(mapping, "TMapRegister", "Register");
  mapMask_ = MakeEdit(mapping, "TMapMask", "Map Mask");
  const frontend::OkCancel okCancel = MakeOkCancel(this);

  auto* top = new QGridLayout;
  AddRow(top, 0, this, "Start Address", start_, "h");
  AddRow(top, 1, this, "Length", length_, "h");
  // This grid belongs to the mapping frame, so its rows appear inside the frame; the start and
  // length rows sit above it in the dialog itself.
  auto* map = new QGridLayout(mapping);
  AddRow(map, 0, mapping, "Start Address", mapStart_, "h");
  AddRow(map, 1, mapping, "Register", mapRegister_, "(h)");
  AddRow(map, 2, mapping, "Map Mask", mapMask_, "h");
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(mapping);
  all->addLayout(okCancel.Row());

  // These four boxes take plain hexadecimal numbers. A new number box must be added here and also
  // to the matching list in Ok, or it will miss one of the two checks.
  for (QLineEdit* box : {start_, length_, mapStart_, mapMask_}) CheckOnLeave(box, false);
  CheckOnLeave(mapRegister_, true);
  connect(okCancel.ok, &QPushButton::clicked, this, &FMemoryRegions::Ok);
  connect(okCancel.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FMemoryRegions::Ok() {
  // OK from the keyboard leaves the focus in its box: check it as if left.
  QWidget* f = focusWidget();
  for (QLineEdit* box : {start_, length_, mapStart_, mapMask_})
    if (f == box) CheckBox(box, false);
  if (f == mapRegister_) CheckBox(mapRegister_, true);
  RegionForm form{FromLatin1(start_->text()), FromLatin1(length_->text()), FromLatin1(mapStart_->text()),
                  FromLatin1(mapRegister_->text()), FromLatin1(mapMask_->text())};
  RegionValues values;
  // The form is tested as a whole after the single boxes. If it fails, the dialog stays open with
  // its texts and the editor is not called.
  if (!CheckRegionForm(form, values)) return;
  // The values were copied out of the boxes above, so closing first loses nothing, and any message
  // from AddRegion comes after the window has closed.
  accept();
  editor_->AddRegion(values.start, values.length, values.mappable, values.mapAddress, values.mapRegister,
                     values.mapMask);
}
