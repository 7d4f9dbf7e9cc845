// The version label. The numbers come from the build (the project's version).
#include "ui/version.h"

#ifndef TOVIREX_VERSION_MAJOR
#error "the build defines TOVIREX_VERSION_MAJOR, _MINOR and _PATCH from the project's version"
#endif

namespace ui {
namespace {
std::string Number(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }
}  // namespace

std::string VersionLabel(int major, int minor, int revision) {
  return Number(major) + "." + Number(minor) + "." + Number(revision);
}

std::string ProgramVersionLabel() {
  return VersionLabel(TOVIREX_VERSION_MAJOR, TOVIREX_VERSION_MINOR, TOVIREX_VERSION_PATCH);
}

}  // namespace ui
