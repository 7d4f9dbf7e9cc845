// Small stateless helpers that every subsystem uses: hexadecimal and binary
// text, cutting words out of lines, cleaning script lines, testing whether a
// file exists, and the words of the program's own command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memory {

// Upper-case hexadecimal without prefix, padded with "0" to digits; never cut.
// A negative value is written as its 32-bit two's complement (8 digits).
std::string HexStr(std::int32_t value, int digits);

// Hexadecimal text (either case, no prefix, at most 6 characters) to a number;
// -1 for any invalid text, 0 for the empty text.
std::int32_t HexVal(std::string_view text);

// Bits "0"/"1" to a number; any character other than "1" counts as 0.
std::int32_t BinVal(std::string_view text);

// Carriage return and line feed, the line end of all terminal output.
std::string CrLf();

// 1-based position of the last ch in text (exact case), 0 when absent.
int InStrLast(std::string_view text, std::string_view ch);

// Without skipBlanks: the length of the first word (0 when the text starts with
// a blank, length + 1 when it holds no blank). With skipBlanks: the position
// just before the second word, length + 1 when nothing follows the first word.
// A blank is a space or a tab.
std::int32_t TokenEnd(std::string_view text, bool skipBlanks);

// The text without its spaces (tabs stay).
std::string RemoveBlanks(std::string_view text);

// Cleans a script line in place and returns it: no blanks at either end, runs
// of blanks reduced to one, tabs turned into spaces, no blank beside a comma.
std::string NormalizeLine(std::string& line);

// True when the file can be opened for reading (false for folders and on any
// error). With askOverwrite, an existing file brings the question "File
// allready exists ! Overwrite ?", and Yes makes the result false.
bool FileExists(const std::string& fileName, bool askOverwrite);

// The program's command line: the text that follows the program's name. The
// text form is split at runs of blanks (blanks at either end are dropped, so
// the count and the words always agree). main() passes argv[1..] with the
// vector form: the shell has split them already, so each stays one word even
// when it holds a blank.
void SetCommandLine(const std::string& text);
void SetCommandLine(const std::vector<std::string>& words);

// 0 for an empty command line, else the number of words (1 plus 1 per run of
// blanks between them).
int CountCommandArgs();
// Word n (from 1), the empty text beyond the last word.
std::string GetCommandArg(int n);

}  // namespace memory
