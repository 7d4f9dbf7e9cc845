// The interpreter without a target: matching, counts, parameter tests, codes
// and messages of the commands, and the help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commands/interpreter.h"
#include "commands/script_vars.h"
#include "fixture.h"
#include "frontend/terminal.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "settings/settings.h"
#include "settings/sfr_lines.h"

namespace {

using interptest::CleanSystem;
using Lines = std::vector<std::string>;

// Run checks the result code and the echo itself and hands back what remains, so a test compares
// just the lines that the command wrote. It empties the terminal first, so lines from earlier
// commands are lost to a later look at the terminal.
class Interpreter : public CleanSystem {
 protected:
  // Runs a line and gives the lines it wrote after its echo.
  Lines Run(const std::string& line, int expected) {
    Mark();
    EXPECT_EQ(commands::ExecuteCommand(line), expected) << line;
    Lines out = NewLines();
    EXPECT_FALSE(out.empty());
    // EXPECT_FALSE does not end the function, so this guard keeps front() and erase() off an empty
    // vector.
    if (!out.empty()) {
      EXPECT_EQ(out.front(), ">" + line);
      out.erase(out.begin());
    }
    return out;
  }
};

const std::string kIllegalCommand = "*ERROR: Illegal command";
const std::string kIllegalParams = "*ERROR: Illegal parameters";
const std::string kIllegalCount = "*ERROR: Illegal number of parameters";

// Rows with -1 fail on the command name, rows with -3 on the number of parameters, and rows with
// -2 on a parameter's value. The two checksum commands differ for a width they do not take: they
// give their own -25 and -26, still with the "Illegal parameters" message. A width that is taken
// but followed by a bad carry flag gives -2 again.
TEST_F(Interpreter, TheInterpretersOwnFailures) {
  struct Case {
    const char* line;
    int result;
    std::string message;
  } cases[] = {
      {"_foo", -1, kIllegalCommand},
      {"load x", -1, kIllegalCommand},
      {" _load x", -1, kIllegalCommand},
      {"_load", -3, kIllegalCount},
      {"_load   ", -3, kIllegalCount},
      {"_load missing.hex", -2, kIllegalParams},
      {"_load a.hex, b.hex", -3, kIllegalCount},
      {"_movemonitor 10,20", -3, kIllegalCount},  // the longer name only
      {"_movemonitor XYZ", -2, kIllegalParams},
      {"_addselection 100,XYZ", -2, kIllegalParams},
      {"_addselection 100", -3, kIllegalCount},
      {"_fillmemory 1234567", -2, kIllegalParams},
      {"_paste", -3, kIllegalCount},
      {"_jmp G", -2, kIllegalParams},
      {"_mov 10", -3, kIllegalCount},
      {"_mov XYZ,1", -2, kIllegalParams},  // neither a number nor an SFR
      {"_mov 10,10000", -2, kIllegalParams},  // a word is 0 to FFFF
      {"_mov FFFFFF,1", -2, kIllegalParams},  // its high byte would leave the address space
      {"_call", -3, kIllegalCount},
      {"_call 200,1,2,3,4,5,6,7,8,9", -3, kIllegalCount},
      {"_call 200,10000", -2, kIllegalParams},
      {"_call XYZ,1", -2, kIllegalParams},
      {"_xorchecksum 10", -25, kIllegalParams},  // ten, decimal
      {"_xorchecksum", -3, kIllegalCount},
      {"_addcchecksum 12", -26, kIllegalParams},
      {"_addcchecksum 8,40000", -2, kIllegalParams},  // the carry flag is 16-bit
      {"_addcchecksum 8,1,1", -3, kIllegalCount},
      {"_delay", -3, kIllegalCount},
      {"_delay 99999999999", -2, kIllegalParams},
      {"_save", -3, kIllegalCount},
      {"_save out.hex,0", -2, kIllegalParams},     // records of 1 to FF bytes
      {"_save out.hex,100", -2, kIllegalParams},
      {"_save out.hex,10,3", -2, kIllegalParams},  // format 2 or 4 after the mapping
      {"_save out.hex,10,XYZ", -2, kIllegalParams},
      {"_save out.hex,,", -2, kIllegalParams},
      {"_addsfr XYZ", -2, kIllegalParams},
      {"_removesfr", -3, kIllegalCount},
      {"_assign %1=XYZ", -2, kIllegalParams},
      {"_assign %1", -2, kIllegalParams},
      {"_assign", -3, kIllegalCount},
      {"_executescript missing.scm", -2, kIllegalParams},
      {"_sendfile missing.bin", -2, kIllegalParams},
      {"_erase NOUNIT,1", -2, kIllegalParams},
      {"_erase NOUNIT", -3, kIllegalCount},
      {"_setlogfile", -3, kIllegalCount},
      {"_COND", -3, kIllegalCount},
      {"_message", -3, kIllegalCount},
      {"_connect 1", -3, kIllegalCount},
      {"_help 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", -3, kIllegalCount},  // more than 16
      {"_message 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", -3, kIllegalCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Comparing the whole list also proves that a refused line writes one message and no more.
    EXPECT_EQ(Run(c.line, c.result), Lines{c.message});
  }
  // No refused line may have had an effect on the way: no message box came up, and the
  // _addselection rows left no selection behind.
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(memory::SelCount, 0);
}

TEST_F(Interpreter, MatchingIsCaseBlindAndTakesTheRestOfTheWord) {
  // The first record holds 4 bytes for address 0010, namely 01 to 04, so the last of them lands at
  // 0x13. Its checksum E2 brings the sum of the record's bytes to 0 modulo 256. The second record
  // ends the file.
  folder.Write("test.hex", ":0400100001020304E2\r\n:00000001FF\r\n");
  for (const char* line : {"_LOAD test.hex", "_Load test.hex", "_loadfile test.hex"}) {
    // Without a fresh image the bytes of the previous spelling would still be there, and a load
    // that did nothing would pass.
    memory::InitMemory();
    EXPECT_EQ(commands::ExecuteCommand(line), 0) << line;
    EXPECT_TRUE(memory::IsMemDefined(0x10)) << line;
    EXPECT_EQ(memory::GetMemByte(0x13), 4) << line;
  }
  // "_cond" matches the entry "_COND".
  commands::ScriptVars[1] = 3;
  // The box shows the result of the condition while the command itself returns 0. With %1 at 3,
  // "%1>2" shows 1; "abc" has no comparison and shows -1.
  EXPECT_EQ(commands::ExecuteCommand("_cond %1>2"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_COND abc"), 0);
  EXPECT_EQ(dialogs.Texts(), (Lines{"1", "-1"}));
  EXPECT_EQ(dialogs.asked[0].buttons, platform::MsgButtons::Ok);
}

TEST_F(Interpreter, ParameterSplit) {
  // Leading spaces go, tabs and trailing spaces stay, empty items count.
  EXPECT_EQ(commands::ExecuteCommand("_message a,,b"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_message    a,  b "), 0);
  EXPECT_EQ(commands::ExecuteCommand("_message\tx,\ty"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_message \"%1\",\"q"), 0);
  // Each plain or quoted item is put after a CR, so "a,,b" gives two CRs in a row for the empty
  // item. Quotes make an item literal text: "%1" stays as it is and is not replaced by the
  // variable. An opening quote without its closing one is taken off as well.
  EXPECT_EQ(dialogs.Texts(), (Lines{"\ra\r\rb", "\ra\rb ", "\rx\r\ty", "\r%1\rq"}));
}

TEST_F(Interpreter, MessageItems) {
  SetSfrs({{"PSW", 0xFF10}});
  commands::ScriptVars[5] = 3;
  commands::ScriptVars[1] = 0x1A;
  // Values are joined to the text before them with a space, not a CR, and are written as four
  // hexadecimal digits: 3 becomes 0003 and 0x1A becomes 001A.
  EXPECT_EQ(commands::ExecuteCommand("_message \"Count:\",%5"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_message \"R0 =\",%1,%5"), 0);
  // An SFR that cannot be read: its own box, nothing appended, result 0.
  EXPECT_EQ(commands::ExecuteCommand("_message PSW"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_message \"PSW\""), 0);
  // The unreadable SFR accounts for two entries: its error box and then the message box itself,
  // left with empty text. The same name in quotes is text and needs no target.
  EXPECT_EQ(dialogs.Texts(),
            (Lines{"\rCount: 0003", "\rR0 = 001A 0003", "Error reading SFR (maybe not connected)", "", "\rPSW"}));
  // This form goes to the host and not through the dialogs, so it is looked for among the recorded
  // host calls. The text is built in the same way as for _message.
  EXPECT_EQ(commands::ExecuteCommand("_cmessage \"n\",%1"), 0);
  EXPECT_EQ(host.Count("ShowContinuousMessage \rn 001A"), 1);
}

TEST_F(Interpreter, HelpWritesItsFortyLines) {
  const Lines expected = {
      "-Load an intel hex file: _load <filename>",
      "-Save selection to intel hex file: _save <filename>",
      " ",
      "-Copy selection to clipboard: _copy",
      "-Cut selection to clipboard: _cut",
      "-Paste clipboard to memory: _paste <start address>",
      "-Add memory range to selection: _addselection <startaddress>,<endaddress>",
      "-Remove all selections: _clearselections",
      "-Fill selection with value: _fillmemory <byte-value>",
      "-Clear/Unread selection: _clearmemory",
      " ",
      "-Connect to target: _connect",
      "-Reconnect: _reconnect",
      "-Disconnect: _disconnect",
      "-Download selection to target: _download",
      "-Upload from target memory into selection: _upload",
      "-Compare selection with target memory: _compare [filename]",
      " ",
      "-Move Monitor: _movemonitor <startaddress>",
      "-Software Reset: _srst",
      "-Jump to user application: _jmp <Startaddress>",
      "-call einit command : _einit",
      "-Write word to target register/memory: _mov <address>,<value>",
      "-Call driver/user application: _call <Startaddress> [,R8[,R9[...]]",
      "-Delay x seconds: _delay <seconds>",
      "-Wait for Keypress: _pause",
      "-Refresh SFR Window: _refreshsfr",
      "-Add Register to SFR Window: _addsfr",
      "-Remove Register to SFR Window: _removesfr",
      "-Message Box: _message <param1>[,<param2>,...]",
      "-Message Box cont: _cmessage <param1>[,<param2>,...]",
      "-Assign Variable: _assign <expression>",
      "-Call (Sub)script: _executescript <file name>",
      "-Send string/Hex values: _send <string>|<:hex",
      " ",
      "-Flash: program selection: _program",
      "-Flash: Intelligent program: _iprogram",
      "-Flash: erase sector: _erase Device Name,Sector",
      " ",
      "ALL VALUES ARE EXPECTED AS HEXADECIMAL NUMBERS",
  };
  // The separators are lines of one space and count towards the forty. Stopping here keeps a
  // mistake in the list above from looking like a fault of the command.
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_EQ(Run("_help", 0), expected);
  // A parameter changes nothing, and the longer word matches because the command name has to fit
  // just the start of the word.
  EXPECT_EQ(Run("_help x", 0), expected);
  EXPECT_EQ(Run("_HELPME", 0), expected);
}

// These commands take any of the parameter lists tried here, return 0 and write nothing after
// their echo.
TEST_F(Interpreter, CommandsThatDoNothing) {
  for (const char* line : {"_lock", "_unlock 1,2", "_protect", "_unprotect a,b,c"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(Run(line, 0).empty());
  }
}

// Each command reports the missing connection with a code of its own. The codes are not unique
// across commands, however: -26 from _program is also what _addcchecksum gives for a width it does
// not take, so a code has to be read together with its command.
TEST_F(Interpreter, TargetCommandsWhileNotConnected) {
  EXPECT_EQ(Run("_download", -9), Lines{"*ERROR: Not Connected to Target"});
  EXPECT_EQ(Run("_upload", -10), Lines{"*ERROR: Not Connected to Target"});
  EXPECT_EQ(commands::ExecuteCommand("_compare"), -8);
  EXPECT_EQ(commands::ExecuteCommand("_initialize"), -13);
  EXPECT_EQ(commands::ExecuteCommand("_idreg"), -16);
  EXPECT_EQ(commands::ExecuteCommand("_movemonitor 1000"), -15);
  EXPECT_EQ(commands::ExecuteCommand("_program"), -26);
  EXPECT_EQ(commands::ExecuteCommand("_iprogram"), -27);
  // None of the refused commands may have moved the state away from not connected.
  EXPECT_EQ(settings::TargetState, 0);
}

// Without a serial port every target frame fails: the row's own code, and no
// line of the interpreter's (the procedures and the port report for themselves).
TEST_F(Interpreter, AFailedProcedureGivesItsRowsCode) {
  struct Case {
    std::string line;
    int result;
  } cases[] = {
      {"_connect", -7}, {"_einit", -11}, {"_jmp 4000", -14}, {"_reconnect", -22},
      {"_save " + folder.path() + "/no/such/folder/x.hex", -2},
  };
  // A connect asks for a reset before it talks to the target, so the answer has to be queued
  // before the loop runs.
  dialogs.Answer(platform::MsgResult::Ok);  // the reset prompt of the connect
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Lines out = Run(c.line, c.result);
    // The procedures may write messages of their own, whose wording is left open here. What must
    // not appear is one of the interpreter's "Illegal" lines, since the command and its parameters
    // were accepted.
    for (const auto& l : out) EXPECT_EQ(l.find("*ERROR: Illegal"), std::string::npos) << l;
  }
  EXPECT_EQ(settings::TargetState, 0);  // a failed jump starts nothing
}

TEST_F(Interpreter, SoftwareResetSetsUserProgramRunningWhateverTheFrameGave) {
  host.calls.clear();
  EXPECT_EQ(commands::ExecuteCommand("_srst"), -12);  // no port: the frame fails
  // The state moves to 2 even though the command returned a failure, so a caller cannot tell from
  // the state whether the reset reached the target.
  EXPECT_EQ(settings::TargetState, 2);
  // A lower bound, because the number of status refreshes is not part of what is tested.
  EXPECT_GE(host.Count("RefreshStatus"), 1);
  EXPECT_EQ(host.Count("RefreshMemory"), 0);  // not connected and ready: no refresh
}

TEST_F(Interpreter, FailedCallLeavesTheTargetNotConnected) {
  // The state is set by hand: the call gets past the connection test and then fails for want of a
  // port, which puts the state back to 0.
  settings::TargetState = 1;
  EXPECT_EQ(commands::ExecuteCommand("_call 200,1,2"), -21);
  EXPECT_EQ(settings::TargetState, 0);
  EXPECT_EQ(Finished().back(), "*ERROR: Wrong acknowledge received");
}

// The word is stored low byte first, so 1234 leaves 34 at 10 and 12 at 11. The image takes the
// value and its Defined marks whether or not the target accepted the write; the Valid marks are
// what shows the failure. The -20 comes from the target side, as the parameters are in order.
TEST_F(Interpreter, FailedMovKeepsTheImageBytesButNotTheirValidMarks) {
  EXPECT_EQ(commands::ExecuteCommand("_mov 10,1234"), -20);
  EXPECT_EQ(memory::GetMemByte(0x10), 0x34);
  EXPECT_EQ(memory::GetMemByte(0x11), 0x12);
  EXPECT_TRUE(memory::IsMemDefined(0x10));
  EXPECT_TRUE(memory::IsMemDefined(0x11));
  EXPECT_FALSE(memory::IsMemValid(0x10));
  EXPECT_FALSE(memory::IsMemValid(0x11));
}

// The name is matched without regard to case, and the word 0203 goes to FF10 low byte first. Names
// that read as numbers go the other way here than in conditions: _mov ADD writes to address 0ADD,
// while EvalCondition takes ADD for the SFR.
TEST_F(Interpreter, MovTakesAnSfrNameForItsAddress) {
  SetSfrs({{"PSW", 0xFF10}, {"ADD", 0xFE00}});
  EXPECT_EQ(commands::ExecuteCommand("_mov psw,0203"), -20);
  EXPECT_EQ(memory::GetMemByte(0xFF10), 0x03);
  EXPECT_EQ(memory::GetMemByte(0xFF11), 0x02);
  // A name of hexadecimal digits is a number first.
  EXPECT_EQ(commands::ExecuteCommand("_mov ADD,5"), -20);
  EXPECT_EQ(memory::GetMemByte(0xADD), 0x05);
  EXPECT_FALSE(memory::IsMemDefined(0xFE00));
}

// The refresh depends on the state and not on the outcome: an unknown command, a wrong parameter
// count and a command that does nothing each cause one. With the state back at 0 the count stays
// at 3.
TEST_F(Interpreter, RefreshAfterEveryLineWhileConnected) {
  settings::TargetState = 1;
  host.calls.clear();
  (void)commands::ExecuteCommand("_foo");
  (void)commands::ExecuteCommand("_load");
  (void)commands::ExecuteCommand("_lock");
  EXPECT_EQ(host.Count("RefreshMemory"), 3);
  settings::TargetState = 0;
  (void)commands::ExecuteCommand("_lock");
  EXPECT_EQ(host.Count("RefreshMemory"), 3);
}

// The steps build on each other, so their order matters: the fills need the selection, the paste
// needs the copy, and the cut works on the selection that the paste left.
TEST_F(Interpreter, ImageCommands) {
  EXPECT_EQ(commands::ExecuteCommand("_addselection 100,1FF"), 0);
  // Must hold before the first entry of the selection arrays is looked at.
  ASSERT_EQ(memory::SelCount, 1);
  EXPECT_EQ(memory::SelStart[0], 0x100);
  EXPECT_EQ(memory::SelEnd[0], 0x1FF);
  // A value of one digit is a byte and fills every address alike, so both neighbours hold 05.
  EXPECT_EQ(commands::ExecuteCommand("_fillmemory 5"), 0);
  EXPECT_EQ(memory::GetMemByte(0x100), 0x05);
  EXPECT_EQ(memory::GetMemByte(0x101), 0x05);
  // The number of characters typed decides the width, not the value. 005 is the word 0005, stored
  // low byte first as 05 00, so the odd address now holds 00.
  EXPECT_EQ(commands::ExecuteCommand("_fillmemory 005"), 0);  // three characters: words
  EXPECT_EQ(memory::GetMemByte(0x100), 0x05);
  EXPECT_EQ(memory::GetMemByte(0x101), 0x00);
  // The widths are decimal, unlike the addresses and fill values around them: 16 here means
  // sixteen bits.
  EXPECT_EQ(commands::ExecuteCommand("_xorchecksum 16"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_addcchecksum 8"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_addcchecksum 16,1"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_showselections"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_copy"), 0);
  // The copied range 100 to 1FF arrives as 1000 to 10FF, with the 05 00 pattern in step.
  EXPECT_EQ(commands::ExecuteCommand("_paste 1000"), 0);  // the range moves to start at 1000
  EXPECT_EQ(memory::GetMemByte(0x1000), 0x05);
  EXPECT_EQ(memory::GetMemByte(0x1001), 0x00);
  // The paste made the moved range the selection; cutting it clears its Defined marks.
  EXPECT_EQ(commands::ExecuteCommand("_cut"), 0);
  // Only the pasted copy is cut; the source range at 100 keeps its marks.
  EXPECT_FALSE(memory::IsMemDefined(0x1000));
  EXPECT_TRUE(memory::IsMemDefined(0x100));
  EXPECT_EQ(commands::ExecuteCommand("_clearmemory"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_clearselections"), 0);
  EXPECT_EQ(memory::SelCount, 0);
}

TEST_F(Interpreter, SaveMapsItsFormatAndUsesTheDialogsDefaults) {
  // The address lies above FFFF, so the file needs an extended address record, and that record is
  // where the two formats differ. With one byte selected there is a single data byte to write,
  // which lets whole files be compared below.
  memory::SetMemByte(0x10000, 0xAB);
  memory::SetMemDefined(0x10000, true);
  ASSERT_EQ(commands::ExecuteCommand("_addselection 10000,10000"), 0);
  // Read as hexadecimal, 14 is 20, the same value as the default format used for td.hex, and both
  // give type 2. The 20 on the next line gives type 4, as does a plain 4.
  EXPECT_EQ(commands::ExecuteCommand("_save t2.hex,10,14"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_save t4.hex,10,20"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_save t4b.hex,10,4"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_save td.hex"), 0);  // SaveAsFormat 20: type 2
  // The digits after the colon are the byte count 02, the address 0000 and the record type: 02 is
  // an extended segment address, 04 an extended linear address.
  EXPECT_NE(folder.Read("t2.hex").find(":02000002"), std::string::npos);
  EXPECT_NE(folder.Read("t4.hex").find(":02000004"), std::string::npos);
  EXPECT_EQ(folder.Read("t4.hex"), folder.Read("t4b.hex"));
  EXPECT_EQ(folder.Read("td.hex"), folder.Read("t2.hex"));
}

TEST_F(Interpreter, SfrWindowCommands) {
  SetSfrs({{"PSW", 0xFF10}, {"SP", 0xFE12}});
  // Lower case finds the table's PSW, and the removal below finds the same line by its upper-case
  // name.
  EXPECT_EQ(commands::ExecuteCommand("_addsfr psw"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_addsfr SP"), 0);
  EXPECT_EQ(settings::SfrLines().size(), 2u);
  EXPECT_EQ(commands::ExecuteCommand("_removesfr PSW"), 0);
  // Ends the test if the count is wrong, since the next line reads the first entry.
  ASSERT_EQ(settings::SfrLines().size(), 1u);
  EXPECT_EQ(settings::SfrLineName(settings::SfrLines()[0]), "SP");
  EXPECT_EQ(commands::ExecuteCommand("_refreshsfr"), 0);
}

// The parameters are tested before the connection: a sector of -1 or 40000 gives -2 although no
// target is there, and sector 0 gets as far as the connection and gives -28. The unit's name is
// matched without regard to case.
TEST_F(Interpreter, EraseWantsAKnownUnitAndASectorFromZero) {
  settings::MemUnitCount = 1;
  settings::MemUnits[0].Name = "FLASH";
  EXPECT_EQ(commands::ExecuteCommand("_erase FLASH,-1"), -2);
  EXPECT_EQ(commands::ExecuteCommand("_erase flash,40000"), -2);
  EXPECT_EQ(commands::ExecuteCommand("_erase flash,0"), -28);  // not connected
  // TearDown empties the SFR table but does not touch the unit count, so the test takes its unit
  // out itself.
  settings::MemUnitCount = 0;
}

// The decimal parameters (seconds, checksum widths, carry flag, sector, loop
// count): the leading number, rounded with halves to the even neighbour.
TEST(DecimalParameters, LeadingNumberRoundedHalfToEven) {
  // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, but any digit beyond the
  // half, as in 2.500001, rounds up to 3. Reading stops at the first character that does not fit:
  // 1e3 is 1 and 16abc is 16. A leading space is not skipped, so " 5" gives 0. The last value
  // needs more than 32 bits, hence the 64-bit result; _delay refuses it as out of range.
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"8", 8},      {"2.5", 2},   {"3.5", 4},     {"2.50", 2},   {"2.500001", 3}, {"2.49999", 2},
      {"-2.5", -2},  {"-3.5", -4}, {"+7.6", 8},    {"16abc", 16}, {"1e3", 1},      {"4.", 4},
      {"0.5", 0},    {".5", 0},    {"abc", 0},     {"", 0},       {"-", 0},        {" 5", 0},
      {"99999999999", 99999999999},
  };
  for (const auto& c : cases) EXPECT_EQ(commands::LeadingDecimal(c.text), c.value) << c.text;
}

// Text without a leading number counts as 0, and -2.5 rounds to -2. A time of zero or less is no
// error: the command returns 0 without writing a line.
TEST_F(Interpreter, DelayWithoutATimeToWait) {
  EXPECT_TRUE(Run("_delay -3", 0).empty());
  EXPECT_TRUE(Run("_delay abc", 0).empty());
  EXPECT_TRUE(Run("_delay -2.5", 0).empty());
}

TEST_F(Interpreter, ASendWithoutAPortReportsOnce) {
  // The result is 0 even though nothing could be sent; the one message box is the sign of the
  // failure.
  EXPECT_EQ(commands::ExecuteCommand("_send :414243"), 0);
  EXPECT_EQ(dialogs.Texts(),
            Lines{"Caution ! Communication port used by other application ! Please select a different port "});
}

TEST_F(Interpreter, PauseAsksForOk) {
  EXPECT_EQ(commands::ExecuteCommand("_pause"), 0);
  // Guards the access to the first recorded box below.
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, "Please klick to the OK Button to continue");
  EXPECT_EQ(dialogs.asked[0].buttons, platform::MsgButtons::Ok);
}

TEST_F(Interpreter, SetLogFileStartsANewLog) {
  std::string log = folder.path() + "/run.txt";
  // Old contents are put there so that the empty file read back below proves the log was started
  // afresh.
  folder.Write("run.txt", "old contents");
  EXPECT_EQ(commands::ExecuteCommand("_setlogfile " + log), 0);
  EXPECT_EQ(settings::LogFileName, log);
  EXPECT_EQ(settings::LogEnabled, 1);
  EXPECT_EQ(folder.Read("run.txt"), "");  // the echo came before the switch
  frontend::Text2Buffer("*line\r\n");
  EXPECT_EQ(commands::ExecuteCommand("_writelogfile free text"), 0);
  // The log follows the terminal, so the text and the echo of the command arrive by themselves, in
  // that order. The command then adds its own text with a CR LF, and that is why "free text"
  // appears twice.
  EXPECT_EQ(folder.Read("run.txt"), "*line\r\n>_writelogfile free text\r\nfree text\r\n");

  // A log that cannot be created keeps the one in force.
  EXPECT_EQ(commands::ExecuteCommand("_setlogfile " + folder.path() + "/no/such/folder/x.txt"), -2);
  EXPECT_EQ(settings::LogFileName, log);
}

TEST_F(Interpreter, WriteLogFileWritesWhateverLogEnabledHolds) {
  settings::LogEnabled = 0;
  settings::LogFileName = folder.path() + "/w.txt";
  EXPECT_EQ(commands::ExecuteCommand("_writelogfile a b"), 0);
  EXPECT_EQ(commands::ExecuteCommand("_writelogfile c"), 0);
  // With logging off the echoes stay out of the file, leaving just the two texts. The second one
  // is appended and does not replace the first, and the space inside "a b" is kept.
  EXPECT_EQ(folder.Read("w.txt"), "a b\r\nc\r\n");
}

TEST_F(Interpreter, AssignSetsVariables) {
  // The blanks are removed before the statement is read, so this sets %7 to 2. The next line reads
  // the variable on both sides of the product and stores 2*2 back into it.
  EXPECT_EQ(commands::ExecuteCommand("_assign % 7 = 2"), 0);
  EXPECT_EQ(commands::ScriptVars[7], 2);
  EXPECT_EQ(commands::ExecuteCommand("_assign %7=%7*%7"), 0);
  EXPECT_EQ(commands::ScriptVars[7], 4);
}

TEST_F(Interpreter, ATrailingLineEndIsNoPartOfAParameter) {
  // The CR is cut off before the assignment sees its text, so the operand is 5 and the command
  // succeeds.
  EXPECT_EQ(commands::ExecuteCommand("_assign %1=5\r"), 0);
  EXPECT_EQ(commands::ScriptVars[1], 5);
}

}  // namespace
