// The row of picture buttons along the top of the main window, with the
// controller type box at its end.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "commands/block_transfers.h"
#include "commands/connection.h"
#include "commands/flash_program.h"
#include "commands/image_commands.h"
#include "frontend/controls_gui.h"
#include "settings/globals.h"
#include "ui/FToviRex.h"
#include "ui/button_icons_gui.h"
#include "ui/main_window_logic.h"
#include "ui/memory_view.h"

// Builds the button row and ties each click to a command procedure, a dialog slot of the window or
// a user script. BuildButtons creates the row and its layout first, because AddButton appends to
// that layout. AddButton then files the button in buttons_ under its name, and also in
// exchangeButtons_ when the exchange flag is set; the flag does not change what a click does.
QToolButton* FToviRex::AddButton(QWidget* row, const char* name, const char* toolTip, bool exchange,
                                 std::function<void()> run) {
  auto* b = frontend::Named(new QToolButton(row), name, QString::fromLatin1(toolTip));
  b->setToolTip(b->accessibleName());
  b->setIcon(ButtonIcon(name));
  b->setIconSize(QSize(28, 28));
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::TabFocus);
  // The clicked signal carries a checked flag that run does not take, hence the wrapping lambda;
  // with this as context, the connection ends when the window is destroyed.
  connect(b, &QToolButton::clicked, this, [run = std::move(run)] { run(); });
  row->layout()->addWidget(b);
  buttons_[name] = b;
  if (exchange) exchangeButtons_.push_back(b);
  return b;
}

QWidget* FToviRex::BuildButtons() {
  auto* row = new QWidget(this);
  row->setObjectName("ButtonRow");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  // Results of the procedures are not used: each reports in the terminal.
  AddButton(row, "BLoad", "Load file", true, [this] { OnFileLoad(); });
  AddButton(row, "BSaveAs", "Save selection to file", true, [this] { OnFileSave(); });
  AddButton(row, "BCopy", "Copy selection to clipboard", true, [] { (void)commands::DoCopy(); });
  AddButton(row, "BCut", "Cut selection", true, [] { (void)commands::DoCut(); });
  AddButton(row, "BPaste", "Paste into selection", true, [] { (void)commands::DoPaste(ui::getcursoraddress()); });
  AddButton(row, "BConfigure", "Configure Hardware", true, [this] { OnTargetConfiguration(); });
  AddButton(row, "BConnect", "Connect target", true, [] { (void)commands::DoConnect(); });
  AddButton(row, "BUnconnect", "Disconnect", true, [] { (void)commands::DoDisconnect(); });
  AddButton(row, "BReconnect", "Reconnect", true, [] { (void)commands::DoReconnect(); });
  AddButton(row, "BDownload", "Download selection to target", true, [] { (void)commands::DoDownload(); });
  AddButton(row, "BUpload", "Upload target memory into selection", true, [] { (void)commands::DoUpload(); });
  AddButton(row, "BCompare", "Compare selection with target memory", true, [] { (void)commands::DoCompare(""); });
  AddButton(row, "BDebug", "Disassemble / Debug", false, [this] { OnTargetDisassemble(); });
  AddButton(row, "BProgram", "Intelligent Program of Selection into Flash / Otp", true, [] {
    if (ui::FlashStateTest()) (void)commands::FlashIProgram();
  });
  // The Flash / OTP dialog for a feature, after the state test (none for Lock).
  auto flash = [this](const char* feature, bool test) {
    return [this, feature, test] {
      if (!test || ui::FlashStateTest()) ShowFlashDialog(feature);
    };
  };
  AddButton(row, "BErase", "Erase Section", true, flash("ERASE", true));
  AddButton(row, "BStatus", "Get Flash Status", true, flash("STATUS", true));
  AddButton(row, "BProtect", "Protect Flash", true, flash("PROTECT", true));
  AddButton(row, "BUnprotect", "Unprotect Flash", true, flash("UNPROTECT", true));
  AddButton(row, "BLock", "Lock Flash", true, flash("LOCK", false));
  AddButton(row, "BUnlock", "Unlock Flash", true, flash("UNLOCK", true));
  for (int k = 0; k < 4; ++k) {
    const std::string name = "BFunc" + std::to_string(k);
    userScripts_[k] = AddButton(row, name.c_str(), "", true, [this, k] { RunUserScript(k); });
  }
  AddButton(row, "BASC02ASC1", "ASC02ASC1", true, [] { (void)commands::DoAsc02Asc1(); });
  layout->addStretch(1);

  controller_ = frontend::Named(new QLineEdit(row), "TController", "Controller type");
  controller_->setReadOnly(true);
  controller_->setFocusPolicy(Qt::ClickFocus);
  controller_->setFixedWidth(170);
  layout->addWidget(controller_);
  return row;
}

// The buttons pass 0 to 3. A slot whose enabled flag is 0 does nothing, without a message; a
// missing file is reported by RunScriptEntry.
void FToviRex::RunUserScript(int index) {
  if (settings::UserScriptEnabled[index] != 0) ui::RunScriptEntry(settings::UserScript[index]);
}
