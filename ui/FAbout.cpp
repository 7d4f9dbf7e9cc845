// The About box and its picture, drawn here: a chip with its pins.
#include "ui/FAbout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include "frontend/controls_gui.h"
#include "platform/latin1.h"
#include "ui/version.h"

namespace {

// Draws the chip picture, builds the About dialog around it and hands out one shared box. AboutBox
// creates the box when there is none, and ShowAbout runs it until the user closes it. The version
// label is filled through SetVersion.
QPixmap ChipPicture() {
  constexpr int kSize = 96;
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Eight pins on every side, then the package over them.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xB0, 0xB0, 0xB0));
  for (int i = 0; i < 8; ++i) {
    // The pins start at 20, 28 and so on to 76, the last ending at 80, the package's edge. They
    // reach 2 pixels under the package, so no gap shows.
    const int at = 20 + i * 8;
    p.drawRect(at, 6, 4, 12);
    p.drawRect(at, kSize - 18, 4, 12);
    p.drawRect(6, at, 12, 4);
    p.drawRect(kSize - 18, at, 12, 4);
  }
  p.setBrush(QColor(0x20, 0x28, 0x30));
  p.drawRoundedRect(16, 16, kSize - 32, kSize - 32, 5, 5);
  p.setBrush(QColor(0x60, 0x68, 0x70));
  p.drawEllipse(22, 22, 6, 6);  // the pin-1 mark
  p.setPen(QColor(0x40, 0xC0, 0xF0));
  QFont font("Sans");
  font.setBold(true);
  font.setPixelSize(28);
  p.setFont(font);
  p.drawText(QRect(16, 16, kSize - 32, kSize - 32), Qt::AlignCenter, "Q16");
  return picture;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
  auto* label = frontend::Named(new QLabel(text, parent), name, text);
  // Keeps Qt from reading text that looks like markup as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

FAbout::FAbout(QWidget* parent) : QDialog(parent) {
  frontend::Named(this, "FAbout", "About ToviRex");
  setWindowTitle("About ToviRex");
  setModal(true);

  auto* image = frontend::Named(new QLabel(this), "IImage", "TOVIREX_Quarn");
  image->setPixmap(ChipPicture());

  QLabel* name = Label("TOVIREX_Quarn", "LName", this);
  QFont big = name->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  name->setFont(big);
  QLabel* caption = Label("Version:", "LVersionCaption", this);
  version_ = Label(QString(), "LVersion", this);

  auto* layout = new QGridLayout(this);
  // The picture spans both rows; the name spans the two columns above caption and version.
  layout->addWidget(image, 0, 0, 2, 1);
  layout->addWidget(name, 0, 1, 1, 2);
  layout->addWidget(caption, 1, 1);
  layout->addWidget(version_, 1, 2);
  layout->setColumnStretch(2, 1);
  // Ties the dialog to its layout's size: the user cannot resize it, and a longer version text
  // widens it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  SetVersion(ui::ProgramVersionLabel());
}

void FAbout::SetVersion(const std::string& text) {
  QString shown = platform::Latin1(text);
  version_->setText(shown);
  // Set along with the text, since an accessible name once given does not follow setText().
  version_->setAccessibleName(shown);
}

QString FAbout::Version() const { return version_->text(); }

namespace ui {

FAbout* AboutBox(QWidget* parent) {
  // QPointer turns null when a parent deletes the box, so the next call builds a new one. While
  // the box lives, the parent passed in is ignored.
  static QPointer<FAbout> box;
  if (!box) box = new FAbout(parent);
  return box;
}

void ShowAbout(QWidget* parent) { AboutBox(parent)->exec(); }

}  // namespace ui
