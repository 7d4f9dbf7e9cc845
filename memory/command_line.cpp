// The words of the program's own command line, which start-up runs as scripts.
#include "memory/text_helpers.h"

namespace memory {
namespace {

std::vector<std::string> g_words;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void SetCommandLine(const std::string& text) {
  // Every run of blanks separates two words and blanks at either end are
  // dropped, so the count and the words agree: no empty word is ever asked
  // for, whatever the spacing.
  g_words.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) g_words.emplace_back(text, start, i - start);
  }
}

void SetCommandLine(const std::vector<std::string>& words) {
  g_words.clear();
  for (const std::string& w : words) {
    if (!w.empty()) g_words.push_back(w);
  }
}

int CountCommandArgs() { return static_cast<int>(g_words.size()); }

std::string GetCommandArg(int n) {
  if (n < 1 || n > CountCommandArgs()) return std::string();
  return g_words[static_cast<std::size_t>(n - 1)];
}

}  // namespace memory
