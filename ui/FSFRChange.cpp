// The SFR change editor window.
#include "ui/FSFRChange.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frontend/controls_gui.h"
#include "platform/latin1.h"

namespace {

using platform::Latin1;
using platform::FromLatin1;

// Edits one register in two views, a hexadecimal value and a row of bit boxes, both drawn from
// model_. SetSfrIndex() has to succeed before the window is shown, as it places and fills the
// boxes that the constructor leaves hidden. Typing goes to the model at once, but the value box
// follows a bit box only when that box is left or double-clicked. While the model handles input,
// busy_ is set, so a focus loss during that time does not count as leaving a box.
constexpr int kWidth = 440;
constexpr int kHeight = 140;

// Sets the box's text without it counting as typing or as an edit.
void Show(QLineEdit* box, const std::string& text) { frontend::ShowText(box, Latin1(text)); }

// Clears busy on every way out.
struct BusyGuard {
  // The destructor sets the flag to false rather than to its former value, so guards on one flag
  // must not nest; callers of BitLeft() check busy_ first.
  explicit BusyGuard(bool& b) : flag(b) { flag = true; }
  ~BusyGuard() { flag = false; }
  bool& flag;
};

}  // namespace

FSFRChange::FSFRChange(QWidget* parent) : QDialog(parent) {
  setObjectName("FSFRChange");
  setWindowTitle("SFR - Change");
  setFixedSize(kWidth, kHeight);
  const int c = kWidth / 20;

  LSfrName = new QLabel(this);
  LSfrName->setObjectName("LSfrName");
  LSfrName->setGeometry(2 * c, 12, 10 * c, 23);
  QFont bold = LSfrName->font();
  bold.setBold(true);
  LSfrName->setFont(bold);

  TValue = frontend::Named(new QLineEdit(this), "TValue", "Value");
  TValue->setToolTip("Value (hexadecimal)");
  TValue->setGeometry(kWidth - 5 * c, 12, 3 * c, 23);

  for (int i = 0; i < 16; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString("TBitValue%1").arg(i));
    box->setAccessibleName(QString("Bit %1").arg(i));
    box->setAlignment(Qt::AlignCenter);
    box->hide();
    box->installEventFilter(this);
    connect(box, &QLineEdit::textEdited, this, [this, i](const QString& t) { BitEdited(i, t); });
    // A text set without typing (an assistive tool's edit, the program) counts
    // as typed and left at once, since no focus loss follows it; as with
    // typing, the skip that a double click set up no longer holds.
    frontend::OnSetWithoutTyping(box, [this, i] {
      model_.BitDblClicked = 0;
      BitLeft(i);
    });
    TBitValue[static_cast<std::size_t>(i)] = box;
  }

  // A fixed hint: the boxes carry no bit numbers of their own.
  QLabel* Label1 = new QLabel("Bit 15 at the left, bit 0 at the right; a double click counts a field up.", this);
  Label1->setObjectName("Label1");
  Label1->setAccessibleName(Label1->text());
  Label1->setGeometry(2 * c, ui::kBitBoxTop + ui::kBitBoxHeight + 4, 16 * c, 20);
  QFont small = Label1->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  Label1->setFont(small);

  const frontend::OkCancel okCancel(this);
  QPushButton* BOk = okCancel.ok;
  QPushButton* BCancel = okCancel.cancel;
  BOk->setGeometry(kWidth - 2 * c - 190, kHeight - 40, 90, 28);
  BCancel->setGeometry(kWidth - 2 * c - 90, kHeight - 40, 90, 28);

  // The value counts however its text was set, as typed.
  connect(TValue, &QLineEdit::textEdited, this, &FSFRChange::ValueEdited);
  frontend::OnSetWithoutTyping(TValue, [this] { ValueEdited(TValue->text()); });
  connect(BOk, &QPushButton::clicked, this, &FSFRChange::Ok);
  connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool FSFRChange::SetSfrIndex(std::int16_t index) {
  if (!model_.SetSfrIndex(index)) return false;
  const settings::TSfr& sfr = model_.Sfr();
  LSfrName->setText(Latin1(sfr.Name));
  LSfrName->setAccessibleName(Latin1(sfr.Name));
  Show(TValue, model_.ValueText());
  const auto boxes = ui::LayoutBitBoxes(sfr, width());
  for (int i = 0; i < 16; ++i) {
    QLineEdit* box = TBitValue[static_cast<std::size_t>(i)];
    const ui::BitBox& b = boxes[static_cast<std::size_t>(i)];
    box->hide();
    Show(box, "");
    box->setGeometry(b.left, ui::kBitBoxTop, b.width, ui::kBitBoxHeight);
    box->setEnabled(b.enabled);
    box->setToolTip(Latin1(b.toolTip));
    box->setAccessibleName(b.enabled ? Latin1(b.toolTip) : QString("Bit %1").arg(i));
    // Grey for a bit without a field, white for a field.
    box->setStyleSheet(b.enabled ? "QLineEdit { background-color: #FFFFFF; color: #000000; }"
                                 : "QLineEdit { background-color: #777777; }");
    box->setVisible(b.visible);
  }
  RefreshBits();
  return true;
}

void FSFRChange::RefreshBits() {
  for (int i = 0; i < 16; ++i)
    if (model_.Sfr().BitWidth[static_cast<std::size_t>(i)] != 0)
      Show(TBitValue[static_cast<std::size_t>(i)], model_.BitText(i));
}

void FSFRChange::ShowValue() {
  Show(TValue, model_.ValueText());
  RefreshBits();
}

void FSFRChange::ValueEdited(const QString& text) {
  BusyGuard guard(busy_);
  // Refused input is replaced by the model's value; accepted text stays as typed, and the bit
  // boxes follow in both cases.
  if (!model_.ValueChanged(FromLatin1(text))) Show(TValue, model_.ValueText());
  RefreshBits();
}

void FSFRChange::BitEdited(int i, const QString& text) {
  BusyGuard guard(busy_);
  // Accepted input redraws nothing yet: BitLeft() brings both views up to date when the box is
  // left.
  if (!model_.BitChanged(i, FromLatin1(text))) RefreshBits();
}

void FSFRChange::BitLeft(int i) {
  BusyGuard guard(busy_);
  // The model gets the box's final text first, then both views are redrawn from the result.
  model_.BitLostFocus(i, FromLatin1(TBitValue[static_cast<std::size_t>(i)]->text()));
  ShowValue();
}

void FSFRChange::Ok() {
  // Enter takes OK without leaving the box being typed in: it counts as left.
  const int i = BoxIndex(focusWidget());
  if (i >= 0 && !busy_) BitLeft(i);
  model_.Ok();
  accept();
}

int FSFRChange::BoxIndex(QObject* o) const {
  for (int i = 0; i < 16; ++i)
    if (TBitValue[static_cast<std::size_t>(i)] == o) return i;
  return -1;
}

bool FSFRChange::eventFilter(QObject* watched, QEvent* event) {
  const int i = BoxIndex(watched);
  if (i >= 0 && !busy_) {
    if (event->type() == QEvent::FocusOut) {
      BitLeft(i);
    } else if (event->type() == QEvent::MouseButtonDblClick && TBitValue[static_cast<std::size_t>(i)]->isEnabled()) {
      model_.BitDoubleClicked(i);
      ShowValue();
      // Handled here, so the line edit does not also select the word under the mouse.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
