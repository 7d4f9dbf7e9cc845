// "Configure" window.
#include "targetconfig/FConfigure.h"

#include <QCheckBox>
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
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "frontend/controls_gui.h"
#include "settings/mem_units.h"
#include "targetconfig/FMemory.h"
#include "targetconfig/widgets_gui.h"

using namespace targetconfig;

namespace {

// A mark column: a click on a line toggles its mark. A line that becomes
// selected in another way, an assistive tool's Toggle action on it or the
// program, counts as that click; the mouse and the keys only select as they
// go (the keys move along the column, the mouse acts on its click).
class MarkColumn : public QListWidget {
 public:
  using QListWidget::QListWidget;
  bool ByHand() const { return byHand_; }

 protected:
  bool viewportEvent(QEvent* e) override {
    const QScopedValueRollback<bool> hand(byHand_, true);
    return QListWidget::viewportEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    const QScopedValueRollback<bool> hand(byHand_, true);
    QListWidget::keyPressEvent(e);
  }

 private:
  bool byHand_ = false;
};

// A mark column or the unit list: fixed pitch, one line per memory line.
QListWidget* MemoryColumn(QListWidget* l, const char* name, const QString& caption, const QString& tip) {
  frontend::Named(l, name, caption);
  l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  l->setToolTip(tip);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->setUniformItemSizes(true);
  l->setTextElideMode(Qt::ElideNone);
  return l;
}

}  // namespace

// Build has to come before initialize, which fills the type list that Build creates. The units
// editor is a child of this dialog and is destroyed with it. No configuration is shown until
// get_preferences is called.
FConfigure::FConfigure(QWidget* parent) : QDialog(parent) {
  setObjectName("FConfigure");
  setWindowTitle("Configure");
  setModal(true);
  memory_ = new FMemory(this);
  Build();
  initialize();
}

void FConfigure::Build() {
  auto* controller = MakeFrame(this, "Controller type");
  type_ = MakeCombo(controller, "DMCType", "Controller type");
  clock_ = MakeEdit(controller, "TClk", "Clk rate");
  auto* clkLabel = MakeLabel(controller, "Clk rate");
  clkLabel->setBuddy(clock_);
  clock_->setFixedWidth(QFontMetrics(clock_->font()).horizontalAdvance("00000000000000") + 12);
  auto* clk = new QHBoxLayout;
  clk->addWidget(clkLabel);
  clk->addWidget(clock_);
  clk->addWidget(MakeLabel(controller, "Hz"));
  clk->addStretch();
  auto* c = new QVBoxLayout(controller);
  c->addWidget(type_);
  c->addLayout(clk);

  auto* commandsBox = MakeFrame(this, "Initial command calls");
  einit_ = MakeCheck(commandsBox, "CEINIT", "EINIT", "EINIT");
  auto* e = new QHBoxLayout(commandsBox);
  e->addWidget(einit_);

  const frontend::OkCancel okCancel = MakeOkCancel(this);
  auto* clear = MakeButton(this, "BClear", "Clear");
  QHBoxLayout* buttons = okCancel.Row();
  buttons->insertWidget(0, clear);

  auto* left = new QVBoxLayout;
  left->addWidget(controller);
  left->addWidget(BuildRegisters());
  left->addWidget(commandsBox);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(BuildMemory());
  auto* all = new QVBoxLayout(this);
  all->addLayout(columns);
  all->addLayout(buttons);

  // A type chosen while the window is shown asks, however it was chosen: the
  // mouse, the keys, an assistive tool or the program; the window's own
  // filling and showing of the list block its signals. A choice by hand
  // brings both signals, one after the other, and asks once; choosing the
  // shown type again by hand brings only the second and asks again.
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int index) {
    ChooseType(index);
    typeJustChosen_ = true;
    QTimer::singleShot(0, this, [this] { typeJustChosen_ = false; });
  });
  connect(type_, &QComboBox::activated, this, [this](int index) {
    if (!std::exchange(typeJustChosen_, false)) ChooseType(index);
  });
  connect(okCancel.ok, &QPushButton::clicked, this, &FConfigure::Ok);
  connect(okCancel.cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(clear, &QPushButton::clicked, this, &FConfigure::clear_config);
}

QWidget* FConfigure::BuildRegisters() {
  auto* frame = MakeFrame(this, "Initialize register");
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(6);
  const auto& boxes = RegisterBoxes();
  for (int i = 0; i < kRegisterBoxes; ++i) {
    const RegisterBox& b = boxes[i];
    // The generic address boxes carry their row's name too, so that the two
    // "Addr." boxes can be told apart.
    QString caption = QString::fromLatin1(b.label);
    if (b.addressTest) caption = QString::fromLatin1(boxes[i - 1].label) + " " + caption;
    registers_[i] = MakeEdit(frame, b.textName, caption);
    registers_[i]->setMaxLength(32);
    registers_[i]->setFixedWidth(QFontMetrics(registers_[i]->font()).horizontalAdvance("0000000") + 12);
    if (!checks_[b.check]) checks_[b.check] = MakeCheck(frame, b.checkName, QString::fromLatin1(b.label));
  }
  // Two columns: the bus and system registers on the left; the generic
  // registers (data and address on one row) and the DPPs on the right.
  auto place = [&](int box, int row, int col) {
    const RegisterBox& b = boxes[box];
    if (!b.addressTest) grid->addWidget(checks_[b.check], row, col);
    auto* label = MakeLabel(frame, QString::fromLatin1(b.label));
    label->setBuddy(registers_[box]);
    grid->addWidget(label, row, col + 1);
    grid->addWidget(registers_[box], row, col + 2);
    grid->addWidget(MakeLabel(frame, "h"), row, col + 3);
  };
  for (int i = 0; i < 9; ++i) place(i, i, 0);
  grid->setColumnMinimumWidth(4, 16);
  place(9, 0, 5);
  place(10, 0, 9);
  place(11, 1, 5);
  place(12, 1, 9);
  for (int i = 13; i < 17; ++i) place(i, i - 11, 5);
  grid->setRowStretch(9, 1);

  for (int i = 0; i < kRegisterBoxes; ++i) {
    OnEdited(registers_[i], [i](std::string& text) { targetconfig::RegisterEdited(i, text); });
    OnFocusLeft(registers_[i], [this, i] { RegisterLeft(i); });
    // A text set without typing (an assistive tool's edit, the program) is
    // checked as typed and taken as left, since the box is not left after it.
    frontend::OnSetWithoutTyping(registers_[i], [this, i] {
      std::string text = FromLatin1(registers_[i]->text());
      targetconfig::RegisterEdited(i, text);
      ShowText(registers_[i], text);
      RegisterLeft(i);
    });
  }
  return frame;
}

QWidget* FConfigure::BuildMemory() {
  auto* frame = MakeFrame(this, "Memory");
  auto* activated = new MarkColumn(frame);
  auto* mapped = new MarkColumn(frame);
  activated_ = MemoryColumn(activated, "IMemoryActivated", "A", "Activate Memory Unit");
  mapped_ = MemoryColumn(mapped, "IMemoryMapped", "M", "Map Region");
  list_ = MemoryColumn(new QListWidget(frame), "IMemoryList", "All Memory Units", "All Memory Units");
  const QFontMetrics fm(list_->font());
  for (QListWidget* mark : {activated_, mapped_}) {
    mark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mark->setFixedWidth(fm.horizontalAdvance("XX") + 8);
  }
  // Wide enough for the name and the address range; the indexes at the end
  // of each line stay out of sight.
  list_->setFixedWidth(fm.horizontalAdvance(QString(29, 'X')) + list_->verticalScrollBar()->sizeHint().width() + 12);

  auto* add = MakeButton(frame, "BMemoryAdd", "Add");
  auto* edit = MakeButton(frame, "BMemoryEdit", "Edit");
  auto* remove = MakeButton(frame, "BMemoryRemove", "Remove");
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(2);
  auto* a = MakeLabel(frame, "A");
  a->setToolTip("Activate Memory Unit");
  auto* m = MakeLabel(frame, "M");
  m->setToolTip("Map Region");
  grid->addWidget(a, 0, 0, Qt::AlignHCenter);
  grid->addWidget(m, 0, 1, Qt::AlignHCenter);
  grid->addWidget(activated_, 1, 0);
  grid->addWidget(mapped_, 1, 1);
  grid->addWidget(list_, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(edit);
  buttons->addWidget(remove);
  grid->addLayout(buttons, 2, 0, 1, 3);

  // The three lists scroll together, line by line.
  for (QListWidget* from : {activated_, mapped_, list_})
    for (QListWidget* to : {activated_, mapped_, list_})
      if (from != to)
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(), &QScrollBar::setValue);
  connect(add, &QPushButton::clicked, this, &FConfigure::Add);
  connect(edit, &QPushButton::clicked, this, &FConfigure::Edit);
  connect(list_, &QListWidget::itemDoubleClicked, this, &FConfigure::Edit);
  connect(remove, &QPushButton::clicked, this, &FConfigure::Remove);
  connect(activated_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ToggleActivation(activated_->row(item)); });
  connect(mapped_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ToggleMapping(mapped_->row(item)); });
  for (auto [column, toggle] :
       {std::pair{activated, &FConfigure::ToggleActivation}, {mapped, &FConfigure::ToggleMapping}}) {
    connect(column, &QListWidget::itemSelectionChanged, this, [this, column, toggle] {
      const int row = frontend::SelectedRow(column);
      if (!column->ByHand() && row >= 0) (this->*toggle)(row);
    });
  }
  return frame;
}

// Takes a snapshot of the widgets that the model functions can work on. typeIndex is -1 while no
// controller type is chosen.
ConfigureForm FConfigure::ReadForm() const {
  ConfigureForm form;
  for (int i = 0; i < type_->count(); ++i) form.types.push_back(FromLatin1(type_->itemText(i)));
  form.typeIndex = type_->currentIndex();
  form.clock = FromLatin1(clock_->text());
  for (int i = 0; i < kRegisterBoxes; ++i) form.registerText[i] = FromLatin1(registers_[i]->text());
  for (int i = 0; i < kRegisterChecks; ++i) form.registerCheck[i] = checks_[i]->isChecked() ? 1 : 0;
  form.einit = einit_->isChecked() ? 1 : 0;
  return form;
}

void FConfigure::ShowForm(const ConfigureForm& form) {
  for (int i = 0; i < kRegisterBoxes; ++i) ShowText(registers_[i], form.registerText[i]);
  for (int i = 0; i < kRegisterChecks; ++i) checks_[i]->setChecked(form.registerCheck[i] == 1);
  einit_->setChecked(form.einit == 1);
}

void FConfigure::clear_config() {
  const QSignalBlocker a(activated_), m(mapped_);
  activated_->clear();
  mapped_->clear();
  list_->clear();
  ConfigureForm form = ReadForm();
  ClearConfig(form);
  ShowForm(form);
}

void FConfigure::initialize() {
  ConfigureForm form;
  InitializeTypes(form);
  const QSignalBlocker fillingOnly(type_);
  type_->clear();
  for (const std::string& t : form.types) type_->addItem(Latin1(t));
  type_->setCurrentIndex(-1);
}

void FConfigure::get_preferences() {
  ConfigureForm form = ReadForm();
  GetPreferences(form);
  initialize();
  {
    const QSignalBlocker showingOnly(type_);
    type_->setCurrentIndex(form.typeIndex);
  }
  clock_->setText(Latin1(form.clock));
  ShowForm(form);
  RefreshMemoryList();
}

void FConfigure::set_preferences() { SetPreferences(ReadForm()); }

void FConfigure::RefreshMemoryList() {
  const int top = list_->verticalScrollBar()->value();
  const QSignalBlocker a(activated_), m(mapped_);  // shows the marks, toggles nothing
  activated_->clear();
  mapped_->clear();
  list_->clear();
  for (const MemoryListRow& row : MemoryListRows()) {
    list_->addItem(Latin1(row.line));
    activated_->addItem(Latin1(row.activated));
    mapped_->addItem(Latin1(row.mapped));
  }
  list_->verticalScrollBar()->setValue(top);
}

void FConfigure::RegisterLeft(int box) {
  std::string text = FromLatin1(registers_[box]->text());
  std::int16_t check = checks_[RegisterBoxes()[box].check]->isChecked() ? 1 : 0;
  targetconfig::RegisterLeft(box, text, check);
  ShowText(registers_[box], text);
  checks_[RegisterBoxes()[box].check]->setChecked(check == 1);
}

void FConfigure::Ok() {
  // A box still being typed in (OK from the keyboard) is taken as if left.
  for (int i = 0; i < kRegisterBoxes; ++i)
    if (focusWidget() == registers_[i]) RegisterLeft(i);
  // ReadForm sees only what the boxes show, so the box in use had to be completed first. On a
  // refusal the dialog stays open with its entries.
  if (!ConfigureOk(ReadForm())) return;
  RefreshMemoryList();
  accept();
}

int FConfigure::SelectedUnit() const {
  const std::vector<int> rows = SelectedRows(list_);
  if (rows.empty()) return -1;
  // The unit number comes from the indexes at the end of the line's text, not from the row, since
  // a line also stands for a section and region. The text built by MemoryListRows must therefore
  // stay readable for ReadLineIndexes.
  return ReadLineIndexes(FromLatin1(list_->item(rows.front())->text())).unit;
}

void FConfigure::OpenEditor(int unit) {
  // Covers the -1 that SelectedUnit returns when nothing is selected: no editor opens then.
  if (unit < 0 || unit >= settings::MemUnitCount) return;
  // The editor is one reused dialog, so it must be loaded with the unit before every exec;
  // otherwise it would show the unit edited last.
  memory_->GetMemUnit(unit);
  if (memory_->exec() == QDialog::Accepted) RefreshMemoryList();
}

void FConfigure::Add() { OpenEditor(AddMemUnit()); }

void FConfigure::Edit() { OpenEditor(SelectedUnit()); }

void FConfigure::Remove() {
  if (RemoveMemUnit(SelectedUnit())) RefreshMemoryList();
}

void FConfigure::ChooseType(int index) {
  if (index >= 0 && isVisible() && AskDefaultUnits(index)) RefreshMemoryList();
}

void FConfigure::ToggleActivation(int row) {
  // Without this test, item(row) would return null for a row outside the list, and its text is
  // read right after.
  if (row < 0 || row >= list_->count()) return;
  if (targetconfig::ToggleActivation(ReadLineIndexes(FromLatin1(list_->item(row)->text())).unit)) RefreshMemoryList();
}

void FConfigure::ToggleMapping(int row) {
  if (row < 0 || row >= list_->count()) return;
  // Mapping belongs to a single region, so all three indexes are needed, whereas activation goes
  // by the unit alone.
  const LineIndexes ix = ReadLineIndexes(FromLatin1(list_->item(row)->text()));
  if (targetconfig::ToggleMapping(ix.unit, ix.section, ix.region)) RefreshMemoryList();
}
