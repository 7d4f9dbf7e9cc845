// "Memory Units" window.
#include "targetconfig/FMemory.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "settings/mem_units.h"
#include "targetconfig/FMemoryActivate.h"
#include "targetconfig/FMemoryFeature.h"
#include "targetconfig/FMemoryRegions.h"
#include "targetconfig/widgets_gui.h"

using namespace targetconfig;
using settings::MemUnitEdit;

namespace {

// A list with its Add and Remove buttons beside it.
QHBoxLayout* ListWithButtons(QListWidget* list, QPushButton* add, QPushButton* remove) {
  // The returned row has no parent yet. The caller must set it on a widget or add it to another
  // layout, which then owns it.
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list, 1);
  row->addLayout(buttons);
  return row;
}

void Fill(QListWidget* list, const std::vector<std::string>& lines) {
  // Clearing also drops the selection, so after a refresh the user has to choose a line again
  // before the next Remove.
  list->clear();
  for (const std::string& l : lines) list->addItem(Latin1(l));
}

int SelectedRow(const QListWidget* list) {
  const std::vector<int> rows = SelectedRows(list);
  // An empty selection gives -1, which the Remove buttons pass on to the editor as it is.
  return rows.empty() ? -1 : rows.front();
}

}  // namespace

// The window edits one shared working copy, settings::MemUnitEdit: editor_ changes it and
// RefreshAll shows it. Build has to precede initialize, which fills the type list. The three small
// dialogs are children of this window and are destroyed with it.
FMemory::FMemory(QWidget* parent) : QDialog(parent) {
  setObjectName("FMemory");
  setWindowTitle("Memory Units");
  setModal(true);
  Build();
  regions_ = new FMemoryRegions(this, this);
  activate_ = new FMemoryActivate(this, this);
  feature_ = new FMemoryFeature(this, this);
  initialize();
}

void FMemory::Build() {
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  auto* general = MakeFrame(this, "General");
  name_ = MakeEdit(general, "TName", "Name");
  type_ = MakeCombo(general, "DType", "Type");
  blank_ = MakeEdit(general, "TBlank", "Blank");
  burst_ = MakeEdit(general, "TBurstsize", "Burstsize");
  auto* g = new QGridLayout(general);
  const std::pair<const char*, QWidget*> rows[] = {{"Name", name_}, {"Type", type_}, {"Blank", blank_}, {"Burstsize", burst_}};
  for (int r = 0; r < 4; ++r) {
    auto* l = MakeLabel(general, rows[r].first);
    l->setBuddy(rows[r].second);
    g->addWidget(l, r, 0);
    g->addWidget(rows[r].second, r, 1, 1, r < 2 ? 3 : 1);
  }
  for (QLineEdit* small : {blank_, burst_})
    small->setFixedWidth(QFontMetrics(small->font()).horizontalAdvance("00000000") + 12);
  g->setColumnStretch(3, 1);
  g->addWidget(MakeLabel(general, "h"), 2, 2);
  g->addWidget(MakeLabel(general, "h"), 3, 2);

  auto* sectionsBox = MakeFrame(this, "Sections");
  sections_ = MakeList(sectionsBox, "ISections", "Sections");
  sections_->setFont(fixed);
  sections_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(26, 'X')) + 30);
  auto* addSection = MakeButton(sectionsBox, "BAddSection", "Add");
  auto* removeSection = MakeButton(sectionsBox, "BRemoveSection", "Remove");
  sectionsBox->setLayout(ListWithButtons(sections_, addSection, removeSection));

  auto* activateBox = MakeFrame(this, "Activate");
  activateList_ = MakeList(activateBox, "IActivate", "Activate");
  activateList_->setFont(fixed);
  auto* addActivate = MakeButton(activateBox, "BAddActivate", "Add");
  auto* removeActivate = MakeButton(activateBox, "BRemove", "Remove");
  activateBox->setLayout(ListWithButtons(activateList_, addActivate, removeActivate));

  auto* driver = MakeFrame(this, "Driver");
  driverPath_ = MakeEdit(driver, "TDriverPath", "Path");
  driverPath_->setMinimumWidth(220);
  auto* browse = MakeButton(driver, "BBrowseDriver", "...");
  browse->setToolTip("Search Driver");
  browse->setMaximumWidth(40);
  features_ = MakeList(driver, "IFeatures", "Features");
  auto* addFeature = MakeButton(driver, "BAddFeature", "Add");
  auto* removeFeature = MakeButton(driver, "BRemoveFeature", "Remove");
  auto* path = new QHBoxLayout;
  auto* pathLabel = MakeLabel(driver, "Path");
  pathLabel->setBuddy(driverPath_);
  path->addWidget(pathLabel);
  path->addWidget(driverPath_, 1);
  path->addWidget(browse);
  auto* d = new QVBoxLayout(driver);
  d->addLayout(path);
  auto* featuresLabel = MakeLabel(driver, "Features");
  featuresLabel->setBuddy(features_);
  d->addWidget(featuresLabel);
  d->addLayout(ListWithButtons(features_, addFeature, removeFeature));

  const frontend::OkCancel okCancel = MakeOkCancel(this);

  auto* grid = new QGridLayout;
  grid->addWidget(general, 0, 0);
  grid->addWidget(sectionsBox, 0, 1);
  grid->addWidget(activateBox, 1, 0);
  grid->addWidget(driver, 1, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(okCancel.Row());
  resize(720, 440);

  // A box's text reaches the copy when the box is left. A text set without
  // typing (an assistive tool's edit, the program) is checked as typed and
  // taken at once, since the box is not left after it; the same holds for a
  // kind however it was chosen. RefreshAll's showing of the copy takes nothing.
  auto takeName = [this] { editor_.NameLeft(FromLatin1(name_->text())); };
  OnFocusLeft(name_, takeName);
  frontend::OnSetWithoutTyping(name_, takeName);
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { editor_.TypeLeft(FromLatin1(type_->currentText())); });
  OnEdited(blank_, [this](std::string& text) { editor_.BlankEdited(text); });
  OnFocusLeft(blank_, [this] { editor_.BlankLeft(FromLatin1(blank_->text())); });
  frontend::OnSetWithoutTyping(blank_, [this] {
    std::string text = FromLatin1(blank_->text());
    editor_.BlankEdited(text);
    ShowText(blank_, text);
    editor_.BlankLeft(text);
  });
  OnEdited(burst_, [this](std::string& text) { editor_.BurstsizeEdited(text); });
  OnFocusLeft(burst_, [this] { BurstsizeLeft(); });
  frontend::OnSetWithoutTyping(burst_, [this] {
    std::string text = FromLatin1(burst_->text());
    editor_.BurstsizeEdited(text);
    ShowText(burst_, text);
    BurstsizeLeft();
  });
  auto takeDriverPath = [this] {
    // A box left as it was shown has nothing to store.
    const std::string text = FromLatin1(driverPath_->text());
    // The box drops its selection when it has handled the focus loss, so the
    // whole text is selected after that, ready to be typed over.
    if (text != MemUnitEdit.DriverPath && !editor_.DriverPathLeft(text))
      QMetaObject::invokeMethod(driverPath_, &QLineEdit::selectAll, Qt::QueuedConnection);
  };
  OnFocusLeft(driverPath_, takeDriverPath);
  frontend::OnSetWithoutTyping(driverPath_, takeDriverPath);

  connect(addSection, &QPushButton::clicked, this, [this] { regions_->exec(); });
  connect(addActivate, &QPushButton::clicked, this, [this] { activate_->exec(); });
  connect(addFeature, &QPushButton::clicked, this, [this] { feature_->exec(); });
  connect(removeSection, &QPushButton::clicked, this, [this] {
    if (editor_.RemoveSectionAtLine(SelectedRow(sections_))) RefreshAll();
  });
  connect(removeActivate, &QPushButton::clicked, this, [this] {
    if (editor_.RemoveActivate(SelectedRow(activateList_))) RefreshAll();
  });
  connect(removeFeature, &QPushButton::clicked, this, [this] {
    if (editor_.RemoveFeature(SelectedRow(features_))) RefreshAll();
  });
  connect(browse, &QPushButton::clicked, this, &FMemory::Browse);
  connect(okCancel.ok, &QPushButton::clicked, this, &FMemory::Ok);
  connect(okCancel.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FMemory::initialize() {
  const QSignalBlocker fillingOnly(type_);
  type_->clear();
  for (const char* kind : MemoryKinds()) type_->addItem(QString::fromLatin1(kind));
}

// Has to be called before exec, since the window shows the working copy and not the unit table.
void FMemory::GetMemUnit(int index) {
  editor_.GetMemUnit(index);
  RefreshAll();
}

void FMemory::RefreshAll() {
  // Shows the copy and takes nothing from the boxes.
  const QSignalBlocker kindShown(type_);
  ShowText(blank_, MemoryEditor::BlankText());
  ShowText(name_, MemUnitEdit.Name);
  // A kind that is not in the list (from a file) is shown as an entry of its
  // own, so that the box never shows, nor stores, a kind the unit lacks.
  while (type_->count() > static_cast<int>(MemoryKinds().size())) type_->removeItem(type_->count() - 1);
  int kind = type_->findText(Latin1(MemUnitEdit.UnitType), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (kind < 0) {
    type_->addItem(Latin1(MemUnitEdit.UnitType));
    kind = type_->count() - 1;
  }
  type_->setCurrentIndex(kind);
  ShowText(burst_, MemoryEditor::BurstsizeText());
  ShowText(driverPath_, MemUnitEdit.DriverPath);
  Fill(activateList_, ActivationLines(MemUnitEdit));
  Fill(sections_, MakeSectionLines(MemUnitEdit).lines);
  std::vector<std::string> features;
  for (int f = 0; f < MemUnitEdit.FeatureCount && f < settings::kFeatureCapacity; ++f)
    features.push_back(MemUnitEdit.Feature[f]);
  Fill(features_, features);
}

void FMemory::AddRegion(std::int32_t start, std::int32_t length, bool mappable, std::int32_t mapAddress,
                        const std::string& mapRegister, std::int32_t mapMask) {
  editor_.AddRegion(start, length, mappable, mapAddress, mapRegister, mapMask);
  RefreshAll();
}

void FMemory::AddActivate(const std::string& reg, std::int32_t mask) {
  editor_.AddActivate(reg, mask);
  RefreshAll();
}

void FMemory::AddFeature(const std::string& feature) {
  editor_.AddFeature(feature);
  RefreshAll();
}

void FMemory::Browse() {
  if (!BrowseDriver) return;
  // The load dialog writes the path into the copy; the editor then takes it
  // over like a typed one, so that a new driver is loaded before its next use.
  const std::string before = MemUnitEdit.DriverPath;
  BrowseDriver();
  const std::string chosen = MemUnitEdit.DriverPath;
  MemUnitEdit.DriverPath = before;
  editor_.SetDriverPath(chosen);
  ShowText(driverPath_, MemUnitEdit.DriverPath);
}

void FMemory::BurstsizeLeft() {
  std::string text = FromLatin1(burst_->text());
  editor_.BurstsizeLeft(text);
  ShowText(burst_, text);
}

// Pressing Enter for OK leaves the focus where it is, so the focus handler of that box has not
// run. One widget at most has the focus, so only one of these tests can hold. The type needs no
// case, since it is stored as soon as it is chosen.
void FMemory::CommitFocused() {
  QWidget* f = focusWidget();
  if (f == name_) editor_.NameLeft(FromLatin1(name_->text()));
  if (f == blank_) editor_.BlankLeft(FromLatin1(blank_->text()));
  if (f == burst_) BurstsizeLeft();
  // Uses the same comparison as the focus handler, so an untouched path is not stored again. The
  // result is ignored, as the dialog closes anyway and there is nothing to select for retyping.
  if (f == driverPath_ && FromLatin1(driverPath_->text()) != MemUnitEdit.DriverPath)
    editor_.DriverPathLeft(FromLatin1(driverPath_->text()));
}

void FMemory::Ok() {
  // Must come before editor_.Ok, so that the working copy holds the last entry when the editor
  // finishes with it. Cancel goes straight to reject and skips both steps.
  CommitFocused();
  editor_.Ok();
  // OpenEditor in the Configure window waits for this Accepted result before it rebuilds its
  // memory list.
  accept();
}
