// The selection list: the target address ranges the user works on, sorted and
// merged, with the memory view's working entry just past the last range, and
// one saved copy (the range clipboard).
#pragma once

#include <cstdint>
#include <vector>

namespace memory {

// One table of range ends. It grows on demand: any index at or above its size
// reads as -1, and writing there extends it (new entries -1), so the working
// entry at SelCount always exists however many ranges the list holds.
// Access as SelStart[i] or SelStart(i).
class SelTable {
 public:
  std::int32_t& operator[](int i);
  std::int32_t operator[](int i) const { return Get(i); }
  std::int32_t& operator()(int i) { return (*this)[i]; }
  std::int32_t operator()(int i) const { return Get(i); }
  std::int32_t Get(int i) const {
    return i >= 0 && i < static_cast<int>(v_.size()) ? v_[i] : -1;
  }

  // The list's own code reaches the entries without marking them changed.
  std::vector<std::int32_t>& raw() { return v_; }
  const std::vector<std::int32_t>& raw() const { return v_; }
  // Set by every write through operator[]: the list may be out of order.
  bool touched = false;

 private:
  std::vector<std::int32_t> v_;
};

// Number of committed ranges; range i covers SelStart[i] to SelEnd[i].
extern int SelCount;
extern SelTable SelStart;
extern SelTable SelEnd;

// The saved copy.
extern int SavedSelCount;
extern SelTable SavedSelStart;
extern SelTable SavedSelEnd;

// Empties the list: entries 0 to SelCount (the working entry included) become
// -1, SelCount 0.
void ClearSelections();
// Appends the range as given, then sorts and merges.
void AddSelection(std::int32_t startAddr, std::int32_t endAddr);
// Sorts by start and merges ranges that overlap or touch.
void SortSelections();
// addr lies in one of the ranges 0 to SelCount-1.
bool IsSelected(std::int32_t addr);
// Lowest start / highest end of all ranges; -1 for an empty list.
std::int32_t GetSelectionStart();
std::int32_t GetSelectionEnd();

void SaveSelections();
// Entries above the saved count are left as they were.
void RestoreSelections();

}  // namespace memory
