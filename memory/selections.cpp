// The selection list. The order and merging rules are the list's contract; the
// work is kept near n log n so that a file of many thousand separate runs
// loads at once: a range added to a list already in order is placed by binary
// search, and a full sort runs only when someone may have disturbed the order.
#include "memory/selections.h"

#include "memory/selection_runs.h"

#include <algorithm>
#include <utility>

namespace memory {

int SelCount = 0;
SelTable SelStart;
SelTable SelEnd;
int SavedSelCount = 0;
SelTable SavedSelStart;
SelTable SavedSelEnd;

namespace {

// The SelCount at which this module last left the list sorted and merged; it
// counts only while nobody has written to the tables since (their touched flag).
int g_sortedCount = -1;

int Count() { return SelCount < 0 ? 0 : SelCount; }

void EnsureSize(SelTable& t, int n) {
  if (static_cast<int>(t.raw().size()) < n) t.raw().resize(static_cast<std::size_t>(n), -1);
}

void EnsureBothSize(int n) {
  EnsureSize(SelStart, n);
  EnsureSize(SelEnd, n);
}

// Keeps both tables one entry past the ranges, for the working entry.
void EnsureWorkingEntry() { EnsureBothSize(Count() + 1); }

bool KnownSorted() { return g_sortedCount == SelCount && !SelStart.touched && !SelEnd.touched; }

void MarkSorted() {
  SelStart.touched = false;
  SelEnd.touched = false;
  g_sortedCount = SelCount;
}

// Two ranges with the same start: the longer one first, so that an empty
// range (end below start) is taken into the range it lies at.
bool Before(const SelRange& a, const SelRange& b) {
  return a.first != b.first ? a.first < b.first : a.second > b.second;
}

// Ranges overlap or touch: the next one starts at most one past the end.
// Done in 64 bits, so that an end of 7FFFFFFF cannot overflow.
bool Joins(std::int32_t nextStart, std::int32_t end) {
  return static_cast<std::int64_t>(nextStart) <= static_cast<std::int64_t>(end) + 1;
}

// Places one range into a list that is already sorted and merged, merging it
// with its neighbours; the same result as appending and sorting everything.
void InsertSorted(std::int32_t s, std::int32_t e) {
  auto& st = SelStart.raw();
  auto& en = SelEnd.raw();
  const int n = Count();
  // First index whose range sorts after the new one.
  int lo = 0, hi = n;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (Before({s, e}, {st[mid], en[mid]}))
      hi = mid;
    else
      lo = mid + 1;
  }
  int at = lo;
  if (at > 0 && Joins(s, en[at - 1])) {
    at -= 1;  // grows the range before it
    en[at] = std::max(en[at], e);
  } else {
    // Shift only the ranges in use: the tables may hold stale entries far
    // above the count from a longer list before the last clear.
    EnsureBothSize(n + 2);
    std::move_backward(st.begin() + at, st.begin() + n, st.begin() + n + 1);
    std::move_backward(en.begin() + at, en.begin() + n, en.begin() + n + 1);
    st[at] = s;
    en[at] = e;
    SelCount = n + 1;
  }
  // Swallow the following ranges that the grown range now reaches.
  int next = at + 1;
  while (next < Count() && Joins(st[next], en[at])) {
    en[at] = std::max(en[at], en[next]);
    ++next;
  }
  if (next > at + 1) {
    std::move(st.begin() + next, st.begin() + Count(), st.begin() + at + 1);
    std::move(en.begin() + next, en.begin() + Count(), en.begin() + at + 1);
    SelCount -= next - (at + 1);
  }
}

void SortAll() {
  const int n = Count();
  std::vector<SelRange> r(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) r[i] = {SelStart.raw()[i], SelEnd.raw()[i]};
  std::sort(r.begin(), r.end(), Before);
  int out = 0;
  for (int i = 0; i < n; ++i) {
    if (out > 0 && Joins(r[i].first, r[out - 1].second)) {
      r[out - 1].second = std::max(r[out - 1].second, r[i].second);
    } else {
      r[out++] = r[i];
    }
  }
  // Entries between the new count and the old one keep what they held.
  for (int i = 0; i < out; ++i) {
    SelStart.raw()[i] = r[i].first;
    SelEnd.raw()[i] = r[i].second;
  }
  SelCount = out;
}

}  // namespace

std::int32_t& SelTable::operator[](int i) {
  touched = true;
  if (i < 0) {
    static std::int32_t nowhere;  // a negative index reaches no entry
    nowhere = -1;
    return nowhere;
  }
  if (i >= static_cast<int>(v_.size())) v_.resize(static_cast<std::size_t>(i) + 1, -1);
  return v_[static_cast<std::size_t>(i)];
}

void ClearSelections() {
  EnsureWorkingEntry();
  for (int i = 0; i <= Count(); ++i) {
    SelStart.raw()[i] = -1;
    SelEnd.raw()[i] = -1;
  }
  SelCount = 0;
  MarkSorted();
}

void AddSelection(std::int32_t startAddr, std::int32_t endAddr) {
  if (KnownSorted()) {
    EnsureWorkingEntry();
    InsertSorted(startAddr, endAddr);
  } else {
    EnsureBothSize(Count() + 2);
    SelStart.raw()[Count()] = startAddr;
    SelEnd.raw()[Count()] = endAddr;
    SelCount = Count() + 1;
    SortAll();
  }
  EnsureWorkingEntry();
  MarkSorted();
}

void AddSelectionRuns(const std::vector<SelRange>& runs) {
  if (runs.empty()) return;
  const int n = Count();
  EnsureBothSize(n + static_cast<int>(runs.size()) + 1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SelStart.raw()[n + i] = runs[i].first;
    SelEnd.raw()[n + i] = runs[i].second;
  }
  SelCount = n + static_cast<int>(runs.size());
  SortAll();
  EnsureWorkingEntry();
  MarkSorted();
}

void SortSelections() {
  EnsureWorkingEntry();
  if (!KnownSorted()) SortAll();
  MarkSorted();
}

bool IsSelected(std::int32_t addr) {
  const auto& st = SelStart.raw();
  const auto& en = SelEnd.raw();
  const int n = std::min(Count(), static_cast<int>(std::min(st.size(), en.size())));
  if (KnownSorted()) {
    // Only the last range starting at or below addr can hold it.
    auto it = std::upper_bound(st.begin(), st.begin() + n, addr);
    if (it == st.begin()) return false;
    return en[static_cast<std::size_t>(it - st.begin() - 1)] >= addr;
  }
  for (int i = 0; i < n; ++i) {
    if (st[i] <= addr && en[i] >= addr) return true;
  }
  return false;
}

std::int32_t GetSelectionStart() {
  if (Count() == 0) return -1;
  std::int32_t v = SelStart.Get(0);
  for (int i = 1; i < Count(); ++i) v = std::min(v, SelStart.Get(i));
  return v;
}

std::int32_t GetSelectionEnd() {
  if (Count() == 0) return -1;
  std::int32_t v = SelEnd.Get(0);
  for (int i = 1; i < Count(); ++i) v = std::max(v, SelEnd.Get(i));
  return v;
}

void SaveSelections() {
  SavedSelCount = Count();
  EnsureSize(SavedSelStart, SavedSelCount + 1);
  EnsureSize(SavedSelEnd, SavedSelCount + 1);
  for (int i = 0; i < SavedSelCount; ++i) {
    SavedSelStart.raw()[i] = SelStart.Get(i);
    SavedSelEnd.raw()[i] = SelEnd.Get(i);
  }
}

void RestoreSelections() {
  SelCount = SavedSelCount < 0 ? 0 : SavedSelCount;
  EnsureWorkingEntry();
  for (int i = 0; i < SelCount; ++i) {
    SelStart.raw()[i] = SavedSelStart.Get(i);
    SelEnd.raw()[i] = SavedSelEnd.Get(i);
  }
  // The saved copy may have been shifted or disordered since; sort afresh when
  // the order is next needed.
  g_sortedCount = -1;
}

}  // namespace memory
