// The Select Range dialog window.
#include "ui/FSelectRange.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "frontend/controls_gui.h"
#include "platform/latin1.h"
#include "ui/select_range.h"

namespace {

using frontend::Named;
using platform::Latin1;
using platform::FromLatin1;

QLineEdit* AddressBox(const char* name, const char* caption, QWidget* parent) {
  auto* box = Named(new QLineEdit(parent), name, caption);
  QFont mono("Courier New");
  mono.setStyleHint(QFont::TypeWriter);
  box->setFont(mono);
  return box;
}

}  // namespace

FSelectRange::FSelectRange(QWidget* parent) : QDialog(parent) {
  setObjectName("FSelectRange");
  setWindowTitle("Select Range");

  QLabel* Label1 = Named(new QLabel("Startaddress", this), "Label1", "Startaddress");
  TStartAddress = AddressBox("TStartAddress", "Startaddress", this);
  Label1->setBuddy(TStartAddress);
  QLabel* Label2 = Named(new QLabel("Endaddress", this), "Label2", "Endaddress");
  TEndAddress = AddressBox("TEndAddress", "Endaddress", this);
  Label2->setBuddy(TEndAddress);

  IBlocks = Named(new QListWidget(this), "IBlocks", "Block size");
  IBlocks->setToolTip("Block size in bytes: fills in the end address");

  const frontend::OkCancel okCancel(this);
  QPushButton* BOk = okCancel.ok;
  QPushButton* BCancel = okCancel.cancel;

  auto* boxes = new QGridLayout;
  boxes->addWidget(Label1, 0, 0);
  boxes->addWidget(TStartAddress, 0, 1);
  boxes->addWidget(Label2, 1, 0);
  boxes->addWidget(TEndAddress, 1, 1);
  boxes->setRowStretch(2, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(boxes);
  top->addWidget(IBlocks);
  QHBoxLayout* buttons = okCancel.Row();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  resize(360, 260);

  for (QLineEdit* box : {TStartAddress, TEndAddress}) {
    box->installEventFilter(this);
    connect(box, &QLineEdit::textEdited, this, [this, box] { AddressEdited(box); });
    // A text set without typing (an assistive tool's edit, the program) is
    // checked as typed and formatted as when left, since the box is not left
    // after it.
    frontend::OnSetWithoutTyping(box, [this, box] {
      if (busy_) return;
      AddressEdited(box);
      frontend::ShowText(box, Latin1(ui::FormatAddressText(FromLatin1(box->text()))));
    });
  }
  // A click fills in the end, also on the size already chosen (the start may
  // have changed); so do the keys that choose another size. A click that
  // moves the choice fills in once, when it is released, and so does a press
  // released on another line, which brings no click. Entering the list
  // chooses nothing (the cursor line it gets is not a choice), so a typed end
  // survives a Tab through the list.
  IBlocks->viewport()->installEventFilter(this);
  connect(IBlocks, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    mouseDown_ = false;
    BlockChosen(IBlocks->row(item));
  });
  connect(IBlocks, &QListWidget::itemSelectionChanged, this, [this] {
    const int row = frontend::SelectedRow(IBlocks);
    if (mouseDown_) movedWhileDown_ = true;
    else if (row >= 0) BlockChosen(row);
  });
  connect(BOk, &QPushButton::clicked, this, &FSelectRange::Ok);
  connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FSelectRange::initialize() {
  frontend::ShowText(TStartAddress, ui::kStartAddressInitial);
  IBlocks->clear();
  for (const char* size : ui::kBlockSizes) IBlocks->addItem(size);
}

void FSelectRange::AddressEdited(QLineEdit* box) {
  if (busy_) return;
  busy_ = true;
  if (!ui::AddressTextOk(FromLatin1(box->text()))) {
    frontend::ShowText(box, ui::kStartAddressInitial);
    box->selectAll();
  }
  busy_ = false;
}

void FSelectRange::BlockChosen(int row) {
  if (row < 0 || row >= IBlocks->count()) return;
  const std::string size = FromLatin1(IBlocks->item(row)->text());
  frontend::ShowText(TEndAddress, Latin1(ui::BlockEndText(FromLatin1(TStartAddress->text()), size)));
  // The end box checks what it was given, as it checks what is typed.
  AddressEdited(TEndAddress);
}

void FSelectRange::Ok() {
  // Enter takes OK without leaving the box: it is formatted as when left.
  if (auto* box = qobject_cast<QLineEdit*>(focusWidget()))
    frontend::ShowText(box, Latin1(ui::FormatAddressText(FromLatin1(box->text()))));
  ui::AddRange(FromLatin1(TStartAddress->text()), FromLatin1(TEndAddress->text()));
  accept();
}

bool FSelectRange::eventFilter(QObject* watched, QEvent* event) {
  if (watched == IBlocks->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      mouseDown_ = true;
      movedWhileDown_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // A release off the line pressed brings no click: the line the press
      // and the drag left selected is the choice.
      QTimer::singleShot(0, this, [this] {
        const int row = frontend::SelectedRow(IBlocks);
        if (std::exchange(mouseDown_, false) && movedWhileDown_ && row >= 0) BlockChosen(row);
      });
    }
    return QDialog::eventFilter(watched, event);
  }
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && !busy_) {
    if (event->type() == QEvent::FocusIn) {
      // After the click has placed the cursor, so that typing replaces all six.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
      frontend::ShowText(box, Latin1(ui::FormatAddressText(FromLatin1(box->text()))));
    }
  }
  return QDialog::eventFilter(watched, event);
}
