// Sets a control the ways that are no mouse click: the program (setChecked,
// setCurrentIndex, setCurrentRow, setText), and an assistive tool through the
// accessibility interface (as a screen reader or a test tool does): the Toggle
// action of a check box, an option button or a list line, and the edit of a
// text box's text.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLineEdit>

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

inline const char* LineName(SetBy by) { return by == SetBy::Program ? "setCurrentRow" : "accessible Toggle"; }

// Chooses a line of a list: the program makes it the current line (which
// selects it); an assistive tool's Toggle action on the line's cell selects
// it and leaves the list's current line where it was. The line is left
// selected unless the window acted on the choice by showing its list anew.
inline void SelectLine(QAbstractItemView* list, int row, SetBy by) {
  ASSERT_NE(list, nullptr);
  const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
  ASSERT_TRUE(index.isValid()) << list->objectName().toStdString() << " has no line " << row;
  if (by == SetBy::Program) {
    list->setCurrentIndex(index);
    return;
  }
  ASSERT_FALSE(list->selectionModel()->isSelected(index)) << "the Toggle action would take the selection away";
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->tableInterface(), nullptr);
  // The cells handed out before the list was filled anew are dropped when the
  // platform's accessibility bridge is active; the offscreen platform has
  // none, so the tool's view of the list is brought up to date here.
  QAccessibleTableModelChangeEvent filledAnew(list, QAccessibleTableModelChangeEvent::ModelReset);
  a->tableInterface()->modelChange(&filledAnew);
  QAccessibleInterface* cell = a->tableInterface()->cellAt(row, 0);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->actionInterface(), nullptr);
  const QString toggle = QAccessibleActionInterface::toggleAction();
  ASSERT_TRUE(cell->actionInterface()->actionNames().contains(toggle));
  cell->actionInterface()->doAction(toggle);
}

inline const char* TextName(SetBy by) { return by == SetBy::Program ? "setText" : "accessible text edit"; }

// Puts text into a box without typing: the program's setText, or an assistive
// tool's edit through the editable-text interface (the whole text replaced).
// The box may show another text afterwards, when the window refused this one.
inline void SetText(QLineEdit* box, const QString& text, SetBy by) {
  ASSERT_NE(box, nullptr);
  if (by == SetBy::Program) {
    box->setText(text);
  } else {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->editableTextInterface(), nullptr);
    a->editableTextInterface()->replaceText(0, static_cast<int>(box->text().size()), text);
  }
}

// Chooses an entry of a drop-down list by the program. Qt's accessibility
// interface offers no way to choose the entry of a closed drop-down list: its
// Toggle action on a line of the popup list selects that line, and the box
// does not follow.
inline void ChooseEntry(QComboBox* list, int index) {
  ASSERT_NE(list, nullptr);
  ASSERT_LT(index, list->count()) << list->objectName().toStdString();
  list->setCurrentIndex(index);
  ASSERT_EQ(list->currentIndex(), index) << list->objectName().toStdString();
}

}  // namespace testsupport
