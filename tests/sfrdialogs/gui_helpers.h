// Helpers of the window tests: finding a dialog's controls by name, typing as
// the user does, leaving a box, and pictures of a window for a look by eye.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace guitest {

template <class T>
T* Control(QWidget& dialog, const char* name) {
  T* c = dialog.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Replaces the box's text key by key, as typing over a selection does.
inline void TypeOver(QLineEdit* box, const QString& text) {
  box->selectAll();
  QTest::keyClicks(box, text);
}

// The box loses the keyboard focus to another control of its window.
inline void Leave(QWidget* box) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(box, &out);
}

// With TOVIREX_GRAB_DIR set, the window's picture goes there as name.png.
inline void Grab(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("TOVIREX_GRAB_DIR"))
    w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

}  // namespace guitest
