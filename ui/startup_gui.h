// The start-up with its windows: the splash, the About box and the dialogs'
// preparation around the core sequence of ui::StartUp.
#pragma once

class FInfo;
class QWidget;

namespace ui {

struct MainDialogs;

// Runs the start-up for the main window: the splash shows (and with it the
// main window), moves its progress bar, and is hidden at the end; the main
// window's dialogs are prepared in their steps.
void RunStartUp(QWidget* mainWindow, MainDialogs* dialogs = nullptr);

// The one splash window, made on first use with parent as its parent.
FInfo* Splash(QWidget* parent);

}  // namespace ui
