/*
 * Runs the shared tree-control checks against a mirror wrapped around an in-memory tree, then uses
 * a counting tree to show which calls the mirror answers itself. For items it inserted, the mirror
 * gives parent, images and data without asking the control, and drops image changes that repeat
 * the known images. It still asks the control for text. Deleted subtrees are forgotten, and items
 * inserted behind its back are looked up in the control.
 */
#include "platform/mirrored_tree_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/memory/in_memory_tree.h"
#include "tree_control_checks.h"

namespace restavo {
namespace test {

// An in-memory tree behind a mirror, owned together.
class CMirroredInMemoryTree : public CMirroredTreeControl {
 public:
  // The base is built before m_inner, so its constructor may only keep the pointer. The mirror and
  // the tree then live and die together.
  CMirroredInMemoryTree() : CMirroredTreeControl(&m_inner) {}

 private:
  CInMemoryTree m_inner;
};

struct MirroredMaker {
  static std::unique_ptr<CTreeControl> Make() { return std::unique_ptr<CTreeControl>(new CMirroredInMemoryTree()); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Mirrored, TreeControlBehaviour, MirroredMaker);

}  // namespace test

namespace {

// Counts what reaches the tree behind the mirror.
class CCountingTree : public CInMemoryTree {
 public:
  // reads counts every GetItem and GetParent that reaches this tree, including calls made on it
  // directly.
  bool GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage, intptr_t* data) override {
    ++reads;
    return CInMemoryTree::GetItem(item, text, textSize, image, selectedImage, data);
  }
  TreeItem GetParent(TreeItem item) override {
    ++reads;
    return CInMemoryTree::GetParent(item);
  }
  bool SetItemImage(TreeItem item, int image, int selectedImage) override {
    ++imageChanges;
    return CInMemoryTree::SetItemImage(item, image, selectedImage);
  }
  int reads = 0;
  int imageChanges = 0;
};

TEST(MirroredTreeControlTest, AnswersParentAndImageReadsAndDropsChangesThatChangeNothing) {
  CCountingTree control;
  CMirroredTreeControl mirror(&control);
  const TreeItem top = mirror.InsertItem(kTreeRoot, kTreeLast, "top", 1, 1, 10);
  const TreeItem middle = mirror.InsertItem(top, kTreeSort, "middle", 1, 1, 11);
  const TreeItem leaf = mirror.InsertItem(middle, kTreeSort, "leaf", 3, 3, 12);

  // A walk to the top, as marking a deleted file's ancestors does.
  int image = -1, selected = -1;
  intptr_t data = 0;
  EXPECT_EQ(mirror.GetParent(leaf), middle);
  EXPECT_EQ(mirror.GetParent(middle), top);
  EXPECT_EQ(mirror.GetParent(top), 0u);
  EXPECT_TRUE(mirror.GetItem(leaf, nullptr, 0, &image, &selected, &data));
  EXPECT_EQ(image, 3);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(data, 12);
  // The three parents and the leaf's images and data all came from the mirror.
  EXPECT_EQ(control.reads, 0);

  // Images 1 and 1 are what middle already has, so nothing is sent.
  EXPECT_TRUE(mirror.SetItemImage(middle, 1, 1));
  EXPECT_EQ(control.imageChanges, 0);
  EXPECT_TRUE(mirror.SetItemImage(middle, 4, 4));
  EXPECT_EQ(control.imageChanges, 1);
  EXPECT_TRUE(control.GetItem(middle, nullptr, 0, &image, nullptr, nullptr));
  EXPECT_EQ(image, 4);
  EXPECT_TRUE(mirror.SetItemImage(middle, 4, 4));
  EXPECT_EQ(control.imageChanges, 1);

  // A text is the control's to give.
  char text[16];
  EXPECT_TRUE(mirror.GetItem(leaf, text, sizeof text, nullptr, nullptr, nullptr));
  EXPECT_STREQ(text, "leaf");
  // One read is the direct control.GetItem above; the other is the text request the mirror passed
  // on.
  EXPECT_EQ(control.reads, 2);
}

TEST(MirroredTreeControlTest, ForgetsDeletedSubtreesAndAsksAboutItemsItWasNotTold) {
  CCountingTree control;
  CMirroredTreeControl mirror(&control);
  const TreeItem top = mirror.InsertItem(kTreeRoot, kTreeLast, "top", 1, 1, 10);
  const TreeItem middle = mirror.InsertItem(top, kTreeSort, "middle", 1, 1, 11);
  const TreeItem leaf = mirror.InsertItem(middle, kTreeSort, "leaf", 1, 1, 12);
  // This item is inserted on the control directly, so the mirror knows nothing of it.
  const TreeItem stranger = control.InsertItem(top, kTreeSort, "stranger", 2, 2, 13);

  EXPECT_TRUE(mirror.DeleteItem(middle));
  EXPECT_FALSE(mirror.GetItem(leaf, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(mirror.GetParent(middle), 0u);
  EXPECT_FALSE(mirror.SetItemImage(leaf, 1, 1));  // was its image, but the item is gone
  const int before = control.reads;
  int image = -1;
  EXPECT_TRUE(mirror.GetItem(stranger, nullptr, 0, &image, nullptr, nullptr));
  EXPECT_EQ(image, 2);
  EXPECT_EQ(mirror.GetParent(stranger), top);
  // Both the image read and the parent read of stranger went to the control.
  EXPECT_EQ(control.reads, before + 2);

  // Deleting kTreeRoot removes everything, so top is refused afterwards.
  EXPECT_TRUE(mirror.DeleteItem(kTreeRoot));
  EXPECT_FALSE(mirror.GetItem(top, nullptr, 0, &image, nullptr, nullptr));
}

}  // namespace
}  // namespace restavo
