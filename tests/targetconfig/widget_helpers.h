// Helpers of the window tests: finding controls by name, acting on a modal
// dialog once it shows, and the accessible-name check of every control.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

namespace tctest {

template <class W>
W* Child(QWidget* parent, const char* name) {
  W* w = parent->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Runs fn once w is shown (a modal exec has started its own loop). Gives up
// with a failure when w does not show within a few thousand loop passes.
inline void WhenShown(QWidget* w, std::function<void()> fn) {
  auto* timer = new QTimer;
  auto passes = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, w, fn, passes] {
    if (!w->isVisible()) {
      if (++*passes < 5000) return;
      ADD_FAILURE() << "window did not show: " << w->objectName().toStdString();
    } else {
      // The dialog takes the focus the way a modal window does on screen.
      w->activateWindow();
      QApplication::setActiveWindow(w);
      fn();
    }
    timer->stop();
    timer->deleteLater();
  });
  timer->start(1);
}

inline void Click(QWidget* parent, const char* name) {
  auto* b = Child<QAbstractButton>(parent, name);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isVisible()) << name;
  QTest::mouseClick(b, Qt::LeftButton);
}

// Types into a box that has the focus, as the user does.
inline void Type(QWidget* parent, const char* name, const QString& text) {
  auto* e = Child<QLineEdit>(parent, name);
  ASSERT_NE(e, nullptr);
  e->setFocus(Qt::TabFocusReason);
  e->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(e, Qt::Key_Delete);
  } else {
    QTest::keyClicks(e, text);
  }
}

// Moves the focus on to another control of the window (the box is left).
inline void FocusTo(QWidget* parent, const char* name) { Child<QWidget>(parent, name)->setFocus(Qt::TabFocusReason); }

inline void ClickRow(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline std::vector<std::string> Items(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

// Every control of the window carries a name and an accessible name.
inline void ExpectNamedControls(QWidget* window) {
  int controls = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w);
    if (!control || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
    if (w->window() != window) continue;  // a child dialog's own controls
    ++controls;
    EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_GT(controls, 0);
}

// Shows a window for a test as the active one, so that focus moves reach it.
inline void ShowActive(QWidget* w) {
  w->show();
  w->activateWindow();
  QApplication::setActiveWindow(w);
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

}  // namespace tctest
