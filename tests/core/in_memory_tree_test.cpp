/*
 * Runs the shared tree-control checks against CInMemoryTree, then adds its own checks: stale or
 * made-up handles are refused, handles are not reused, items can be placed after a sibling or
 * first, and sibling links survive many deletions at the front. Sorted insertion must also agree
 * with a linear scan that uses CompareTreeTexts. The last tests pin CompareTreeTexts itself, whose
 * order every sorted insertion here relies on.
 */
#include "platform/memory/in_memory_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/memory/tree_text_order.h"
#include "tree_control_checks.h"

namespace restavo {
namespace test {

struct InMemoryMaker {
  // Each call gives the typed suite a fresh tree, owned through the base-class pointer.
  static std::unique_ptr<CTreeControl> Make() { return std::unique_ptr<CTreeControl>(new CInMemoryTree()); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(InMemory, TreeControlBehaviour, InMemoryMaker);

}  // namespace test

namespace {

TEST(InMemoryTreeTest, StaleAndForeignHandlesAreRefused) {
  CInMemoryTree tree;
  const TreeItem top = tree.InsertItem(kTreeRoot, kTreeLast, "top", 1, 1, 7);
  const TreeItem child = tree.InsertItem(top, kTreeSort, "child", 1, 1, 8);
  ASSERT_TRUE(tree.DeleteItem(top));
  char text[16];
  int image = 0;
  // All of these must be refused by every call: the deleted item, its child that went with it, the
  // value 7 (top's item data, not a handle), a small number, the kTreeSort position constant and
  // an all-ones value.
  for (TreeItem stale : {top, child, TreeItem(7), TreeItem(1), kTreeSort, ~TreeItem(0)}) {
    SCOPED_TRACE(stale);
    EXPECT_FALSE(tree.GetItem(stale, text, sizeof text, &image, nullptr, nullptr));
    EXPECT_FALSE(tree.SetItemText(stale, "x"));
    EXPECT_FALSE(tree.SetItemImage(stale, 1, 1));
    EXPECT_FALSE(tree.DeleteItem(stale));
    EXPECT_FALSE(tree.SelectItem(stale));
    EXPECT_FALSE(tree.Expand(stale));
    EXPECT_EQ(tree.GetChild(stale), 0u);
    EXPECT_EQ(tree.GetNextSibling(stale), 0u);
    EXPECT_EQ(tree.GetParent(stale), 0u);
    EXPECT_EQ(tree.InsertItem(stale, kTreeLast, "orphan", 1, 1, 0), 0u);
  }
  EXPECT_FALSE(tree.DeleteItem(0));  // never "everything" by accident
  // Zero shows that the child left with its parent and that no orphan was inserted under any stale
  // parent.
  EXPECT_EQ(tree.Count(), 0u);
}

TEST(InMemoryTreeTest, HandlesAreNeverReusedAndNeverLookLikeFolderIds) {
  CInMemoryTree tree;
  std::vector<TreeItem> seen;
  for (int round = 0; round < 3; ++round) {
    const TreeItem item = tree.InsertItem(kTreeRoot, kTreeLast, "same", 1, 1, 1);
    // Each item is deleted before the next insert, so a tree that recycled freed handles would
    // hand the same value back here.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), item), 0);
    EXPECT_GE(item, 0x10000u);
    seen.push_back(item);
    ASSERT_TRUE(tree.DeleteItem(item));
  }
}

TEST(InMemoryTreeTest, InsertAfterASiblingAndFirst) {
  CInMemoryTree tree;
  const TreeItem a = tree.InsertItem(kTreeRoot, kTreeLast, "a", 1, 1, 0);
  tree.InsertItem(kTreeRoot, kTreeLast, "c", 1, 1, 0);
  // Inserting after a puts b between a and c, and kTreeFirst puts its item ahead of all of them.
  tree.InsertItem(kTreeRoot, a, "b", 1, 1, 0);
  tree.InsertItem(kTreeRoot, kTreeFirst, "first", 1, 1, 0);
  std::vector<std::string> texts;
  for (TreeItem item = tree.GetChild(kTreeRoot); item != 0; item = tree.GetNextSibling(item))
    texts.push_back(*tree.ItemText(item));
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "a", "b", "c"}));
  const TreeItem other = tree.InsertItem(a, kTreeLast, "x", 1, 1, 0);
  // The insert-after item belongs to a, not to the root, so the insertion fails with 0.
  EXPECT_EQ(tree.InsertItem(kTreeRoot, other, "wrong parent", 1, 1, 0), 0u);
}

// Children deleted from the front, then inserted at the front and in order again.
TEST(InMemoryTreeTest, SiblingsStayInOrderThroughFrontDeletionsAndInsertions) {
  CInMemoryTree tree;
  const TreeItem parent = tree.InsertItem(kTreeRoot, kTreeLast, "p", 1, 1, 0);
  std::vector<TreeItem> items;
  for (int i = 0; i < 300; ++i) {
    const std::string text = "n" + std::to_string(1000 + i);
    items.push_back(tree.InsertItem(parent, kTreeSort, text.c_str(), 1, 1, i));
  }
  // Leaves n1250 to n1299 as 50 children, so the first child has changed 250 times.
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(tree.DeleteItem(items[i]));
  tree.InsertItem(parent, kTreeFirst, "n0000", 1, 1, 0);
  tree.InsertItem(parent, kTreeSort, "n1260x", 1, 1, 0);
  tree.InsertItem(parent, kTreeSort, "a", 1, 1, 0);
  ASSERT_TRUE(tree.DeleteItem(items[299]));

  std::vector<std::string> forward;
  TreeItem last = 0;
  for (TreeItem item = tree.GetChild(parent); item != 0; item = tree.GetNextSibling(item)) {
    // Each child's previous-sibling link must point at the child walked just before it; the first
    // child's link must be 0.
    EXPECT_EQ(tree.GetPreviousSibling(item), last);
    forward.push_back(*tree.ItemText(item));
    last = item;
  }
  // The 50 that were left, plus three inserted, minus n1299, gives 52.
  ASSERT_EQ(forward.size(), 52u);
  EXPECT_EQ(forward[0], "a");
  EXPECT_EQ(forward[1], "n0000");
  EXPECT_EQ(forward[2], "n1250");
  // n1250 sits at index 2, so n1260 is at 12, and n1260x, which n1260 prefixes, follows at 13.
  EXPECT_EQ(forward[13], "n1260x");
  EXPECT_EQ(forward.back(), "n1298");
}

// Sorted insertion by halving must give what the control's linear search
// gives, also after renames and deletions broke the order.
TEST(InMemoryTreeTest, SortedInsertionMatchesALinearSearchOverManyItems) {
  CInMemoryTree tree;
  std::vector<std::string> expected;  // linear model of the same operations
  std::mt19937 random(12345);
  const TreeItem parent = tree.InsertItem(kTreeRoot, kTreeLast, "p", 1, 1, 0);
  std::vector<TreeItem> items;
  // The model inserts before the first text that compares greater, so a new text goes after all
  // texts equal to it, such as n5 and N5. The tree must place ties the same way.
  auto linearInsert = [&expected](const std::string& text) {
    auto at = std::find_if(expected.begin(), expected.end(),
                           [&text](const std::string& other) { return CompareTreeTexts(text.c_str(), other.c_str()) < 0; });
    const size_t position = static_cast<size_t>(at - expected.begin());
    expected.insert(at, text);
    return position;
  };
  for (int i = 0; i < 3000; ++i) {
    std::string text = "n" + std::to_string(random() % 500);
    // About a third start with N, which makes texts that differ in bytes compare equal under the
    // case-blind comparison.
    if (random() % 3 == 0) text[0] = 'N';
    const TreeItem item = tree.InsertItem(parent, kTreeSort, text.c_str(), 1, 1, i);
    const size_t position = linearInsert(text);
    ASSERT_LE(position, items.size());
    // items is kept in the same order as expected, so items[10] and items[5] name the same child
    // as expected[10] and expected[5].
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), item);
    // Once zzz sits at index 10 among smaller texts, a halving search could land somewhere other
    // than the linear scan, which still stops at the first greater text.
    if (i == 1000) {  // a rename that breaks the order
      tree.SetItemText(items[10], "zzz");
      expected[10] = "zzz";
    }
    if (i % 700 == 699) {
      tree.DeleteItem(items[5]);
      items.erase(items.begin() + 5);
      expected.erase(expected.begin() + 5);
    }
  }
  std::vector<std::string> actual;
  for (TreeItem item = tree.GetChild(parent); item != 0; item = tree.GetNextSibling(item))
    actual.push_back(*tree.ItemText(item));
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(tree.Count(), expected.size() + 1);
}

#ifndef _WIN32
// Natively the texts are UTF-8; Chinese sorts by GBK code, which for common
// characters is pinyin order, as the control sorts them in code page 936.
TEST(TreeTextOrderTest, ChineseSortsAfterLatinInPinyinOrder) {
  // Latin comes first, then the three characters in their GBK order, then a character GBK cannot
  // encode, then a byte that is not UTF-8.
  const char* ordered[] = {"z", "\xe5\x95\x8a" /* a */, "\xe5\xa5\xbd" /* hao */, "\xe4\xb8\x80" /* yi */,
                           "\xf0\x9f\x98\x80" /* no GBK code */, "\xff" /* no UTF-8 */};
  for (size_t i = 0; i + 1 < sizeof ordered / sizeof ordered[0]; ++i)
    EXPECT_LT(CompareTreeTexts(ordered[i], ordered[i + 1]), 0) << i;
  EXPECT_EQ(CompareTreeTexts("\xe4\xb8\x80", "\xe4\xb8\x80"), 0);
  EXPECT_GT(CompareTreeTexts("\xe4\xb8", "\xe4\xb8\x80"), 0);  // a cut sequence is bytes, after every character
}
#endif

TEST(TreeTextOrderTest, ComparesLikeTheControl) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Case is ignored, a prefix sorts first, underscore comes before digits, digits before letters,
  // and space before letters. A hyphen is not ordered like these: co-op falls between coop and
  // cop.
  const Case cases[] = {
      {"abc", "ABC", 0},   {"abc", "abd", -1}, {"ab", "abc", -1},    {"", "a", -1},
      {"_a", "0a", -1},    {"0a", "aa", -1},   {"Z", "a", 1},        {"a b", "ab", -1},
      {"coop", "co-op", -1}, {"co-op", "cop", -1},
  };
  for (const Case& c : cases) {
    const int result = CompareTreeTexts(c.a, c.b);
    // Only the sign of the result is pinned, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace restavo
