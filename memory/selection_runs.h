// For the HEX reader of this folder: hands over all runs of a file at once.
// The result is the one that AddSelection for each run in turn would give,
// sorted once instead of once per run, so that a file of many runs loads fast.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace memory {

using SelRange = std::pair<std::int32_t, std::int32_t>;

void AddSelectionRuns(const std::vector<SelRange>& runs);

}  // namespace memory
