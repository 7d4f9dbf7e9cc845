// "Add Feature" window.
#include "targetconfig/FMemoryFeature.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "targetconfig/FMemory.h"
#include "targetconfig/memory_editor.h"
#include "targetconfig/widgets_gui.h"

using namespace targetconfig;

// Offers the fixed feature words in a drop-down list and passes the chosen one to the editor
// through AddFeature when OK is pressed. The list is filled as the last step of construction, and
// Cancel passes nothing on.
FMemoryFeature::FMemoryFeature(FMemory* editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("FMemoryFeature");
  setWindowTitle("Add Feature");
  setModal(true);
  feature_ = MakeCombo(this, "DFeature", "Feature");
  const frontend::OkCancel okCancel = MakeOkCancel(this);

  auto* row = new QHBoxLayout;
  auto* label = MakeLabel(this, "Feature");
  label->setBuddy(feature_);
  row->addWidget(label);
  row->addWidget(feature_, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(row);
  all->addLayout(okCancel.Row());

  connect(okCancel.ok, &QPushButton::clicked, this, &FMemoryFeature::Ok);
  connect(okCancel.cancel, &QPushButton::clicked, this, &QDialog::reject);
  initialize();
}

void FMemoryFeature::initialize() {
  // Emptying the list first lets this run repeatedly without doubling the entries.
  feature_->clear();
  for (const char* word : FeatureWords()) feature_->addItem(QString::fromLatin1(word));
}

void FMemoryFeature::Ok() {
  // With no entry chosen the index is -1, and the editor is handed an empty text.
  const std::string feature = feature_->currentIndex() >= 0 ? FromLatin1(feature_->currentText()) : std::string();
  accept();
  editor_->AddFeature(feature);
}
