// The order of the list's item objects. Both operations take the relation
// after(a, b), "a goes after b", that the sort column and order make of the
// items' own comparison.
#pragma once

#include <utility>
#include <vector>

namespace restavo {

// An in-place quicksort. It is not stable; this fixed scheme decides where
// items that compare equal end up, so a re-sort of the same list always
// gives the same sequence. The right part is handled by the loop, which
// bounds the recursion by the left parts.
template <typename T, typename After>
void QuickSortItems(std::vector<T>& items, int lo, int hi, After after) {
  while (lo < hi) {
    const T pivot = items[(lo + hi) / 2];
    int i = lo;
    int j = hi;
    do {
      // The bounds only matter for an item class whose comparison is not a
      // strict order; with a sound one the pivot's value stops both walks.
      while (i <= hi && after(pivot, items[i])) ++i;
      while (j >= lo && after(items[j], pivot)) --j;
      if (i > j) break;
      if (i < j) std::swap(items[i], items[j]);
      ++i;
      --j;
    } while (i <= j);
    if (lo < j) QuickSortItems(items, lo, j, after);
    if (i >= hi) return;
    lo = i;
  }
}

template <typename T, typename After>
void QuickSortItems(std::vector<T>& items, After after) {
  if (!items.empty()) QuickSortItems(items, 0, static_cast<int>(items.size()) - 1, after);
}

// Where `item` goes in `items`, already in the relation's order: a binary
// search, with the ends tried first so that a list filled in order costs one
// comparison per item.
template <typename T, typename After>
int SortedInsertPosition(const std::vector<T>& items, const T& item, After after) {
  const int count = static_cast<int>(items.size());
  if (count == 0) return 0;
  if (after(item, items[count - 1])) return count;
  if (after(items[0], item)) return 0;
  int lo = 0;
  int hi = count;
  while (hi - lo > 1) {
    const int mid = (hi + lo) / 2;
    if (after(item, items[mid])) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

}  // namespace restavo
