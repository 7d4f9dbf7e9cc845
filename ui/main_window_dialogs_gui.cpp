// The main window's entries and buttons that open a dialog, and the host
// effects that the dialogs show.
#include "debugger/listing.h"
#include "link/FComPort.h"
#include "link/FTerminalSettings.h"
#include "targetconfig/FConfigure.h"
#include "targetconfig/FFlash.h"
#include "ui/FAbout.h"
#include "ui/FFileLoad.h"
#include "ui/FFileSave.h"
#include "ui/FHelp.h"
#include "ui/FPrint.h"
#include "ui/FSFRChange.h"
#include "ui/FSaveAs.h"
#include "ui/FSelectRange.h"
#include "ui/FSfr.h"
#include "ui/FToviRex.h"
#include "ui/main_dialogs_gui.h"

namespace {
// The load dialog's types.
constexpr std::uint8_t kHexFile = 0;
constexpr std::uint8_t kScript = 2;
constexpr std::uint8_t kPreferences = 3;
constexpr std::uint8_t kUserScript = 5;
}  // namespace

// Must run before the slots below that use dialogs_, since they dereference it unchecked. The
// three Open hooks are filled here as well; until then the slots that go through them do nothing.
void FToviRex::MakeDialogs() {
  dialogs_ = std::make_unique<ui::MainDialogs>(this);
  OpenSfrPicker = [this] { dialogs_->sfrPicker->exec(); };
  OpenSfrEditor = [this](std::int16_t index) {
    // A false from SetSfrIndex keeps the editor closed, so an index it refuses shows nothing.
    if (dialogs_->sfrChange->SetSfrIndex(index)) dialogs_->sfrChange->exec();
  };
  OpenFlashDialog = [this](const std::string& feature) {
    // The feature is set first because exec returns only when the dialog has been closed.
    dialogs_->flash->setfeature(feature);
    dialogs_->flash->exec();
  };
}

void FToviRex::RefillSfrPicker() { dialogs_->sfrPicker->get_preferences(); }
void FToviRex::ShowLinkSettings() { dialogs_->comPort->ShowLinkSettings(); }

void FToviRex::OnFileLoad() { dialogs_->ShowFileLoad(kHexFile); }

void FToviRex::OnFileSave() {
  // The dialog instance is kept between uses, so it is prepared again at each opening; otherwise
  // it could show what was left from the last time.
  dialogs_->saveAs->get_preferences();
  dialogs_->saveAs->exec();
}

void FToviRex::OnFilePrint() { dialogs_->print->exec(); }
void FToviRex::OnFileLoadPreferences() { dialogs_->ShowFileLoad(kPreferences); }

void FToviRex::OnFileSavePreferences() {
  // The type comes before get_preferences, the same order as in ShowFileLoad, so that the
  // preparation works on the type about to be shown.
  dialogs_->fileSave->SetType(kPreferences);
  dialogs_->fileSave->get_preferences();
  dialogs_->fileSave->exec();
}

void FToviRex::OnEditSelectRange() { dialogs_->selectRange->exec(); }

void FToviRex::OnTargetConfiguration() {
  dialogs_->configure->get_preferences();
  dialogs_->configure->exec();
}

void FToviRex::OnTargetDisassemble() { (void)debugger::ShowDisassembly(); }
void FToviRex::OnInterfaceSettings() { dialogs_->comPort->exec(); }

void FToviRex::OnTerminalSettings() {
  dialogs_->terminalSettings->GetPreferences();
  dialogs_->terminalSettings->exec();
}

void FToviRex::OnScriptExecute() { dialogs_->ShowFileLoad(kScript); }
void FToviRex::OnScriptSelectUserScript() { dialogs_->ShowFileLoad(kUserScript); }
void FToviRex::OnHelpIndex() { (void)ui::ShowHelpContents(this); }
void FToviRex::OnHelpAbout() { ui::ShowAbout(this); }

void FToviRex::OnSfrAdd() {
  // The hook is tested because it is empty until MakeDialogs fills it.
  if (OpenSfrPicker) OpenSfrPicker();
}

void FToviRex::ShowFlashDialog(const std::string& feature) {
  if (OpenFlashDialog) OpenFlashDialog(feature);
}

void FToviRex::ShowSfrEditor(std::int16_t index) {
  if (OpenSfrEditor) OpenSfrEditor(index);
}
