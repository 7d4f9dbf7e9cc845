// The main window's dialogs: every entry and button that opens one opens the
// right one; the host effects the dialogs answer reach them; the memory view
// sits in its place and follows the host's calls.
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "debugger/FDisassemble.h"
#include "settings/ctypes.h"
#include "settings/mem_units.h"
#include "ui/FHelp.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"
#include "targetconfig/FConfigure.h"
#include "ui/FSaveAs.h"
#include "ui/FSelectRange.h"
#include "ui/main_dialogs_gui.h"
#include "ui/startup_gui.h"
#include "ui/memory_view.h"
#include "ui/memory_view_gui.h"
#include "window_fixture.h"

namespace {

using namespace uitest;

class MainWindowDialogs : public WindowTest {
 protected:
  // The modal dialog that trigger opens (its object name), closed again at
  // once; empty when none opened.
  QString ModalOpenedBy(const std::function<void()>& trigger) {
    opened_.clear();
    QTimer::singleShot(0, window.get(), [this] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened_ = d->objectName();
        d->reject();
      }
    });
    trigger();
    Pump();
    return opened_;
  }


 private:
  QString opened_;
};

TEST_F(MainWindowDialogs, EveryEntryOpensItsDialog) {
  const struct {
    const char* entry;
    const char* dialog;
  } rows[] = {
      {"UFileLoad", "FFileLoad"},
      {"UFileSave", "FSaveAs"},
      {"UFilePrint", "FPrint"},
      {"UFileLoadPreferences", "FFileLoad"},
      {"UFileSavePreferences", "FFileSave"},
      {"UEditSelectRange", "FSelectRange"},
      {"UTargetConfiguration", "FConfigure"},
      {"UInterfaceSettings", "FComPort"},
      {"UTerminalSettings", "FTerminalSettings"},
      {"UScriptExecute", "FFileLoad"},
      {"UScriptSelectUserScript", "FFileLoad"},
      {"UHelpAbout", "FAbout"},
  };
  for (const auto& r : rows) {
    QAction* entry = window->Entry(r.entry);
    ASSERT_NE(entry, nullptr) << r.entry;
    EXPECT_EQ(ModalOpenedBy([&] { entry->trigger(); }), r.dialog) << r.entry;
  }
}

TEST_F(MainWindowDialogs, ButtonsOpenTheirDialogs) {
  EXPECT_EQ(ModalOpenedBy([&] { window->Button("BLoad")->click(); }), "FFileLoad");
  EXPECT_EQ(ModalOpenedBy([&] { window->Button("BSaveAs")->click(); }), "FSaveAs");
  EXPECT_EQ(ModalOpenedBy([&] { window->Button("BConfigure")->click(); }), "FConfigure");
  // Lock has no state test; the other flash buttons want a connected target.
  EXPECT_EQ(ModalOpenedBy([&] { window->Button("BLock")->click(); }), "FFlash");
  EXPECT_EQ(ModalOpenedBy([&] { window->Button("BErase")->click(); }), "");
  settings::TargetState = 1;
  EXPECT_EQ(ModalOpenedBy([&] { window->Button("BErase")->click(); }), "FFlash");
  EXPECT_EQ(ModalOpenedBy([&] { window->Button("BStatus")->click(); }), "FFlash");
  settings::TargetState = 0;
  // The SFR window's Add opens the picker.
  EXPECT_EQ(ModalOpenedBy([&] { window->findChild<QPushButton*>("BAdd")->click(); }), "FSfr");
}

TEST_F(MainWindowDialogs, ModelessWindowsOpenAndStay) {
  window->Entry("UTargetDisassemble")->trigger();
  Pump();
  ASSERT_NE(debugger::DebuggerWindow(), nullptr);
  EXPECT_TRUE(debugger::DebuggerWindow()->isVisible());
  EXPECT_EQ(debugger::DebuggerWindow()->parentWidget(), window.get());
  debugger::DebuggerWindow()->hide();

  // Help > Contents: a missing help file is named in a box; once it is
  // there, the help window shows it.
  window->Entry("UHelpIndex")->trigger();
  Pump();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_NE(dialogs.asked[0].text.find(".hlp"), std::string::npos) << dialogs.asked[0].text;
  folder.Write("Tovirex.hlp", "<html><body><h1>Contents</h1></body></html>");
  window->Entry("UHelpIndex")->trigger();
  Pump();
  EXPECT_EQ(dialogs.asked.size(), 1u);
  QWidget* help = ui::HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  help->hide();
}

TEST_F(MainWindowDialogs, StartUpPreparesTheWindowsOwnDialogs) {
  namespace fs = std::filesystem;
  for (const char* item : {"mctypes.dat", "default.ini", "SFRDEF", "MEMDEF", "CMDDEF"})
    fs::copy(fs::path(testsupport::SourceDir()) / "data" / item, fs::path(folder.path()) / item,
             fs::copy_options::recursive);
  ui::RunStartUp(window.get(), &window->Dialogs());
  // Each dialog's fixed lists, filled in its start-up step.
  EXPECT_GT(window->Dialogs().selectRange->findChild<QListWidget*>("IBlocks")->count(), 0);
  int saveAsTypes = 0;
  for (QComboBox* box : window->Dialogs().saveAs->findChildren<QComboBox*>()) saveAsTypes += box->count();
  EXPECT_GT(saveAsTypes, 0);
  // The configure dialog lists the controller types read before it.
  ASSERT_GT(settings::CTypeCount, 0);
  int types = 0;
  for (QComboBox* box : window->Dialogs().configure->findChildren<QComboBox*>())
    if (box->findText(QString::fromLatin1(settings::CTypes[0].Name.c_str())) >= 0) types = box->count();
  EXPECT_EQ(types, settings::CTypeCount);
  // What the user sees first: the state, the controller type and the flash
  // buttons of the shipped memory unit, whose driver has all seven features.
  EXPECT_EQ(window->statusBar()->findChild<QLabel*>("LStatus")->text(), "NOT CONNECTED");
  EXPECT_EQ(window->findChild<QLineEdit*>("TController")->text().toStdString(), settings::TargetConfig.MCType);
  EXPECT_FALSE(settings::TargetConfig.MCType.empty());
  for (const char* b : {"BProgram", "BErase", "BProtect", "BUnprotect", "BLock", "BUnlock", "BStatus"})
    EXPECT_FALSE(window->Button(b)->isHidden()) << b;
}

TEST_F(MainWindowDialogs, MemoryViewFollowsTheHost) {
  MemoryViewWidget* view = window->MemoryView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), window->MemoryViewPlace());
  frontend::host().GotoPage(0x123);
  frontend::host().RefreshMemory();
  EXPECT_EQ(ui::getcursoraddress(), 0x1230);  // the cursor on the first cell
  EXPECT_EQ(window->findChild<QLineEdit*>("TActPage")->text(), "001230");
}

}  // namespace
