// Reading the flash units of a memory definition file for the simulated board.
#include "tools/targetsim/flash_units.h"

#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "tools/targetsim/hexfile.h"

namespace targetsim {
namespace {

struct Region {
  long start = -1;
  long length = -1;
};

struct Unit {
  std::string name;
  uint8_t blank = 0;
  std::string driver;
  std::map<int, std::map<int, Region>> sections;  // section -> region -> start, length
};

// The hexadecimal digits after the value's first "X" ("0X00FF"); -1 when
// there are none or they are not hexadecimal.
long HexAfterX(const std::string& value) {
  const auto x = value.find('X');
  if (x == std::string::npos || x + 1 >= value.size() || value.size() - x - 1 > 8) return -1;
  long v = 0;
  for (char c : value.substr(x + 1)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
    v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
  }
  return v;
}

// A key word with an optional "(index)": "LENGTH(3)" gives LENGTH and 3,
// "LENGTH" gives LENGTH and 0. False for a malformed index.
bool SplitIndexed(const std::string& key, std::string& word, int& index) {
  const auto open = key.find('(');
  index = 0;
  word = key.substr(0, open);
  if (open == std::string::npos) return true;
  const std::string t = key.substr(open + 1, key.size() - open - 2);
  if (key.back() != ')' || t.empty() || t.size() > 4 ||
      !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  index = std::stoi(t);
  return true;
}

// "SECTION(3).LENGTH(0)" gives 3, LENGTH and 0; a missing section part or
// index counts as 0 ("LENGTH" is section 0, region 0).
bool RegionKey(const std::string& key, int& section, std::string& word, int& region) {
  std::string rest = key;
  section = 0;
  if (key.rfind("SECTION(", 0) == 0) {
    const auto dot = key.find('.');
    std::string head;
    if (dot == std::string::npos || !SplitIndexed(key.substr(0, dot), head, section) || head != "SECTION") return false;
    rest = key.substr(dot + 1);
  }
  return SplitIndexed(rest, word, region);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The local file of a driver name, found without regard to case.
std::string DriverFile(const std::string& name, const std::string& programFolder) {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  std::string path;
  if (const auto colon = n.find(':'); !n.empty() && n[0] != '/' && colon != std::string::npos) {
    const std::string rest = n.substr(colon + 1);
    path = (!rest.empty() && rest[0] == '/') ? rest : "/" + rest;
  } else {
    path = (!n.empty() && n[0] == '/') ? n : programFolder + "/" + n;
  }
  if (Exists(path)) return path;
  std::string found = path[0] == '/' ? "" : ".";
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    const auto slash = std::min(path.find('/', pos), path.size());
    const std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string next = found + "/" + part;
    if (!Exists(next)) {
      if (DIR* dir = ::opendir(found.empty() ? "/" : found.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
          if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            next = found + "/" + e->d_name;
            break;
          }
        }
        ::closedir(dir);
      }
    }
    found = next;
  }
  return found;
}

}  // namespace

bool ReadFlashUnits(const std::string& memFile, const std::string& programFolder, std::vector<FlashUnit>& units,
                    std::string& error) {
  std::ifstream in(memFile, std::ios::binary);
  if (!in) {
    error = "cannot read " + memFile;
    return false;
  }
  std::vector<Unit> read;
  std::string line;
  bool skipping = false;  // a "[" line without "]": its lines are dropped
  while (std::getline(in, line)) {
    // Only the ends of a line are cut; keys stand without blanks.
    const auto first = line.find_first_not_of(" \t\r");
    line = first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::toupper(c); });
    if (const auto open = line.find('['); open != std::string::npos) {
      const auto close = line.find(']', open);
      skipping = close == std::string::npos;
      if (!skipping) {
        read.emplace_back();
        read.back().name = line.substr(open + 1, close - open - 1);
      }
      continue;
    }
    const auto eq = line.find('=');
    if (skipping || read.empty() || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    Unit& u = read.back();
    int s = 0, r = 0;
    std::string word;
    if (key == "BLANK") {
      if (const long v = HexAfterX(value); v >= 0 && v <= 0xFF) u.blank = static_cast<uint8_t>(v);
    } else if (key == "DRIVER.PATH") {
      u.driver = value;
    } else if (RegionKey(key, s, word, r) && (word == "STARTADDRESS" || word == "LENGTH")) {
      (word == "STARTADDRESS" ? u.sections[s][r].start : u.sections[s][r].length) = HexAfterX(value);
    }
  }

  units.clear();
  for (const Unit& u : read) {
    if (u.driver.empty()) continue;
    const std::string path = DriverFile(u.driver, programFolder);
    HexImage driver;
    std::string why;
    if (!ReadHexFile(path, driver, why) || driver.Empty()) {
      error = "unit " + u.name + ": driver " + path + ": " + (why.empty() ? "holds no data" : why);
      return false;
    }
    FlashUnit unit{u.name, {}};
    unit.device.entry = driver.Lowest();
    unit.device.blank = u.blank;
    // Section numbers are the driver's sector numbers: a gap keeps its place.
    const int last = u.sections.empty() ? -1 : u.sections.rbegin()->first;
    unit.device.sectors.resize(static_cast<size_t>(last + 1));
    for (const auto& [s, regions] : u.sections)
      for (const auto& [r, g] : regions)
        if (g.start >= 0 && g.length > 0)
          unit.device.sectors[static_cast<size_t>(s)].ranges.push_back(
              {static_cast<uint32_t>(g.start), static_cast<uint32_t>(g.length)});
    units.push_back(std::move(unit));
  }
  if (units.empty()) {
    error = memFile + " has no unit with a driver";
    return false;
  }
  return true;
}

}  // namespace targetsim
