// The splash window.
#include "ui/FInfo.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

FInfo::FInfo(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName("FInfo");
  setWindowTitle("Launching Tovirex");
  setAccessibleName("Launching Tovirex");

  text_ = new QLabel("Please wait while loading Tovirex ...", this);
  text_->setObjectName("LInfo");
  text_->setAccessibleName(text_->text());

  progress_ = new QProgressBar(this);
  progress_->setObjectName("XProgress");
  progress_->setAccessibleName("Progress");
  progress_->setRange(0, 100);
  progress_->setValue(0);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(progress_);
  setMinimumWidth(360);
}

void FInfo::SetProgress(int value) {
  progress_->setValue(value);
  if (isVisible()) progress_->repaint();
}

int FInfo::Progress() const { return progress_->value(); }
