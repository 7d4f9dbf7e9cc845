// The program: creates the application, installs the window implementations of
// the platform services, makes the main window and runs the start-up, which
// shows it with the splash; the command-line scripts run at the window's first
// activation.
#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "memory/text_helpers.h"
#include "platform/dialogs_gui.h"
#include "ui/FToviRex.h"
#include "ui/startup.h"
#include "ui/startup_gui.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  platform::QtDialogService dialogs;
  platform::SetDialogService(&dialogs);

  // Qt has taken its own options out of argv; the rest are script names.
  memory::SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));

  FToviRex window;
  ui::RunStartUp(&window, &window.Dialogs());
  // Where no window manager activates the window (a display without one),
  // the loop's first pass counts as the activation.
  QTimer::singleShot(0, [] { ui::FirstActivation(); });

  int rc = app.exec();
  platform::SetDialogService(nullptr);
  return rc;
}
