// The splash window.
#include "ui/FInfo.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"

// Shows a fixed waiting text over a progress bar that the caller moves on with SetProgress().
FInfo::FInfo(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  frontend::Named(this, "FInfo", "Launching Tovirex");
  setWindowTitle("Launching Tovirex");

  const QString wait = "Please wait while loading Tovirex ...";
  text_ = frontend::Named(new QLabel(wait, this), "LInfo", wait);

  progress_ = frontend::Named(new QProgressBar(this), "XProgress", "Progress");
  progress_->setRange(0, 100);
  progress_->setValue(0);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(progress_);
  setMinimumWidth(360);
}

void FInfo::SetProgress(int value) {
  progress_->setValue(value);
  // repaint() draws within this call, where update() would wait for the event loop; while hidden,
  // the bar just keeps the value.
  if (isVisible()) progress_->repaint();
}

int FInfo::Progress() const { return progress_->value(); }
