// The shipped help file: it lists every command that _help lists, in _help's
// order, and every link inside it leads to an anchor of the file. And the
// version label's form.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "commands/interpreter_table.h"
#include "test_support.h"
#include "ui/version.h"

namespace {

std::string HelpText() {
  std::ifstream in(testsupport::SourceDir() + "/data/Tovirex.hlp", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(HelpFile, ListsTheCommandsOfTheHelpCommandInItsOrder) {
  const std::string help = HelpText();
  ASSERT_FALSE(help.empty());
  // _help prints its lines by line number.
  std::vector<std::pair<int, std::string>> listed;
  for (const auto& row : commands::interp::CommandTable())
    if (row.helpLine > 0) listed.push_back({row.helpLine, row.name});
  std::sort(listed.begin(), listed.end());
  ASSERT_EQ(listed.size(), 34u);
  std::size_t at = 0;
  for (const auto& [line, name] : listed) {
    std::size_t found = help.find("<td>" + name + "</td>", at);
    EXPECT_NE(found, std::string::npos) << name << " missing or out of order";
    if (found != std::string::npos) at = found;
  }
}

TEST(HelpFile, EveryLinkLeadsToAnAnchorAndTheContentsComeFirst) {
  const std::string help = HelpText();
  std::set<std::string> anchors;
  const std::regex name("<a name=\"([^\"]+)\">");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), name); it != std::sregex_iterator(); ++it)
    anchors.insert((*it)[1]);
  const std::regex link("href=\"#([^\"]+)\"");
  int links = 0;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), link); it != std::sregex_iterator(); ++it, ++links)
    EXPECT_TRUE(anchors.count((*it)[1])) << (*it)[1];
  EXPECT_GT(links, 8);
  EXPECT_LT(help.find("<a name=\"contents\">"), help.find("<h2>"));
}

TEST(VersionLabel, EachNumberWithOneLeadingBlank) {
  EXPECT_EQ(ui::VersionLabel(1, 0, 0), " 1. 0. 0");
  EXPECT_EQ(ui::VersionLabel(2, 1, 30), " 2. 1. 30");
  EXPECT_EQ(ui::VersionLabel(10, 12, 305), " 10. 12. 305");
}

}  // namespace
