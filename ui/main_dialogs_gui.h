// The main window's dialogs: one persistent instance of each, made with the
// main window as parent, and what the main window asks of them.
#pragma once

#include <cstdint>
#include <string>

class FComPort;
class FConfigure;
class FFileLoad;
class FFileSave;
class FFlash;
class FPrint;
class FSaveAs;
class FSelectRange;
class FSFRChange;
class FSfr;
class FTerminalSettings;
class QWidget;

namespace ui {

struct MainDialogs {
  // Makes every dialog; the memory units editor's driver browse is the file
  // load dialog's driver search, and the debugger window gets its parent.
  explicit MainDialogs(QWidget* mainWindow);

  // Start-up steps, in their order.
  void InitializePortSaveConfigure();
  void InitializeRangeMemoryFeature();

  // The load dialog of a type (0 HEX, 2 script, 3 preferences, 5 user script),
  // prepared and shown modally.
  void ShowFileLoad(std::uint8_t type);

  FComPort* comPort;
  FTerminalSettings* terminalSettings;
  FFileLoad* fileLoad;
  FSaveAs* saveAs;
  FFileSave* fileSave;
  FSfr* sfrPicker;
  FSFRChange* sfrChange;
  FSelectRange* selectRange;
  FPrint* print;
  FConfigure* configure;
  FFlash* flash;
};

}  // namespace ui
