// Behaviour every CTreeControl must share with the Win32 tree control, written
// once and run against each implementation. An instantiation supplies a
// Maker type: `static std::unique_ptr<CTreeControl> Make();` (the tree it makes
// stays usable until the pointer is destroyed; null skips the checks, e.g.
// where no window can be created).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "platform/tree_control.h"

namespace restavo {
namespace test {

// Gives each test its own tree from Maker::Make; a null tree ends the test through GTEST_SKIP
// before any check reads m_tree.
template <typename Maker>
class TreeControlBehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    m_tree = Maker::Make();
    if (m_tree == nullptr) GTEST_SKIP() << "no tree control can be made here";
  }

  // kTreeLast appends and kTreeSort places the item among its siblings; the image serves as both
  // normal and selected image, and a zero handle fails the test but is still returned.
  TreeItem Add(TreeItem parent, const char* text, TreeItem after = kTreeLast, intptr_t data = 0, int image = 1) {
    const TreeItem item = m_tree->InsertItem(parent, after, text, image, image, data);
    EXPECT_NE(item, 0u) << text;
    return item;
  }

  // Reads into a 64-byte buffer; a failed read returns "<unreadable>", so a comparison shows the
  // failure instead of stale buffer contents.
  std::string Text(TreeItem item) {
    char text[64];
    return m_tree->GetItem(item, text, sizeof text, nullptr, nullptr, nullptr) ? text : "<unreadable>";
  }

  // Visits children in order through GetChild and then GetNextSibling until either returns 0.
  std::vector<std::string> ChildTexts(TreeItem parent) {
    std::vector<std::string> texts;
    for (TreeItem child = m_tree->GetChild(parent); child != 0; child = m_tree->GetNextSibling(child))
      texts.push_back(Text(child));
    return texts;
  }

  std::unique_ptr<CTreeControl> m_tree;
};

// Type-parameterized suite: each implementation instantiates it with its own Maker.
TYPED_TEST_SUITE_P(TreeControlBehaviour);

// Appending at the top level keeps call order, not sort order, and a top-level item reports parent
// 0, not kTreeRoot.
TYPED_TEST_P(TreeControlBehaviour, TopLevelAppendsInCallOrderAndHasNoParent) {
  const TreeItem b = this->Add(kTreeRoot, "b");
  this->Add(kTreeRoot, "a");
  this->Add(kTreeRoot, "C");
  EXPECT_EQ(this->ChildTexts(kTreeRoot), (std::vector<std::string>{"b", "a", "C"}));
  EXPECT_EQ(this->m_tree->GetChild(kTreeRoot), b);
  EXPECT_EQ(this->m_tree->GetParent(b), 0u);
}

// Sorting ignores case, so "Alpha" and "ALPHA" keep their arrival order and "ALPHA2" follows as
// the longer text; it compares character by character, so "10" precedes "9".
TYPED_TEST_P(TreeControlBehaviour, SortedInsertionIgnoresCaseAndKeepsEqualTextsInArrivalOrder) {
  const TreeItem parent = this->Add(kTreeRoot, "p");
  for (const char* text : {"beta", "Alpha", "gamma", "ALPHA2", "delta", "ALPHA", "Beta1", "zeta", "10", "9"})
    this->Add(parent, text, kTreeSort, 0);
  EXPECT_EQ(this->ChildTexts(parent), (std::vector<std::string>{"10", "9", "Alpha", "ALPHA", "ALPHA2", "beta",
                                                                "Beta1", "delta", "gamma", "zeta"}));
}

// Expected order: space, period, underscore and tilde, then digits, then letters, so tilde sorts
// before "0", unlike plain ASCII where tilde is 126 and "0" is 48.
TYPED_TEST_P(TreeControlBehaviour, SortedInsertionPutsPunctuationBeforeDigitsBeforeLetters) {
  const TreeItem parent = this->Add(kTreeRoot, "p");
  for (const char* text : {"bx", "Ax", "0x", "_x", "~x", " x", ".x", "x"}) this->Add(parent, text, kTreeSort);
  EXPECT_EQ(this->ChildTexts(parent), (std::vector<std::string>{" x", ".x", "_x", "~x", "0x", "Ax", "bx", "x"}));
}

// Texts are turned from UTF-8 into the catalogue encoding before insertion; the expected order
// puts the Latin "z" first, then a, hao and yi.
TYPED_TEST_P(TreeControlBehaviour, SortedInsertionPutsChineseAfterLatinInPinyinOrder) {
  const TreeItem parent = this->Add(kTreeRoot, "p");
  const std::string yi = platform::Utf8ToCatalogue("\xe4\xb8\x80");   // yi
  const std::string a = platform::Utf8ToCatalogue("\xe5\x95\x8a");    // a
  const std::string hao = platform::Utf8ToCatalogue("\xe5\xa5\xbd");  // hao
  for (const std::string& text : {yi, std::string("z"), a, hao}) this->Add(parent, text.c_str(), kTreeSort);
  EXPECT_EQ(this->ChildTexts(parent), (std::vector<std::string>{"z", a, hao, yi}));
}

// Sorted insertion scans siblings from the first and stops at the first that sorts after the new
// text, even among unsorted siblings: "d" lands before "m", not after "c".
TYPED_TEST_P(TreeControlBehaviour, SortedInsertionAfterAppendsFindsTheFirstLaterSibling) {
  // Siblings out of order (appended): the new item goes before the first that sorts after it.
  const TreeItem parent = this->Add(kTreeRoot, "p");
  for (const char* text : {"m", "c", "x"}) this->Add(parent, text);
  this->Add(parent, "d", kTreeSort);
  this->Add(parent, "a", kTreeSort);
  EXPECT_EQ(this->ChildTexts(parent), (std::vector<std::string>{"a", "d", "m", "c", "x"}));
}

TYPED_TEST_P(TreeControlBehaviour, ReadsAndChangesTextImageAndData) {
  const TreeItem item = this->Add(kTreeRoot, "folder name", kTreeLast, 4242, 3);
  // Seven bytes hold six characters and a terminator, so "folder name" reads back as "folder".
  char text[7];
  int image = -1, selected = -1;
  intptr_t data = 0;
  ASSERT_TRUE(this->m_tree->GetItem(item, text, sizeof text, &image, &selected, &data));
  EXPECT_STREQ(text, "folder");  // cut to the buffer, terminated
  EXPECT_EQ(image, 3);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(data, 4242);

  ASSERT_TRUE(this->m_tree->SetItemText(item, "renamed"));
  ASSERT_TRUE(this->m_tree->SetItemImage(item, 4, 4));
  // A null text pointer with size 0 reads only the two images.
  ASSERT_TRUE(this->m_tree->GetItem(item, nullptr, 0, &image, &selected, nullptr));
  EXPECT_EQ(this->Text(item), "renamed");
  EXPECT_EQ(image, 4);
  EXPECT_EQ(selected, 4);
}

TYPED_TEST_P(TreeControlBehaviour, WalksChildrenSiblingsAndParents) {
  const TreeItem top = this->Add(kTreeRoot, "top");
  const TreeItem a = this->Add(top, "a", kTreeSort);
  const TreeItem b = this->Add(top, "b", kTreeSort);
  const TreeItem deep = this->Add(b, "deep", kTreeSort);
  EXPECT_EQ(this->m_tree->GetChild(top), a);
  EXPECT_EQ(this->m_tree->GetNextSibling(a), b);
  // The last child reports 0 as its next sibling, just as a leaf reports 0 for its first child.
  EXPECT_EQ(this->m_tree->GetNextSibling(b), 0u);
  EXPECT_EQ(this->m_tree->GetChild(a), 0u);
  EXPECT_EQ(this->m_tree->GetParent(deep), b);
  EXPECT_EQ(this->m_tree->GetParent(b), top);
  EXPECT_EQ(this->m_tree->GetNextSibling(top), 0u);
}

TYPED_TEST_P(TreeControlBehaviour, DeletingAnItemTakesItsSubtreeAndKeepsItsSiblings) {
  const TreeItem top = this->Add(kTreeRoot, "top");
  const TreeItem a = this->Add(top, "a", kTreeSort);
  const TreeItem b = this->Add(top, "b", kTreeSort);
  this->Add(a, "a1", kTreeSort);
  this->Add(a, "a2", kTreeSort);
  const TreeItem c = this->Add(top, "c", kTreeSort);
  // Deleting a also removes a1 and a2, and b becomes top's first child.
  ASSERT_TRUE(this->m_tree->DeleteItem(a));
  EXPECT_EQ(this->ChildTexts(top), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(this->m_tree->GetChild(top), b);
  EXPECT_EQ(this->m_tree->GetNextSibling(b), c);
  // Deleting the last child leaves its former previous sibling with no next sibling.
  ASSERT_TRUE(this->m_tree->DeleteItem(c));
  EXPECT_EQ(this->m_tree->GetNextSibling(b), 0u);
}

TYPED_TEST_P(TreeControlBehaviour, DeletingTheRootEmptiesTheTree) {
  const TreeItem top = this->Add(kTreeRoot, "top");
  this->Add(top, "child", kTreeSort);
  this->Add(kTreeRoot, "second");
  // Deleting kTreeRoot removes every top-level item and its subtree, yet the tree still accepts
  // new top-level items afterwards.
  ASSERT_TRUE(this->m_tree->DeleteItem(kTreeRoot));
  EXPECT_EQ(this->m_tree->GetChild(kTreeRoot), 0u);
  this->Add(kTreeRoot, "again");
  EXPECT_EQ(this->ChildTexts(kTreeRoot), (std::vector<std::string>{"again"}));
}

TYPED_TEST_P(TreeControlBehaviour, SelectionFollowsSelectAndMovesOffADeletedItem) {
  const TreeItem top = this->Add(kTreeRoot, "top");
  const TreeItem a = this->Add(top, "a", kTreeSort);
  const TreeItem b = this->Add(top, "b", kTreeSort);
  const TreeItem b1 = this->Add(b, "b1", kTreeSort);
  ASSERT_TRUE(this->m_tree->Expand(top));
  ASSERT_TRUE(this->m_tree->Expand(b));
  ASSERT_TRUE(this->m_tree->SelectItem(a));
  EXPECT_EQ(this->m_tree->GetSelection(), a);
  // A deleted selected item passes the selection to its next sibling, b.
  ASSERT_TRUE(this->m_tree->DeleteItem(a));  // to the next sibling
  EXPECT_EQ(this->m_tree->GetSelection(), b);
  ASSERT_TRUE(this->m_tree->SelectItem(b1));
  // b1 has no sibling, so the selection moves to its parent b.
  ASSERT_TRUE(this->m_tree->DeleteItem(b1));  // no sibling: to the parent
  EXPECT_EQ(this->m_tree->GetSelection(), b);
}

// Every TYPED_TEST_P of the suite must be listed here; gtest reports a test defined but left out
// of this list as an error.
REGISTER_TYPED_TEST_SUITE_P(TreeControlBehaviour, TopLevelAppendsInCallOrderAndHasNoParent,
                            SortedInsertionIgnoresCaseAndKeepsEqualTextsInArrivalOrder,
                            SortedInsertionPutsPunctuationBeforeDigitsBeforeLetters,
                            SortedInsertionPutsChineseAfterLatinInPinyinOrder,
                            SortedInsertionAfterAppendsFindsTheFirstLaterSibling, ReadsAndChangesTextImageAndData,
                            WalksChildrenSiblingsAndParents, DeletingAnItemTakesItsSubtreeAndKeepsItsSiblings,
                            DeletingTheRootEmptiesTheTree, SelectionFollowsSelectAndMovesOffADeletedItem);

}  // namespace test
}  // namespace restavo
