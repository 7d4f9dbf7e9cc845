// The host interface: the few effects that core procedures have on windows
// (view refreshes, status bar, menu entries, buttons, pointer shape, the end of
// the program). The main window implements it; tests install a recording one.
// Every method has a do-nothing default, so a host implements only what it shows.
#pragma once

#include <string>

namespace frontend {

class Host {
 public:
  virtual ~Host() = default;

  // Memory view: redraw from the image; show the page (row of 16 bytes) first.
  virtual void RefreshMemory() {}
  virtual void GotoPage(int /*page*/) {}
  // Status bar text from TargetState.
  virtual void RefreshStatus() {}
  // The controller type box shows TargetConfig.MCType.
  virtual void RefreshController() {}
  // Flash and user-script buttons shown or hidden from the settings.
  virtual void RefreshFeatureButtons() {}
  // The SFR window's lines changed (added, removed, re-read).
  virtual void RefreshSfrWindow() {}
  // The SFR picker's list is refilled from the SFR table.
  virtual void RefillSfrPicker() {}
  // Mouse pointer: hourglass (true) or default (false).
  virtual void SetHourglass(bool /*busy*/) {}
  // Recent-script list of the Script menu: a name goes to its top.
  virtual void SetLastScriptFile(const std::string& /*name*/) {}
  // Script menu entry UScriptLastfile<index+1> (index 0 to 3).
  virtual void ShowRecentScriptEntry(int /*index*/, bool /*visible*/, const std::string& /*caption*/) {}
  // User-script button BFunc(index) (index 0 to 3).
  virtual void ShowUserScriptButton(int /*index*/, bool /*visible*/, const std::string& /*toolTip*/) {}
  // The link settings are shown in the communication settings dialog.
  virtual void ShowLinkSettings() {}
  // The non-modal message window of _cmessage.
  virtual void ShowContinuousMessage(const std::string& /*text*/) {}
  // The keyboard focus goes to the memory view's first cell (so that Esc,
  // which stops a script, reaches it while the script runs).
  virtual void FocusMemoryView() {}
  // The terminal got new text (the window redraws its list).
  virtual void TerminalChanged() {}
  // The program ends now (after the port was closed and the preferences saved).
  virtual void EndProgram(int /*exitCode*/) {}
};

// The installed host; a do-nothing host when none is installed.
Host& host();
void SetHost(Host* h);

// Hourglass for the lifetime of the guard, the default pointer on every exit.
class Hourglass {
 public:
  Hourglass() { host().SetHourglass(true); }
  ~Hourglass() { host().SetHourglass(false); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace frontend
