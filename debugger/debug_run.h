// Running target code from the debugger: GO to the next breakpoint, STEP to
// the next instruction, breakpoints set and cleared beside listing lines, and
// the stop when the target reaches a breakpoint. The "Disassemble" window's
// buttons and marker list call these; so may a test.
#pragma once

#include <cstdint>

namespace debugger {

// GO, only in state 1: starts the target at CurrentPosition. From a
// breakpoint its code is taken back in and a temporary breakpoint waits at the
// next position (state 5), else state 3.
void BGo_Click();

// STEP, only in state 1: a temporary breakpoint at the next position, then the
// target starts at CurrentPosition (state 4, or 6 from a breakpoint, whose
// code is taken back in for the step).
void BStep_Click();

// A click beside listing line index, only in state 1: sets or clears the
// breakpoint at the line's address. Nothing for a separator line.
// GO, STEP and the click first end a run that never stopped (its jump frame
// failed): its temporary breakpoint goes, the one it went from is armed again.
void IBreakpoints_Click(int index);

// The window is closed: every breakpoint's code goes back into image and
// target, and the listing is emptied. False (nothing done) while a debugger
// operation runs, the link is held or the target runs a program (states 2 to
// 6); the window then stays open.
bool Form_Unload();

// The target reached a breakpoint (the start acknowledge arrived in a state
// above 2; the byte has been taken): reads the stop address from the target
// stack, then per state drops the temporary breakpoint, arms the breakpoint
// gone from again, and either stops there (state 1, the listing selects the
// stop line, the SFR window is read again) or, after a GO from a breakpoint,
// lets the target run on. When the stack cannot be read, the terminal says so,
// the state becomes 1 and the listing stays where it was. A hit that arrives
// while another exchange holds the link, or while a debugger operation runs,
// is handled once they are done.
void OnBreakpointReached();

// Makes OnBreakpointReached the link's breakpoint handler. Once at start-up.
void InstallBreakpointHandler();

// A debugger operation runs (GO, STEP, a marker click, a breakpoint hit);
// the buttons, marker clicks and the close box are ignored meanwhile, and
// also while another exchange holds the link.
bool DebuggerBusy();

// A hit arrived and waits until the link and the debugger are free.
bool BreakpointHitPending();

// Forgets a hit that is waiting to be handled (tests).
void ResetDebugger();

}  // namespace debugger
