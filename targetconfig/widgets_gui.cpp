// Shared control helpers of the target configuration windows.
#include "targetconfig/widgets_gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace targetconfig {
namespace {

// Builds the controls of the target configuration windows and attaches the hooks through which
// their checks run. The Make functions create each control as a child of the given parent, which
// then owns it. OnEdited carries a box's text to a check as a Latin-1 string and writes back what
// the check changed. OnFocusLeft installs a FocusLeft, which is a child of the widget it watches
// and so is deleted with it.
class FocusLeft : public QObject {
 public:
  FocusLeft(QWidget* w, std::function<void()> fn) : QObject(w), fn_(std::move(fn)) { w->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::FocusOut) {
      const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
      // A window that is no longer shown is being closed or taken down; its
      // owner may already be gone.
      const bool windowShown = static_cast<QWidget*>(parent())->window()->isVisible();
      // Losing focus to another window or a popup does not count, so a message box opened by fn_
      // does not call it again. running_ covers the case where fn_ itself moves the focus.
      if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && windowShown && !running_) {
        running_ = true;
        fn_();
        running_ = false;
      }
    }
    // The event is passed on, so the widget still does its own focus handling.
    return QObject::eventFilter(watched, e);
  }

 private:
  std::function<void()> fn_;
  bool running_ = false;
};

}  // namespace

using frontend::Named;

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& caption) {
  return Named(new QLineEdit(parent), name, caption);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, const QString& text) {
  return Named(new QCheckBox(text, parent), name, caption);
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QString& caption) {
  return Named(new QComboBox(parent), name, caption);
}

QListWidget* MakeList(QWidget* parent, const char* name, const QString& caption) {
  return Named(new QListWidget(parent), name, caption);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = Named(new QPushButton(caption, parent), name, caption);
  // Qt makes buttons in a QDialog auto-default unless told otherwise.
  b->setAutoDefault(false);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAccessibleName(text);
  return l;
}

QGroupBox* MakeFrame(QWidget* parent, const QString& caption) {
  auto* g = new QGroupBox(caption, parent);
  g->setAccessibleName(caption);
  return g;
}

frontend::OkCancel MakeOkCancel(QWidget* dialog) {
  const frontend::OkCancel buttons(dialog);
  buttons.ok->setAutoDefault(false);
  buttons.cancel->setAutoDefault(false);
  return buttons;
}

void OnEdited(QLineEdit* box, std::function<void(std::string&)> check) {
  QObject::connect(box, &QLineEdit::textEdited, box, [box, check = std::move(check)] {
    std::string text = FromLatin1(box->text());
    check(text);
    if (Latin1(text) != box->text()) ShowText(box, text);
  });
}

void ShowText(QLineEdit* box, const std::string& text) { frontend::ShowText(box, Latin1(text)); }

void OnFocusLeft(QWidget* w, std::function<void()> fn) { new FocusLeft(w, std::move(fn)); }

std::vector<int> SelectedRows(const QListWidget* list) {
  std::vector<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

}  // namespace targetconfig
