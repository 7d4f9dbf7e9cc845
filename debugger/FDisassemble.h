// The "Disassemble" window: the debugger's listing with a breakpoint marker
// beside each line, and the GO, STEP and Cancel buttons. Shown modeless; it
// only shows the core listing (debugger/listing.h) and forwards the user's
// actions to the core (debugger/debug_run.h).
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QCloseEvent;

class FDisassemble : public QDialog {
  Q_OBJECT

 public:
  explicit FDisassemble(QWidget* parent = nullptr);

  // Redraws from the core listing: every line when the listing was rebuilt,
  // else the markers and the selected line.
  void RefreshFromListing();

  QListWidget* listing() const { return disassemble_; }
  QListWidget* markers() const { return breakpoints_; }

 protected:
  // The close box: every breakpoint's code goes back (Cancel only hides).
  void closeEvent(QCloseEvent* e) override;

 private:
  void AlignMarkers();

  QListWidget* disassemble_ = nullptr;  // IDisassemble
  QListWidget* breakpoints_ = nullptr;  // IBreakpoints
  QPushButton* go_ = nullptr;
  QPushButton* step_ = nullptr;
  QPushButton* cancel_ = nullptr;
  unsigned shownGeneration_ = ~0u;
  bool refreshing_ = false;
};

namespace debugger {

// Hands in the main window: the "Disassemble" window is created on the first
// ShowDisassembly as a child window of parent, and the breakpoint handler is
// installed into the link. Call once at start-up.
void SetDebuggerParent(QWidget* parent);

// The window, nullptr until ShowDisassembly first created it.
FDisassemble* DebuggerWindow();

}  // namespace debugger
