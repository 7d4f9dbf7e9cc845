// The program: creates the application, installs the window implementations of
// the platform services and shows the main window.
#include <QApplication>
#include <QMainWindow>

#include "platform/dialogs_gui.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  platform::QtDialogService dialogs;
  platform::SetDialogService(&dialogs);

  QMainWindow window;
  window.setWindowTitle("ToviRex_Quarn");
  window.resize(900, 700);
  window.show();
  int rc = app.exec();
  platform::SetDialogService(nullptr);
  return rc;
}
