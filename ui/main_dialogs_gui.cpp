// The main window's dialogs and the calls that prepare them.
#include "ui/main_dialogs_gui.h"

#include "debugger/FDisassemble.h"
#include "link/FComPort.h"
#include "link/FTerminalSettings.h"
#include "targetconfig/FConfigure.h"
#include "targetconfig/FFlash.h"
#include "targetconfig/FMemory.h"
#include "targetconfig/FMemoryFeature.h"
#include "ui/FFileLoad.h"
#include "ui/FFileSave.h"
#include "ui/FPrint.h"
#include "ui/FSFRChange.h"
#include "ui/FSaveAs.h"
#include "ui/FSelectRange.h"
#include "ui/FSfr.h"

namespace ui {

namespace {
// Creates the main window's dialogs once and keeps pointers to them, so each use shows the same
// instance again. The constructor comes first, then the two initialize steps. ShowFileLoad lets
// one dialog serve several purposes by setting its type before the preferences are read and the
// dialog is shown.
constexpr std::uint8_t kDriverSearch = 4;
}  // namespace

MainDialogs::MainDialogs(QWidget* mainWindow)
    : comPort(new FComPort(mainWindow)),
      terminalSettings(new FTerminalSettings(mainWindow)),
      fileLoad(new FFileLoad(mainWindow)),
      saveAs(new FSaveAs(mainWindow)),
      fileSave(new FFileSave(mainWindow)),
      sfrPicker(new FSfr(mainWindow)),
      sfrChange(new FSFRChange(mainWindow)),
      selectRange(new FSelectRange(mainWindow)),
      print(new FPrint(mainWindow)),
      configure(new FConfigure(mainWindow)),
      flash(new FFlash(mainWindow)) {
  // The callback captures this, so the struct must stay at its address while the editor can call
  // it. It shows the load dialog without calling get_preferences, unlike ShowFileLoad.
  configure->memoryEditor()->BrowseDriver = [this] {
    fileLoad->SetType(kDriverSearch);
    fileLoad->exec();
  };
  debugger::SetDebuggerParent(mainWindow);
}

void MainDialogs::InitializePortSaveConfigure() {
  comPort->initialize();
  saveAs->initialize();
  configure->initialize();
}

void MainDialogs::InitializeRangeMemoryFeature() {
  selectRange->initialize();
  configure->memoryEditor()->initialize();
  configure->memoryEditor()->featureDialog()->initialize();
}

void MainDialogs::ShowFileLoad(std::uint8_t type) {
  fileLoad->SetType(type);
  fileLoad->get_preferences();
  fileLoad->exec();
}

}  // namespace ui
