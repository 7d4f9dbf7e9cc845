// The splash window "Launching Tovirex": a line of text and the progress bar
// that start-up moves on. Shown not modally; hidden, not destroyed, at the end.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class FInfo : public QWidget {
  Q_OBJECT

 public:
  explicit FInfo(QWidget* parent = nullptr);

  // The progress bar XProgress (0 to 100), painted at once: start-up does not
  // yield to the message loop between its steps.
  void SetProgress(int value);
  int Progress() const;

 private:
  QLabel* text_ = nullptr;
  QProgressBar* progress_ = nullptr;
};
