// The main window's six menus: every entry with its caption, separator and
// Ctrl shortcut, wired to the core procedures or to the dialogs' slots.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "commands/block_transfers.h"
#include "commands/connection.h"
#include "commands/image_commands.h"
#include "commands/reset_config.h"
#include "frontend/controls_gui.h"
#include "settings/globals.h"
#include "ui/FToviRex.h"
#include "ui/main_window_logic.h"
#include "ui/memory_view.h"

// Builds the menu bar and connects each entry to a command, a prompt function or a dialog slot.
// BuildMenus adds menus and entries in the order in which they appear. AddEntry makes one action,
// attaches its handler and files it in entries_ under its object name, where AddSeparator files
// the separators too. Actions with the exchange flag are also collected in exchangeEntries_; the
// flag has no effect on the handler itself.
QAction* FToviRex::AddEntry(QMenu* menu, const char* name, const char* caption, const char* shortcut, bool exchange,
                            std::function<void()> run) {
  auto* a = new QAction(QString::fromLatin1(caption), this);
  a->setObjectName(name);
  if (shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
  menu->addAction(a);
  addAction(a);  // the shortcut belongs to the whole window
  entries_[name] = a;
  if (exchange) exchangeEntries_.push_back(a);
  return a;
}

// Separators share entries_ with the real entries, so their names must differ from the entries'
// names, or one would replace the other there.
void FToviRex::AddSeparator(QMenu* menu, const char* name) {
  QAction* s = menu->addSeparator();
  s->setObjectName(name);
  entries_[name] = s;
}

void FToviRex::BuildMenus() {
  auto addMenu = [this](const char* name, const char* title) {
    return frontend::Named(menuBar()->addMenu(QString::fromLatin1(title)), name, QString::fromLatin1(title));
  };
  // Results of the procedures are not used: each reports in the terminal.
  QMenu* file = addMenu("PFile", "File");
  AddEntry(file, "UFileLoad", "Load ...", "Ctrl+O", true, [this] { OnFileLoad(); });
  AddEntry(file, "UFileSave", "Save As ...", "Ctrl+S", true, [this] { OnFileSave(); });
  AddSeparator(file, "USeparator0");
  AddEntry(file, "UFilePrint", "Print Selection", nullptr, false, [this] { OnFilePrint(); });
  AddSeparator(file, "USeparator9");
  AddEntry(file, "UFileLoadPreferences", "Load Preferences...", nullptr, true, [this] { OnFileLoadPreferences(); });
  AddEntry(file, "UFileSavePreferences", "Save Preferences...", nullptr, false, [this] { OnFileSavePreferences(); });

  QMenu* edit = addMenu("PEdit", "Edit");
  AddEntry(edit, "UEditCopy", "Copy", "Ctrl+C", true, [] { (void)commands::DoCopy(); });
  AddEntry(edit, "UEditCut", "Cut", "Ctrl+X", true, [] { (void)commands::DoCut(); });
  AddEntry(edit, "UEditPaste", "Paste", "Ctrl+V", true, [] { (void)commands::DoPaste(ui::getcursoraddress()); });
  AddSeparator(edit, "USeparator2");
  AddEntry(edit, "UEditSelectRange", "Add Selection ...", "Ctrl+R", true, [this] { OnEditSelectRange(); });
  AddEntry(edit, "UEditClearSelection", "Clear all Selections", "Ctrl+Z", true,
           [] { (void)commands::DoClearSelections(); });
  AddSeparator(edit, "USeparator7");
  AddEntry(edit, "UEditFill", "Fill", "Ctrl+F", true, [] { (void)ui::FillFromMenu(); });
  AddEntry(edit, "UEditUnread", "Unread", nullptr, true, [] { (void)commands::DoClearMemory(); });

  QMenu* target = addMenu("PTarget", "Target");
  AddEntry(target, "UTargetConfiguration", "Configuration ...", "Ctrl+Q", true, [this] { OnTargetConfiguration(); });
  AddSeparator(target, "USeparator5");
  AddEntry(target, "UTargetConnect", "Connect", "Ctrl+T", true, [] { (void)commands::DoConnect(); });
  AddEntry(target, "UTargetReconnect", "Reconnect", nullptr, true, [] { (void)commands::DoReconnect(); });
  AddEntry(target, "UTargetASC02ASC1", "ASC02ASC1", nullptr, true, [] { (void)commands::DoAsc02Asc1(); });
  AddEntry(target, "UTargetDisconnect", "Disconnect", nullptr, true, [] { (void)commands::DoDisconnect(); });
  AddEntry(target, "UDisplayResetConfig", "Display Reset Configuration", nullptr, true,
           [] { (void)commands::ShowResetConfig(); });
  AddSeparator(target, "USeparator3");
  AddEntry(target, "UTargetDownload", "Download Selection", "Ctrl+D", true, [] { (void)commands::DoDownload(); });
  AddEntry(target, "UTargetUpload", "Upload Selection", "Ctrl+U", true, [] { (void)commands::DoUpload(); });
  AddEntry(target, "UTargetCompare", "Compare Selection", nullptr, true, [] { (void)commands::DoCompare(""); });
  AddSeparator(target, "USeparator8");
  AddEntry(target, "UTargetRelocate", "Relocate Monitor", nullptr, true, [] { (void)ui::RelocateFromMenu(); });
  AddEntry(target, "UTargetDisassemble", "Disassemble / Debug", nullptr, false, [this] { OnTargetDisassemble(); });

  QMenu* interface = addMenu("PInterface", "Interface");
  AddEntry(interface, "UInterfaceSettings", "Settings...", nullptr, true, [this] { OnInterfaceSettings(); });
  AddEntry(interface, "UTerminalSettings", "Terminal Settings...", nullptr, false, [this] { OnTerminalSettings(); });

  QMenu* script = addMenu("PScript", "Script");
  AddEntry(script, "UScriptExecute", "Execute...", nullptr, true, [this] { OnScriptExecute(); });
  AddEntry(script, "UScriptSelectUserScript", "Assign User Script...", nullptr, false,
           [this] { OnScriptSelectUserScript(); });
  AddEntry(script, "UScriptRemoveUserScript", "Remove User Script...", nullptr, false, [this] {
    if (ui::RemoveUserScriptFromMenu() != 0) RefreshFeatureButtons();
  });
  for (int k = 0; k < 4; ++k) {
    const std::string name = "UScriptLastfile" + std::to_string(k + 1);
    recent_[k] = AddEntry(script, name.c_str(), "", nullptr, true, [this, k] { RunRecent(k); });
    recent_[k]->setVisible(false);  // until a script file fills it
  }

  QMenu* help = addMenu("PHelp", "Help");
  AddEntry(help, "UHelpIndex", "Contents", nullptr, false, [this] { OnHelpIndex(); });
  AddEntry(help, "UHelpAbout", "About", nullptr, false, [this] { OnHelpAbout(); });
}

// BuildMenus passes 0 to 3. The file is looked for only now, so a script deleted since it was
// listed gives the error line in the terminal.
void FToviRex::RunRecent(int index) { ui::RunScriptEntry(settings::LastScripts[index]); }
