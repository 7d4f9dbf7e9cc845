// Small helpers that the definition and preference readers share: reading a
// text file as lines (CR LF or LF line ends), and trimming, upper-casing and
// cutting words and numbers out of those lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// The lines of a file without their line ends; false when it cannot be read.
bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines);

// Upper case for a to z only; every other byte stays.
std::string UpperAscii(std::string_view text);

// The text without blanks (spaces and tabs) at either end.
std::string TrimBlanks(std::string_view text);

// The first word of text: up to its first blank, the whole text without one.
std::string FirstWord(const std::string& text);

// The unsigned decimal number that the text starts with (after blanks); none
// when there is no digit or the number exceeds limit.
std::optional<std::int32_t> LeadingDecimal(std::string_view text, std::int32_t limit);

// Terminal line for a definition or preference file that cannot be read.
void ReportMissingFile(const std::string& fileName);

// ReadFileLines for a definition or preference file that must exist as a
// regular file; otherwise reports it with ReportMissingFile and gives false.
bool ReadLinesOrReport(const std::string& fileName, std::vector<std::string>& lines);

}  // namespace settings
