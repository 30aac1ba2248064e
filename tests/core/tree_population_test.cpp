/*
 * Checks the routines that place CFolderEntry records in a tree control: inserting a folder as a
 * root or under every item of its parent, marking live ancestors of deleted content, relabelling
 * or moving a placeholder root, and detaching or deleting subtrees. Each case runs twice, once
 * straight on a CInMemoryTree and once through a CMirroredTreeControl in front of it, and then
 * reads the in-memory tree back through Dump and Image, so both paths must leave identical items.
 * A folder shown under several parent items keeps one tree item per copy, and every item's data is
 * its folder's id. CRecordingFrame stands in for the main frame and keeps the UM_FOLDER_GREW and
 * UM_CHILD_IMAGE_CHANGED messages the routines send about the item shown in the list.
 */
#include "catalogue/tree_population.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/message_target.h"
#include "platform/mirrored_tree_control.h"
#include "platform/unseen_sends.h"

namespace restavo {
namespace {

// Records what the main frame is told.
class CRecordingFrame : public CMessageTarget {
 public:
  // Keeps wParam and lParam as tree items, since the messages checked here carry the shown item
  // and the changed child; the reply is always 0.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_messages.emplace_back(message, static_cast<TreeItem>(wParam), static_cast<TreeItem>(lParam));
    return 0;
  }
  std::vector<std::tuple<UINT, TreeItem, TreeItem>> m_messages;
};

using Message = std::tuple<UINT, TreeItem, TreeItem>;

// Every case runs twice: on the tree itself and through a mirror in front of
// it (as the window's scan does); the tree must end the same either way.
class TreePopulationTest : public ::testing::TestWithParam<bool> {
 protected:
  // true routes every call through m_mirror, false straight to m_tree; the checks always read
  // m_tree, so both paths must leave it the same.
  CTreeControl* Tree() { return GetParam() ? static_cast<CTreeControl*>(&m_mirror) : &m_tree; }

  // The id is passed as both of the first two constructor arguments and registered under itself in
  // m_map.
  CFolderEntry* Folder(uint32_t id) {
    auto* folder = new CFolderEntry(id, id, 0);
    m_map.Enter(id, folder);
    return folder;
  }

  int Image(TreeItem item) {
    // The two start out different, so a read that fills neither fails the equality check below.
    int image = -1, selected = -2;
    EXPECT_TRUE(m_tree.GetItem(item, nullptr, 0, &image, &selected, nullptr));
    EXPECT_EQ(image, selected);
    return image;
  }

  // The subtree below `item` as "text:image:data" lines, indented by depth.
  std::string Dump(TreeItem item, int depth = 0) {
    std::string out;
    for (TreeItem child = m_tree.GetChild(item); child != 0; child = m_tree.GetNextSibling(child)) {
      intptr_t data = 0;
      m_tree.ItemData(child, &data);
      out += std::string(static_cast<size_t>(depth) * 2, ' ') + *m_tree.ItemText(child) + ":" +
             std::to_string(Image(child)) + ":" + std::to_string(data) + "\n";
      out += Dump(child, depth + 1);
    }
    return out;
  }

  CFolderMap m_map;
  CInMemoryTree m_tree;
  // Declared after m_tree because the mirror is built from m_tree's address.
  CMirroredTreeControl m_mirror{&m_tree};
  CRecordingFrame m_frame;
};

INSTANTIATE_TEST_SUITE_P(Direct, TreePopulationTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Mirrored, TreePopulationTest, ::testing::Values(true));

TEST_P(TreePopulationTest, InsertAsRootAppendsWithTheImageOfTheDeletedFlag) {
  CFolderEntry* b = Folder(9);
  CFolderEntry* a = Folder(3);
  // Root insertion appends in call order rather than sorting, so b precedes a; the dump shows
  // image 1 for live b and 3 for deleted a, and each item's data is its id.
  const TreeItem first = b->InsertAsRoot("b", false, Tree());
  const TreeItem second = a->InsertAsRoot("a", true, Tree());
  EXPECT_EQ(Dump(kTreeRoot), "b:1:9\na:3:3\n");
  EXPECT_TRUE(b->HasTreeItem(first));
  EXPECT_TRUE(a->HasTreeItem(second));
}

TEST_P(TreePopulationTest, InsertUnderParentCoversEveryParentItemAndTellsTheShownFolder) {
  CFolderEntry* top1 = Folder(2);
  CFolderEntry* top2 = Folder(3);
  CFolderEntry* parent = Folder(4);
  CFolderEntry* child = Folder(5);
  const TreeItem top1Item = top1->InsertAsRoot("t1", false, Tree());
  top2->InsertAsRoot("t2", false, Tree());
  // p is inserted under both top items, so it holds two items and leaves single-item mode.
  parent->InsertUnderParent("p", false, top1, Tree(), 0, &m_frame);
  const TreeItem shown = parent->InsertUnderParent("p", false, top2, Tree(), 0, &m_frame);
  ASSERT_FALSE(parent->m_singleItem);  // two items: array mode
  EXPECT_EQ(top1Item, m_tree.GetChild(kTreeRoot));

  // The copy made under shown sends UM_FOLDER_GREW with shown and the new item; the copy under
  // t1's p sends nothing.
  const TreeItem last = child->InsertUnderParent("c", true, parent, Tree(), shown, &m_frame);
  EXPECT_EQ(Dump(kTreeRoot), "t1:1:2\n  p:1:4\n    c:3:5\nt2:1:3\n  p:1:4\n    c:3:5\n");
  const std::vector<TreeItem> items = child->TreeItems();
  ASSERT_EQ(items.size(), 2u);
  // The return value is the item made last, and TreeItems lists the items in the order of the
  // parent's items.
  EXPECT_EQ(last, items[1]);
  EXPECT_EQ(m_tree.GetParent(items[1]), shown);
  EXPECT_EQ(m_frame.m_messages, (std::vector<Message>{{UM_FOLDER_GREW, shown, items[1]}}));
}

TEST_P(TreePopulationTest, InsertUnderParentWithoutParentItemsCreatesNothing) {
  CFolderEntry* parent = Folder(2);
  CFolderEntry* child = Folder(3);
  // A parent with no items, or no parent at all, yields 0 and inserts nothing.
  EXPECT_EQ(child->InsertUnderParent("c", false, parent, Tree(), 0, &m_frame), 0u);
  EXPECT_EQ(child->InsertUnderParent("c", false, nullptr, Tree(), 0, &m_frame), 0u);
  EXPECT_EQ(m_tree.Count(), 0u);
  EXPECT_TRUE(child->HasNoTreeItems());
}

TEST_P(TreePopulationTest, MarkDeletedUpwardMarksEveryLiveAncestorAndPassesDeletedOnes) {
  CFolderEntry* a = Folder(2);
  CFolderEntry* b = Folder(3);
  CFolderEntry* c = Folder(4);
  CFolderEntry* d = Folder(5);
  // Chain a (live), b (deleted), c (live), d (deleted); marking from c gives live c and a image 4
  // and leaves deleted b at 3.
  const TreeItem aItem = a->InsertAsRoot("a", false, Tree());
  const TreeItem bItem = b->InsertUnderParent("b", true, a, Tree(), 0, nullptr);
  const TreeItem cItem = c->InsertUnderParent("c", false, b, Tree(), 0, nullptr);
  d->InsertUnderParent("d", true, c, Tree(), 0, nullptr);
  // The last argument is the item shown in the list: bItem is c's parent, so c's change is
  // reported; a's change is not, because a is no child of bItem.
  c->MarkDeletedUpward(Tree(), &m_frame, bItem);  // b shows in the list: c is its child
  EXPECT_EQ(Image(cItem), 4);
  EXPECT_EQ(Image(bItem), 3);
  EXPECT_EQ(Image(aItem), 4);
  EXPECT_EQ(m_frame.m_messages, (std::vector<Message>{{UM_CHILD_IMAGE_CHANGED, bItem, cItem}}));

  // The list's rows already show these images: nothing to tell again.
  m_frame.m_messages.clear();
  // c and a already show image 4, so nothing changes and nothing is sent.
  c->MarkDeletedUpward(Tree(), &m_frame, bItem);
  c->MarkDeletedUpward(Tree(), &m_frame, aItem);  // b kept its deleted image
  EXPECT_TRUE(m_frame.m_messages.empty());

  // Told everything, the window hears of every child on the way.
  SetSkipUnseenSends(false);
  // b's image did not change, yet with skipping turned off the frame still hears of b as a child
  // of the shown a.
  c->MarkDeletedUpward(Tree(), &m_frame, aItem);
  SetSkipUnseenSends(true);
  EXPECT_EQ(m_frame.m_messages, (std::vector<Message>{{UM_CHILD_IMAGE_CHANGED, aItem, bItem}}));

  m_frame.m_messages.clear();
  SetSkipUnseenSends(false);
  // With 0 as the shown item no message goes out even with skipping off.
  c->MarkDeletedUpward(Tree(), &m_frame, 0);  // nothing shown: nobody to tell
  SetSkipUnseenSends(true);
  EXPECT_TRUE(m_frame.m_messages.empty());
}

// Each case relabels a deleted placeholder root; for example, a live folder whose child shows the
// deleted image 3 ends with image 4.
TEST_P(TreePopulationTest, RelabelAsRootRenamesAndFixesTheImage) {
  struct Case {
    const char* name;
    bool deleted;
    bool deletedFile;
    int childImage;  // -1: no child
    int expected;
  };
  const Case cases[] = {
      {"live, nothing deleted below", false, false, 1, 1},
      {"live, child marked", false, false, 4, 4},
      {"live, deleted subfolder", false, false, 3, 4},
      {"live, deleted file", false, true, -1, 4},
      {"deleted keeps the placeholder image", true, false, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the tree and the map gives each case a fresh folder 7.
    Tree()->DeleteItem(kTreeRoot);
    m_map.Clear();
    CFolderEntry* folder = Folder(7);
    // Inserted as deleted, so the item starts with image 3 before RelabelAsRoot recomputes it.
    const TreeItem item = folder->InsertAsRoot("$$folder_7", true, Tree());
    if (c.childImage >= 0) Tree()->InsertItem(item, kTreeSort, "child", c.childImage, c.childImage, 8);
    // A deleted file alone, with no child, is enough for a live folder to take image 4.
    if (c.deletedFile) folder->AddFile(9, 0, 0, "gone.txt", 1, 0, 0, 0, 0, 0, true);
    folder->RelabelAsRoot("real", c.deleted, Tree(), nullptr, 0);
    EXPECT_EQ(*m_tree.ItemText(item), "real");
    EXPECT_EQ(Image(item), c.expected);
  }
}

TEST_P(TreePopulationTest, RelabelAsRootInsertsAFolderWithoutItemsAndLeavesArraysAlone) {
  CFolderEntry* lone = Folder(2);
  // A folder with no items is inserted as a new root under the given name.
  lone->RelabelAsRoot("lone", false, Tree(), nullptr, 0);
  EXPECT_EQ(Dump(kTreeRoot), "lone:1:2\n");

  CFolderEntry* twice = Folder(3);
  twice->InsertUnderParent("x", false, lone, Tree(), 0, nullptr);
  // lone gets a second item, so child, inserted under lone afterwards, gets two items and leaves
  // single-item mode.
  lone->InsertAsRoot("lone", false, Tree());
  CFolderEntry* child = Folder(4);
  child->InsertUnderParent("y", false, lone, Tree(), 0, nullptr);
  ASSERT_FALSE(child->m_singleItem);
  const std::string before = Dump(kTreeRoot);
  // A folder in array mode is left untouched: the dump before and after is identical.
  child->RelabelAsRoot("renamed", true, Tree(), nullptr, 0);
  EXPECT_EQ(Dump(kTreeRoot), before);
}

// A placeholder with two levels of subfolders moves under a parent shown twice.
TEST_P(TreePopulationTest, MoveUnderParentRebuildsTheSubtreeUnderEveryParentItem) {
  CFolderEntry* top1 = Folder(2);
  CFolderEntry* top2 = Folder(3);
  CFolderEntry* parent = Folder(4);
  top1->InsertAsRoot("t1", false, Tree());
  top2->InsertAsRoot("t2", false, Tree());
  parent->InsertUnderParent("p", false, top1, Tree(), 0, nullptr);
  const TreeItem shown = parent->InsertUnderParent("p", false, top2, Tree(), 0, nullptr);

  CFolderEntry* placeholder = Folder(50);
  CFolderEntry* sub = Folder(51);
  CFolderEntry* subsub = Folder(52);
  // Placeholder deleted at the root, sub live below it, and gone deleted below sub; marking from
  // sub gives sub image 4.
  const TreeItem oldItem = placeholder->InsertAsRoot("$$folder_50", true, Tree());
  const TreeItem oldSub = sub->InsertUnderParent("sub", false, placeholder, Tree(), 0, nullptr);
  subsub->InsertUnderParent("gone", true, sub, Tree(), 0, nullptr);
  sub->MarkDeletedUpward(Tree(), nullptr, 0);
  // Data 999 has no folder in m_map, so this item is dropped by the move and missing from the
  // dump.
  Tree()->InsertItem(oldSub, kTreeSort, "stray", 1, 1, 999);  // its folder is not in the map

  // The subtree is rebuilt under each of p's two items, and t1, t2 and p take image 4 because gone
  // is deleted.
  ASSERT_TRUE(placeholder->MoveUnderParent("real", false, parent, Tree(), &m_map, &m_frame, shown));
  EXPECT_EQ(Dump(kTreeRoot),
            "t1:4:2\n  p:4:4\n    real:4:50\n      sub:4:51\n        gone:3:52\n"
            "t2:4:3\n  p:4:4\n    real:4:50\n      sub:4:51\n        gone:3:52\n");
  // The old placeholder item no longer exists.
  EXPECT_FALSE(m_tree.GetItem(oldItem, nullptr, 0, nullptr, nullptr, nullptr));
  for (CFolderEntry* moved : {placeholder, sub, subsub}) {
    const std::vector<TreeItem> items = moved->TreeItems();
    ASSERT_EQ(items.size(), 2u);
    for (TreeItem item : items) EXPECT_TRUE(m_tree.GetItem(item, nullptr, 0, nullptr, nullptr, nullptr));
  }
  // TreeItems follows the order of p's items, so index 1 is the copy under shown.
  const TreeItem newUnderShown = placeholder->TreeItems()[1];
  EXPECT_EQ(m_tree.GetParent(newUnderShown), shown);
  // The new item arrives with its image, so the list needs no image change for it.
  EXPECT_EQ(m_frame.m_messages, (std::vector<Message>{{UM_CHILD_IMAGE_CHANGED, shown, oldItem},
                                                      {UM_FOLDER_GREW, shown, newUnderShown}}));
}

TEST_P(TreePopulationTest, MoveUnderParentMarksTheNewAncestorsOfDeletedFiles) {
  CFolderEntry* root = Folder(5);
  root->InsertAsRoot(".", false, Tree());
  CFolderEntry* placeholder = Folder(60);
  placeholder->InsertAsRoot("$$folder_60", true, Tree());
  placeholder->AddFile(61, 0, 0, "old.doc", 10, 0, 0, 0, 0, 0, true);
  placeholder->MarkDeletedUpward(Tree(), nullptr, 0);
  // The deleted file makes both the moved docs and the new ancestor "." take image 4, though docs
  // is moved as live.
  ASSERT_TRUE(placeholder->MoveUnderParent("docs", false, root, Tree(), &m_map, nullptr, 0));
  EXPECT_EQ(Dump(kTreeRoot), ".:4:5\n  docs:4:60\n");
}

TEST_P(TreePopulationTest, MoveUnderParentRefusals) {
  CFolderEntry* parent = Folder(2);
  parent->InsertAsRoot("p", false, Tree());
  CFolderEntry* noItem = Folder(3);
  // Refused: the folder has no tree item.
  EXPECT_FALSE(noItem->MoveUnderParent("x", false, parent, Tree(), &m_map, nullptr, 0));
  CFolderEntry* placeholder = Folder(4);
  placeholder->InsertAsRoot("$$folder_4", true, Tree());
  // Refused: no parent.
  EXPECT_FALSE(placeholder->MoveUnderParent("x", false, nullptr, Tree(), &m_map, nullptr, 0));
  CFolderEntry* twice = Folder(5);
  twice->InsertUnderParent("t", false, parent, Tree(), 0, nullptr);
  twice->InsertUnderParent("t", false, placeholder, Tree(), 0, nullptr);
  // Refused: twice has two items, so it is in array mode.
  EXPECT_FALSE(twice->MoveUnderParent("x", false, parent, Tree(), &m_map, nullptr, 0));

  // Parent references that loop: the placeholder's real parent lies below it.
  const std::string before = Dump(kTreeRoot);
  // twice lies below placeholder, so moving placeholder under it, or under itself, would loop;
  // both are refused and the tree stays as it was.
  EXPECT_FALSE(placeholder->MoveUnderParent("loop", false, twice, Tree(), &m_map, nullptr, 0));
  EXPECT_FALSE(placeholder->MoveUnderParent("self", false, placeholder, Tree(), &m_map, nullptr, 0));
  EXPECT_EQ(Dump(kTreeRoot), before);
}

TEST_P(TreePopulationTest, DeleteSubtreeForgetsItemsAndDeletesThoseWithoutFolders) {
  CFolderEntry* top = Folder(2);
  CFolderEntry* child = Folder(3);
  const TreeItem topItem = top->InsertAsRoot("top", false, Tree());
  child->InsertUnderParent("child", false, top, Tree(), 0, nullptr);
  // Data 77 and 78 have no folders in m_map; they are deleted along with the rest.
  const TreeItem orphan = Tree()->InsertItem(topItem, kTreeSort, "orphan", 1, 1, 77);
  Tree()->InsertItem(orphan, kTreeSort, "orphan child", 1, 1, 78);
  DeleteSubtree(topItem, Tree(), &m_map);
  EXPECT_EQ(m_tree.Count(), 0u);
  EXPECT_TRUE(top->HasNoTreeItems());
  EXPECT_TRUE(child->HasNoTreeItems());
  EXPECT_NE(m_map.Find(3), nullptr);  // records stay
}

// Each DetachSubtree call appends one node to store: empty text, the parent item as m_value1 and
// -1 as m_value2, with the branch below it; each branch node carries text, folder id as m_value1
// and image as m_value2.
TEST_P(TreePopulationTest, DetachSubtreeStoresTheBranchInTreeOrder) {
  CFolderEntry* top = Folder(2);
  CFolderEntry* branch = Folder(3);
  const TreeItem topItem = top->InsertAsRoot("top", false, Tree());
  const TreeItem branchItem = branch->InsertUnderParent("branch", false, top, Tree(), 0, nullptr);
  Tree()->InsertItem(branchItem, kTreeSort, "b2", 3, 3, 5);
  // Sorted insertion puts b1 before b2, so the stored children follow tree order: b1 first, then
  // b2.
  const TreeItem b1 = Tree()->InsertItem(branchItem, kTreeSort, "b1", 1, 1, 4);
  Tree()->InsertItem(b1, kTreeSort, "deep", 1, 1, 6);
  Tree()->InsertItem(kTreeRoot, kTreeLast, "loose", 1, 1, 9);

  CHiddenBranchStore store;
  DetachSubtree(branchItem, Tree(), &store);
  // Detaching the loose top-level item records kTreeRoot as its parent.
  DetachSubtree(m_tree.GetNextSibling(topItem), Tree(), &store);
  EXPECT_EQ(Dump(kTreeRoot), "top:1:2\n");

  ASSERT_EQ(store.size(), 2u);
  const CHiddenBranchNode& first = store.front();
  EXPECT_EQ(first.m_text, "");
  EXPECT_EQ(first.m_value1, static_cast<intptr_t>(topItem));
  EXPECT_EQ(first.m_value2, -1);
  ASSERT_EQ(first.m_children.size(), 1u);
  const CHiddenBranchNode& item = first.m_children.front();
  EXPECT_EQ(std::make_tuple(item.m_text, item.m_value1, item.m_value2), std::make_tuple(std::string("branch"), intptr_t(3), intptr_t(1)));
  ASSERT_EQ(item.m_children.size(), 2u);
  EXPECT_EQ(item.m_children.front().m_text, "b1");
  EXPECT_EQ(item.m_children.front().m_children.front().m_text, "deep");
  EXPECT_EQ(item.m_children.back().m_text, "b2");
  EXPECT_EQ(item.m_children.back().m_value2, 3);
  EXPECT_EQ(store.back().m_value1, static_cast<intptr_t>(kTreeRoot));
  EXPECT_TRUE(branch->HasTreeItem(branchItem));  // folders keep the old handles
}

// A hostile volume can nest folders as deep as it has records.
TEST_P(TreePopulationTest, DeepChainsAreMovedDetachedAndDeletedWithoutRecursion) {
  // Placeholder plus 99999 descendants make 100000 items; adding the root "." gives the expected
  // count of 100001.
  const uint32_t depth = 100000;
  CFolderEntry* placeholder = Folder(1);
  placeholder->InsertAsRoot("$$folder_1", true, Tree());
  CFolderEntry* previous = placeholder;
  for (uint32_t id = 2; id <= depth; ++id) {
    CFolderEntry* folder = Folder(id);
    folder->InsertUnderParent("d", false, previous, Tree(), 0, nullptr);
    previous = folder;
  }
  CFolderEntry* root = Folder(depth + 1);
  const TreeItem rootItem = root->InsertAsRoot(".", false, Tree());
  // The whole chain is rebuilt below ".", one item per folder.
  ASSERT_TRUE(placeholder->MoveUnderParent("real", false, root, Tree(), &m_map, nullptr, 0));
  EXPECT_EQ(m_tree.Count(), depth + 1);
  EXPECT_TRUE(previous->HasTreeItem(previous->TreeItems().back()));

  CHiddenBranchStore store;
  // Detaching the root's only child leaves just the root item.
  DetachSubtree(m_tree.GetChild(rootItem), Tree(), &store);
  EXPECT_EQ(m_tree.Count(), 1u);
  store.clear();

  // Reinserting placeholder gives the root a child again, so the delete below removes a subtree
  // and not only the root.
  placeholder->InsertUnderParent("again", false, root, Tree(), 0, nullptr);
  DeleteSubtree(rootItem, Tree(), &m_map);
  EXPECT_EQ(m_tree.Count(), 0u);
}

}  // namespace
}  // namespace restavo
