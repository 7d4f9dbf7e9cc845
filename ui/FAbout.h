// The About box "About ToviRex": the program's name, its version and a
// picture. Shown modally with exec(); closed with the window's close button,
// it has no buttons of its own.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QWidget;

class FAbout : public QDialog {
  Q_OBJECT

 public:
  explicit FAbout(QWidget* parent = nullptr);

  // The version label LVersion (the box's own load sets the program's version).
  void SetVersion(const std::string& text);
  QString Version() const;

 private:
  QLabel* version_ = nullptr;
};

namespace ui {

// The one About box of the program, made on first use with parent as its
// parent (start-up makes it; it lives as long as that parent).
FAbout* AboutBox(QWidget* parent);

// Help > About: the About box, modally.
void ShowAbout(QWidget* parent);

}  // namespace ui
