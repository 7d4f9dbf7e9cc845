// The "Select Range" dialog: a start and an end address, or a start address
// and a block size from a fixed list; OK adds the range to the selection list.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

class FSelectRange : public QDialog {
  Q_OBJECT

 public:
  explicit FSelectRange(QWidget* parent = nullptr);

  // Start-up: the start box shows "000000" and the block sizes are listed.
  void initialize();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddressEdited(QLineEdit* box);
  void BlockChosen(int row);
  void Ok();

  QLineEdit* TStartAddress = nullptr;
  QLineEdit* TEndAddress = nullptr;
  QListWidget* IBlocks = nullptr;
  bool busy_ = false;            // a message box is up
  bool mouseDown_ = false;       // a click on IBlocks is under way
  bool movedWhileDown_ = false;  // the mouse, held down, moved the choice
};
