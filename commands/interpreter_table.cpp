// The command table, in the order of the command list, and the actions that
// hand a line's values to the command procedures.
#include "commands/interpreter_table.h"
#include "commands/terminal_line.h"

#include "commands/block_transfers.h"
#include "commands/connection.h"
#include "commands/flash_ops.h"
#include "commands/flash_program.h"
#include "commands/image_commands.h"
#include "commands/initialise.h"
#include "commands/reset_config.h"
#include "commands/sfr_refresh.h"
#include "frontend/host.h"
#include "link/frames.h"
#include "settings/settings.h"
#include "settings/sfr_lines.h"

namespace commands::interp {
namespace {

// Maps a procedure's result onto the two common outcomes. The procedure's own number is lost here:
// Failed makes the interpreter answer with the fixed failure code of the command's row in kRows.
Outcome FailIf(bool failed) { return failed ? Outcome::Failed : Outcome::Done; }

Outcome Load(Args& a) { return FailIf(DoLoad(a.file[0]) != 0); }

// Record size and format are optional. What the line leaves out comes from the settings, and those
// defaults pass through the same mapping and range check as typed values.
Outcome Save(Args& a) {
  std::int64_t recordSize = a.n >= 2 ? a.value[1] : settings::SaveAsRecordSize;
  std::int64_t format = a.n >= 3 ? a.value[2] : settings::SaveAsFormat;
  // Both spellings of the format end as record type 2 or 4. The row's kinds read the number as
  // hexadecimal, so "_save x,10,20" gives a record size of 16 and format 0x20, which becomes 4; a
  // typed 2 or 4 passes unchanged.
  if (format == 0x14) format = 2;
  else if (format == 0x20) format = 4;
  // The HEX writer knows records of 1 to FF bytes and address records of
  // type 2 or 4 only.
  if (recordSize < 1 || recordSize > 0xFF || (format != 2 && format != 4)) return Outcome::BadParams;
  // The check above bounds both numbers, so neither cast can cut off bits.
  return FailIf(DoSave(a.file[0], static_cast<std::int16_t>(recordSize), static_cast<std::uint8_t>(format)) != 0);
}

// The row has the single kind letter H, which holds for both parameters, so both addresses lie in
// 0 to FFFFFF and fit 32 bits.
Outcome AddSelection(Args& a) {
  return FailIf(DoAddSelection(static_cast<std::int32_t>(a.value[0]), static_cast<std::int32_t>(a.value[1])) != 0);
}
Outcome ClearSelections(Args&) { return FailIf(DoClearSelections() != 0); }
Outcome FillMemory(Args& a) {
  // The number of typed characters picks the mode, not the size of the value: "12" gives 0, while
  // "0012" gives 1 although both convert to 0x12. The text must therefore stay as typed;
  // rebuilding it from the value would lose the leading zeros.
  std::int32_t wordMode = a.text[0].size() > 2 ? 1 : 0;
  return FailIf(DoFillMemory(static_cast<std::int32_t>(a.value[0]), wordMode) != 0);
}
Outcome ClearMemory(Args&) { return FailIf(DoClearMemory() != 0); }

// State 1 is set only after a successful connect, and DoIdReg refuses to work in any other state.
// A failed connect leaves the state as DoConnect left it.
Outcome Connect(Args&) {
  if (DoConnect() != 0) return Outcome::Failed;
  SetTargetState(1);
  return Outcome::Done;
}

// The file name is optional; without one an empty string goes to the procedure. Kind R hands the
// name over as written, without the folder rule that _load and _save apply.
Outcome Compare(Args& a) { return FailIf(DoCompare(a.n >= 1 ? a.file[0] : std::string()) != 0); }
Outcome Download(Args&) { return FailIf(DoDownload() != 0); }
Outcome Upload(Args&) { return FailIf(DoUpload() != 0); }
Outcome Einit(Args&) { return FailIf(targetlink::Cmd_Einit() != 0); }

// The result is kept before the state changes, so a failed reset still reports the row's failure
// code although the state has already moved to 2. Jmp differs: it changes the state only on
// success.
Outcome Srst(Args&) {
  bool failed = targetlink::Cmd_Swreset() != 0;
  SetTargetState(2);  // whatever the frame gave: the target is taken to run its program
  return FailIf(failed);
}

Outcome Initialize(Args&) { return FailIf(DoInitialize() != 0); }

// On failure the function returns before the state change, so a jump that did not go through
// leaves the old state standing.
Outcome Jmp(Args& a) {
  if (targetlink::Cmd_Jmp(static_cast<std::int32_t>(a.value[0])) != 0) return Outcome::Failed;
  SetTargetState(2);
  return Outcome::Done;
}

Outcome MoveMonitor(Args& a) { return FailIf(DoMoveMonitor(static_cast<std::int32_t>(a.value[0])) != 0); }
// DoIdReg tells its failures apart (-1 to -5, -100), but as a command they all become the row's
// single code, -16.
Outcome IdReg(Args&) { return FailIf(DoIdReg() != 0); }
Outcome Copy(Args&) { return FailIf(DoCopy() != 0); }
Outcome Cut(Args&) { return FailIf(DoCut() != 0); }
Outcome Paste(Args& a) { return FailIf(DoPaste(static_cast<std::int32_t>(a.value[0])) != 0); }
// Only a negative result counts as failure here; a positive one is still Done, unlike the commands
// tested with != 0.
Outcome Reconnect(Args&) { return FailIf(DoReconnect() < 0); }

// The parameter is decimal (kind D), so 8 and 16 are compared just as typed and handed on as 1 and
// 2. The procedure's result is dropped on purpose: only an unsupported width makes this command
// report a failure.
Outcome XorChecksum(Args& a) {
  if (a.value[0] == 8) (void)DoXorChecksum(1);
  else if (a.value[0] == 16) (void)DoXorChecksum(2);
  else return Outcome::BadParamsFailed;
  return Outcome::Done;
}

Outcome AddcChecksum(Args& a) {
  // The second parameter is optional and counts as 0 when left out. Its kind d limits it to 16
  // bits, so the cast keeps the value.
  std::int16_t flag = a.n >= 2 ? static_cast<std::int16_t>(a.value[1]) : 0;
  if (a.value[0] == 8) (void)DoAddcChecksum(1, flag);
  else if (a.value[0] == 16) (void)DoAddcChecksum(2, flag);
  else return Outcome::BadParamsFailed;
  return Outcome::Done;
}

// As with Reconnect, a result of zero or more is a success.
Outcome ShowSelections(Args&) { return FailIf(DoShowSelections() < 0); }

Outcome Quit(Args&) {
  DoQuit();
  // Quit instead of Done tells the interpreter that the program is ending.
  return Outcome::Quit;
}

Outcome Disconnect(Args&) {
  (void)DoDisconnect();
  // The row's failure code is 0, meaning that the command has none, so the procedure's result is
  // not passed on.
  return Outcome::Done;
}

Outcome RefreshSfrCommand(Args&) {
  commands::RefreshSfr();
  return Outcome::Done;
}

// Kind S has already turned the register name into its index in the SFR table; value[0] is that
// index, not an address.
Outcome AddSfrCommand(Args& a) {
  std::int16_t index = static_cast<std::int16_t>(a.value[0]);
  settings::AddSfr(index);
  return Outcome::Done;
}

// Takes the same kind of table index as AddSfrCommand, so one register name addresses the same
// entry in both commands.
Outcome RemoveSfrCommand(Args& a) {
  std::int32_t index = static_cast<std::int32_t>(a.value[0]);
  settings::RemoveSfr(index);
  return Outcome::Done;
}

Outcome Program(Args&) { return FailIf(FlashProgram() != 0); }
Outcome IProgram(Args&) { return FailIf(FlashIProgram() != 0); }

// The row's kinds "Md" make value[0] the index of a memory unit and value[1] a decimal 16-bit
// sector, so both casts fit. A sector of -1 ends with status -2 before FlashErase is called.
Outcome Erase(Args& a) {
  if (a.value[1] < 0) return Outcome::BadParams;  // sectors count from 0
  return FailIf(FlashErase(static_cast<std::int16_t>(a.value[0]), static_cast<std::int16_t>(a.value[1])) != 0);
}

// Accepts the line and succeeds without doing anything. ExecuteScript stops at the first command
// with a nonzero result, so scripts that contain _lock, _unlock, _protect or _unprotect run on.
Outcome Nothing(Args&) { return Outcome::Done; }

// The upper limit for commands with a free number of parameters. It equals the size of the arrays
// in Args, so a row must not allow more.
constexpr int kAny = kMaxParams;

// name, parameters min..max, kinds, action, failure code, help line, help text, hint
constexpr CommandRow kRows[] = {
    {"_load", 1, 1, "E", Load, -1, 1, "-Load an intel hex file: ", " <filename>"},
    {"_save", 1, 3, "FHH", Save, -2, 2, "-Save selection to intel hex file: ", " <filename>"},
    {"_addselection", 2, 2, "H", AddSelection, -3, 7, "-Add memory range to selection: ",
     " <startaddress>,<endaddress>"},
    {"_clearselections", 0, 0, "", ClearSelections, -4, 8, "-Remove all selections: ", ""},
    {"_fillmemory", 1, 1, "H", FillMemory, -5, 9, "-Fill selection with value: ", " <byte-value>"},
    {"_clearmemory", 0, 0, "", ClearMemory, -6, 10, "-Clear/Unread selection: ", ""},
    {"_connect", 0, 0, "", Connect, -7, 12, "-Connect to target: ", ""},
    {"_compare", 0, 1, "R", Compare, -8, 17, "-Compare selection with target memory: ", " [filename]"},
    {"_download", 0, 0, "", Download, -9, 15, "-Download selection to target: ", ""},
    {"_upload", 0, 0, "", Upload, -10, 16, "-Upload from target memory into selection: ", ""},
    {"_einit", 0, 0, "", Einit, -11, 22, "-call einit command : ", ""},
    {"_srst", 0, 0, "", Srst, -12, 20, "-Software Reset: ", ""},
    {"_initialize", 0, 0, "", Initialize, -13, 0, "", ""},
    {"_jmp", 1, 1, "H", Jmp, -14, 21, "-Jump to user application: ", " <Startaddress>"},
    {"_movemonitor", 1, 1, "H", MoveMonitor, -15, 19, "-Move Monitor: ", " <startaddress>"},
    {"_idreg", 0, 0, "", IdReg, -16, 0, "", ""},
    {"_copy", 0, 0, "", Copy, -17, 4, "-Copy selection to clipboard: ", ""},
    {"_cut", 0, 0, "", Cut, -18, 5, "-Cut selection to clipboard: ", ""},
    {"_paste", 1, 1, "H", Paste, -19, 6, "-Paste clipboard to memory: ", " <start address>"},
    {"_mov", 2, 2, "AW", Mov, -20, 23, "-Write word to target register/memory: ", " <address>,<value>"},
    {"_call", 1, 9, "HW", Call, -21, 24, "-Call driver/user application: ", " <Startaddress> [,R8[,R9[...]]"},
    {"_reconnect", 0, 0, "", Reconnect, -22, 13, "-Reconnect: ", ""},
    {"_delay", 1, 1, "D", Delay, 0, 25, "-Delay x seconds: ", " <seconds>"},
    {"_pause", 0, 0, "", Pause, 0, 26, "-Wait for Keypress: ", ""},
    {"_send", 1, 1, "T", Send, 0, 34, "-Send string/Hex values: ", " <string>|<:hex"},
    {"_sendfile", 1, 1, "E", SendFile, 0, 0, "", ""},
    {"_xorchecksum", 1, 1, "D", XorChecksum, -23, 0, "", ""},
    {"_addcchecksum", 1, 2, "Dd", AddcChecksum, -24, 0, "", ""},
    {"_showselections", 0, 0, "", ShowSelections, -25, 0, "", ""},
    {"_quit", 0, 0, "", Quit, 0, 0, "", ""},
    {"_disconnect", 0, 0, "", Disconnect, 0, 14, "-Disconnect: ", ""},
    {"_refreshsfr", 0, 0, "", RefreshSfrCommand, 0, 27, "-Refresh SFR Window: ", ""},
    {"_addsfr", 1, 1, "S", AddSfrCommand, 0, 28, "-Add Register to SFR Window: ", ""},
    {"_removesfr", 1, 1, "S", RemoveSfrCommand, 0, 29, "-Remove Register to SFR Window: ", ""},
    {"_setlogfile", 1, 1, "R", SetLogFile, 0, 0, "", ""},
    {"_writelogfile", 1, 1, "T", WriteLogFile, 0, 0, "", ""},
    {"_message", 1, kAny, "T", Message, 0, 30, "-Message Box: ", " <param1>[,<param2>,...]"},
    {"_cmessage", 1, kAny, "T", ContinuousMessage, 0, 31, "-Message Box cont: ", " <param1>[,<param2>,...]"},
    {"_assign", 1, 1, "T", Assign, 0, 32, "-Assign Variable: ", " <expression>"},
    {"_executescript", 1, 1, "E", ExecuteScriptCommand, 0, 33, "-Call (Sub)script: ", " <file name>"},
    {"_COND", 1, 1, "T", Cond, 0, 0, "", ""},
    {"_program", 0, 0, "", Program, -26, 36, "-Flash: program selection: ", ""},
    {"_iprogram", 0, 0, "", IProgram, -27, 37, "-Flash: Intelligent program: ", ""},
    {"_erase", 2, 2, "Md", Erase, -28, 38, "-Flash: erase sector: ", " Device Name,Sector"},
    {"_lock", 0, kAny, "T", Nothing, 0, 0, "", ""},
    {"_unlock", 0, kAny, "T", Nothing, 0, 0, "", ""},
    {"_protect", 0, kAny, "T", Nothing, 0, 0, "", ""},
    {"_unprotect", 0, kAny, "T", Nothing, 0, 0, "", ""},
    {"_help", 0, kAny, "T", Help, 0, 0, "", ""},
};

}  // namespace

// The span refers to a constant table that lives as long as the program, so callers may keep it
// and own nothing.
std::span<const CommandRow> CommandTable() { return kRows; }

// Prints 39 numbered lines and a closing one. The position comes from each row's helpLine, not
// from its place in kRows, so rows can be reordered without changing the help.
Outcome Help(Args&) {
  constexpr int kLines = 40;
  // Counting starts at 1, so rows with helpLine 0 never match and stay hidden. A row numbered 40
  // or more would not be printed either.
  for (int line = 1; line < kLines; ++line) {
    std::string text = " ";  // the blank lines between the groups
    for (const CommandRow& row : kRows)
      if (row.helpLine == line) text = std::string(row.helpText) + row.name + row.helpHint;
    Line(text);
  }
  Line("ALL VALUES ARE EXPECTED AS HEXADECIMAL NUMBERS");
  return Outcome::Done;
}

}  // namespace commands::interp
