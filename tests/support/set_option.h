// Sets a check box or option button the ways that are no mouse click: the
// program's setChecked, and an assistive tool's Toggle action through the
// accessibility interface (as a screen reader or a test tool does).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>

namespace testsupport {

enum class SetBy { Program, Assistive };
inline constexpr SetBy kSetWithoutClick[] = {SetBy::Program, SetBy::Assistive};

inline const char* Name(SetBy by) { return by == SetBy::Program ? "setChecked" : "accessible Toggle"; }

// Leaves the control ticked (on) or clear; an option button is only ever set on.
inline void SetOption(QAbstractButton* control, bool on, SetBy by) {
  ASSERT_NE(control, nullptr);
  if (by == SetBy::Program) {
    control->setChecked(on);
  } else if (control->isChecked() != on) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(a, nullptr);
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    ASSERT_TRUE(actions->actionNames().contains(toggle)) << actions->actionNames().join(",").toStdString();
    actions->doAction(toggle);
  }
  ASSERT_EQ(control->isChecked(), on) << control->objectName().toStdString() << " by " << Name(by);
}

}  // namespace testsupport
