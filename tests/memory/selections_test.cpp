// The selection list: merging, the working entry, the saved copy, and the
// fast paths measured against a plain rendering of the list's rules.
#include "memory/selections.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

using namespace memory;
using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

Ranges List() {
  Ranges r;
  for (int i = 0; i < SelCount; ++i) r.push_back({SelStart.Get(i), SelEnd.Get(i)});
  return r;
}

// The list's rules in their plainest form: exchange sort by start, then merge
// by moving later ranges down. Slow, and obviously right.
void ReferenceSort(Ranges& r) {
  for (std::size_t i = 0; i < r.size(); ++i)
    for (std::size_t j = 0; j < r.size(); ++j)
      if (r[i].first < r[j].first) std::swap(r[i], r[j]);
  std::size_t i = 1;
  while (i < r.size()) {
    if (static_cast<std::int64_t>(r[i].first) <= static_cast<std::int64_t>(r[i - 1].second) + 1) {
      r[i - 1].first = std::min(r[i - 1].first, r[i].first);
      r[i - 1].second = std::max(r[i - 1].second, r[i].second);
      r.erase(r.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

class Selections : public ::testing::Test {
 protected:
  void SetUp() override { ClearSelections(); }
};

TEST_F(Selections, AddingSortsAndMergesTouchingRanges) {
  struct Case {
    Ranges add;
    Ranges expect;
  } cases[] = {
      {{{0x10, 0x1F}, {0x30, 0x3F}, {0x20, 0x2F}}, {{0x10, 0x3F}}},  // touching ranges merge
      {{{0x10, 0x1F}, {0x21, 0x2F}}, {{0x10, 0x1F}, {0x21, 0x2F}}},  // a gap keeps them apart
      {{{0x10, 0x30}, {0x15, 0x20}}, {{0x10, 0x30}}},
      {{{0x15, 0x20}, {0x10, 0x30}}, {{0x10, 0x30}}},
      {{{0x50, 0x5F}, {0x10, 0x1F}, {0x30, 0x3F}}, {{0x10, 0x1F}, {0x30, 0x3F}, {0x50, 0x5F}}},
      {{{0x10, 0x1F}, {0x30, 0x3F}, {0x50, 0x5F}, {0x18, 0x52}}, {{0x10, 0x5F}}},  // one swallows many
      {{{0, 0x7FFFFFFF}, {5, 6}}, {{0, 0x7FFFFFFF}}},  // an end at the top does not overflow
  };
  for (const Case& c : cases) {
    ClearSelections();
    for (auto [s, e] : c.add) AddSelection(s, e);
    EXPECT_EQ(List(), c.expect);
  }
}

TEST_F(Selections, EmptyListAndIsSelectedAtTheEnds) {
  EXPECT_EQ(GetSelectionStart(), -1);
  EXPECT_EQ(GetSelectionEnd(), -1);
  EXPECT_FALSE(IsSelected(0));
  EXPECT_FALSE(IsSelected(-1));  // the cleared entries hold -1, they are not ranges
  AddSelection(0x100, 0x1FF);
  AddSelection(0x300, 0x3FF);
  EXPECT_EQ(GetSelectionStart(), 0x100);
  EXPECT_EQ(GetSelectionEnd(), 0x3FF);
  for (std::int32_t a : {0x100, 0x1FF, 0x300, 0x3FF}) EXPECT_TRUE(IsSelected(a)) << a;
  for (std::int32_t a : {0xFF, 0x200, 0x2FF, 0x400}) EXPECT_FALSE(IsSelected(a)) << a;
}

TEST_F(Selections, WorkingEntryLiesJustPastTheRanges) {
  AddSelection(0x10, 0x1F);
  EXPECT_EQ(SelStart[SelCount], -1);
  // The memory view drags a range there and commits it by counting it in;
  // the list may be out of order until the next sort.
  SelStart[SelCount] = 0x05;
  SelEnd[SelCount] = 0x0F;
  ++SelCount;
  SelStart(SelCount) = -1;
  SelEnd(SelCount) = -1;
  EXPECT_TRUE(IsSelected(0x05));
  EXPECT_TRUE(IsSelected(0x1F));
  SortSelections();
  EXPECT_EQ(List(), (Ranges{{0x05, 0x1F}}));
  // Clearing takes the working entry too.
  SelStart[SelCount] = 0x40;
  ClearSelections();
  EXPECT_EQ(SelCount, 0);
  EXPECT_EQ(SelStart[0], -1);
  EXPECT_EQ(SelStart[1], -1);
}

TEST_F(Selections, RestoreGivesBackTheSavedList) {
  AddSelection(0x10, 0x1F);
  AddSelection(0x40, 0x4F);
  SaveSelections();
  ClearSelections();
  AddSelection(0x1000, 0x2000);
  AddSelection(0x3000, 0x4000);
  AddSelection(0x5000, 0x6000);
  RestoreSelections();
  EXPECT_EQ(List(), (Ranges{{0x10, 0x1F}, {0x40, 0x4F}}));
  EXPECT_EQ(SelStart[2], 0x5000);  // entries above the saved count stay as they were
  // A shifted copy, as paste makes it, sorts again when asked.
  SelStart[0] = 0x60;
  SelEnd[0] = 0x6F;
  AddSelection(0x50, 0x5F);
  EXPECT_EQ(List(), (Ranges{{0x40, 0x6F}}));
}

TEST_F(Selections, MatchesThePlainRulesInAnyOrder) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    ClearSelections();
    Ranges ref;
    for (int k = 0; k < 60; ++k) {
      std::int32_t s = static_cast<std::int32_t>(rng() % 400);
      std::int32_t e = s + static_cast<std::int32_t>(rng() % 12);
      if (k % 17 == 16 && SelCount > 0) {
        // Someone writes a range end directly, as the view or paste do.
        int i = static_cast<int>(rng() % static_cast<unsigned>(SelCount));
        SelEnd[i] = SelEnd[i] + 20;
        ref = List();
      }
      AddSelection(s, e);
      ref.push_back({s, e});
      ReferenceSort(ref);
      ASSERT_EQ(List(), ref) << "round " << round << " step " << k;
    }
    for (std::int32_t a = -1; a < 440; ++a) {
      bool inRef = false;
      for (auto [s, e] : ref) inRef |= s <= a && a <= e;
      ASSERT_EQ(IsSelected(a), inRef) << a;
    }
  }
}

TEST_F(Selections, HoldsFarMoreThanAThousandRanges) {
  const int n = 20000;
  for (int i = 0; i < n; ++i) AddSelection(i * 4, i * 4 + 1);
  EXPECT_EQ(SelCount, n);
  EXPECT_EQ(SelStart[SelCount], -1);
  EXPECT_TRUE(IsSelected((n - 1) * 4 + 1));
  EXPECT_FALSE(IsSelected((n - 1) * 4 + 2));
  SaveSelections();
  ClearSelections();
  RestoreSelections();
  EXPECT_EQ(SelCount, n);
  EXPECT_EQ(SelEnd[n - 1], (n - 1) * 4 + 1);
}

}  // namespace
