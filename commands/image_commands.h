// Commands on the PC-side memory image and the selection list: HEX load and
// save, copy / cut / paste of selected ranges, fill, clear, checksums and the
// selection listing. None of them talks to the target.
#pragma once

#include <cstdint>
#include <string>

namespace commands {

// The program-folder rule of the file commands: a name without a drive (or a
// root) becomes the program folder, "\" and the name; others stay as given.
std::string InProgramFolder(const std::string& name);

// Reads an Intel HEX file into the image (a name without a drive is taken in
// the program folder). 0, or -1 when the file does not exist.
int16_t DoLoad(const std::string& fileName);
// Writes the selected Defined bytes as Intel HEX (recordType 2 or 4).
// 0, or -1 when the file could not be written.
int16_t DoSave(const std::string& fileName, int16_t recordSize, uint8_t recordType);

// Row of the memory view that shows address a, rounded to the nearest row,
// a half to the even row: where a paste leaves the view.
int NearestRow(std::int32_t a);

// Sorts and merges the selections and keeps them as the range clipboard.
int16_t DoCopy();
// As DoCopy, then the selected bytes lose their Defined mark.
int16_t DoCut();
// The clipboard ranges, shifted so that the first starts at targetAddr, get
// the bytes that stand at their source addresses now.
int16_t DoPaste(int32_t targetAddr);

int16_t DoAddSelection(int32_t startAddr, int32_t endAddr);
int16_t DoClearSelections();

// Sets every selected byte (wordMode not 1) or every selected word (wordMode 1).
int16_t DoFillMemory(int32_t value, int32_t wordMode);
// Clears the Defined and Valid marks of every selected byte.
int16_t DoClearMemory();

// width 1: bytes, 2: little-endian words. The checksum goes to the terminal.
int16_t DoXorChecksum(int16_t width);
int16_t DoAddcChecksum(int16_t width, int16_t addFinalCarry);

// One terminal line per selection.
int16_t DoShowSelections();

}  // namespace commands
