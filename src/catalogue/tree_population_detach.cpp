// Taking a branch out of the tree into the hidden-branch store.
#include <vector>

#include "catalogue/tree_population.h"

namespace restavo {

namespace {

// Copies the item's text, data and image into `node` (data as m_value1, image as m_value2); on a
// failed read it returns false and leaves `node` as it was.
bool ReadNode(CTreeControl* tree, TreeItem item, CHiddenBranchNode* node) {
  char text[kItemTextSize];
  int image = 0;
  intptr_t data = 0;
  if (!tree->GetItem(item, text, sizeof text, &image, nullptr, &data)) return false;
  node->m_text = text;
  node->m_value1 = data;
  node->m_value2 = image;
  return true;
}

}  // namespace

void DetachSubtree(TreeItem item, CTreeControl* tree, CHiddenBranchStore* store) {
  if (item == 0 || item == kTreeRoot) return;
  const TreeItem parent = tree->GetParent(item);
  CHiddenBranchNode top;
  // The branch head names where the branch hung (the control's root for a top-level item) and
  // takes -1 as its second value instead of an image.
  top.m_value1 = static_cast<intptr_t>(parent != 0 ? parent : kTreeRoot);
  top.m_value2 = -1;
  store->push_back(std::move(top));
  CHiddenBranchNode& branch = store->back();

  CHiddenBranchNode itemNode;
  if (!ReadNode(tree, item, &itemNode)) return;
  branch.m_children.push_back(std::move(itemNode));

  // Depth first in tree order; each child leaves the control once its own
  // children have been recorded and removed.
  struct Frame {
    TreeItem item;
    CHiddenBranchNode* node;
    TreeItem nextChild;
  };
  // Each frame points into its parent node's child list; only the top frame's list ever grows, and
  // a child's frame is popped before its parent adds the next sibling, so the pointers stay valid.
  std::vector<Frame> stack{{item, &branch.m_children.back(), tree->GetChild(item)}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.nextChild == 0) {
      const TreeItem done = frame.item;
      stack.pop_back();
      if (done != item) tree->DeleteItem(done);
      continue;
    }
    const TreeItem child = frame.nextChild;
    // Noted before `child` can be deleted, since its handle is then gone.
    frame.nextChild = tree->GetNextSibling(child);
    CHiddenBranchNode childNode;
    if (!ReadNode(tree, child, &childNode)) continue;
    frame.node->m_children.push_back(std::move(childNode));
    stack.push_back({child, &frame.node->m_children.back(), tree->GetChild(child)});
  }
  // The top item goes last, after the loop has deleted every descendant.
  tree->DeleteItem(item);
}

}  // namespace restavo
