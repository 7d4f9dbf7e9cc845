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

// "SECTION(3).LENGTH(0)" gives 3, LENGTH and 0.
bool RegionKey(const std::string& key, int& section, std::string& word, int& region) {
  if (key.rfind("SECTION(", 0) != 0) return false;
  const auto close = key.find(").", 8);
  const auto open = key.find('(', close == std::string::npos ? key.size() : close + 2);
  if (close == std::string::npos || open == std::string::npos || key.back() != ')') return false;
  const std::string s = key.substr(8, close - 8), r = key.substr(open + 1, key.size() - open - 2);
  auto number = [](const std::string& t) {
    return !t.empty() && t.size() < 4 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!number(s) || !number(r)) return false;
  section = std::stoi(s);
  region = std::stoi(r);
  word = key.substr(close + 2, open - close - 2);
  return true;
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
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::toupper(c); });
    if (const auto open = line.find('['); open != std::string::npos) {
      const auto close = line.find(']', open);
      read.emplace_back();
      read.back().name = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
      continue;
    }
    const auto eq = line.find('=');
    if (read.empty() || eq == std::string::npos) continue;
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
