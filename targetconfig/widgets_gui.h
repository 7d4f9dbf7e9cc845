// Small helpers the target configuration windows share: Latin-1 text, named
// controls that carry their caption as accessible name, frames, OK and
// Cancel, and the focus-loss hook of a box.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "frontend/controls_gui.h"
#include "platform/latin1.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace targetconfig {

using platform::FromLatin1;
using platform::Latin1;

// Controls with objectName = name and accessible name = caption.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& caption);
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, const QString& text = {});
QComboBox* MakeCombo(QWidget* parent, const char* name, const QString& caption);
QListWidget* MakeList(QWidget* parent, const char* name, const QString& caption);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
QLabel* MakeLabel(QWidget* parent, const QString& text);
// A frame with its caption, which is its accessible name too.
QGroupBox* MakeFrame(QWidget* parent, const QString& caption);
// OK (the default button) and Cancel of a dialog. Like every button of these
// windows, Cancel does not take Enter over while it has the focus.
frontend::OkCancel MakeOkCancel(QWidget* dialog);

// check runs after every edit the user makes in box, with the box's text; a
// text it changes is put into the box.
void OnEdited(QLineEdit* box, std::function<void(std::string&)> check);

// fn runs when w loses the keyboard focus to another control of its window
// (not when the whole window is left, as for a message box).
void OnFocusLeft(QWidget* w, std::function<void()> fn);

// The window's own showing of a text in a box: none of the box's handlers runs.
void ShowText(QLineEdit* box, const std::string& text);

// The rows of a list that are selected, from the top.
std::vector<int> SelectedRows(const QListWidget* list);

}  // namespace targetconfig
