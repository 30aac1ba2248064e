// CInMemoryTree: the folder tree without a window. It behaves like the Win32
// tree control as far as the catalogue relies on it (appending, sorted
// insertion with the control's text order, walks, deletion of subtrees, the
// selection moving off a deleted item). It is the CLI's tree on both platforms
// and the tree of the native tests, so it is built for hundreds of thousands
// of items: handles map to slots in O(1), sorted insertion searches siblings
// by halving, siblings are linked both ways.
//
// Handles are never reused, so a handle of a deleted item stays refused for
// the life of the tree. Handles start well above small numbers so that an
// item's data (a folder identifier) is never mistaken for a handle.
// Not thread safe: one thread drives it (the scan worker, or the CLI).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/tree_control.h"

namespace restavo {

class CInMemoryTree : public CTreeControl {
 public:
  CInMemoryTree();

  TreeItem InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image,
                      int selectedImage, intptr_t data) override;
  bool GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage,
               intptr_t* data) override;
  bool SetItemText(TreeItem item, const char* text) override;
  bool SetItemImage(TreeItem item, int image, int selectedImage) override;
  TreeItem GetChild(TreeItem item) override;
  TreeItem GetNextSibling(TreeItem item) override;
  TreeItem GetParent(TreeItem item) override;
  TreeItem GetSelection() override;
  bool DeleteItem(TreeItem item) override;
  bool SelectItem(TreeItem item) override;
  bool Expand(TreeItem item) override;
  void Invalidate() override {}

  // Direct reads for walks over big trees (no copy): null / false for a bad handle.
  const std::string* ItemText(TreeItem item) const;
  bool ItemData(TreeItem item, intptr_t* data) const;
  TreeItem GetPreviousSibling(TreeItem item) const;
  bool IsExpanded(TreeItem item) const;
  // Items alive in the tree.
  size_t Count() const { return m_count; }

 private:
  // A node's children in order. Deleting children from the front (as subtree
  // deletions do, first child first) only moves a start index, so emptying a
  // folder of n subfolders costs n steps, not n squared.
  class CChildList {
   public:
    size_t Size() const { return m_items.size() - m_first; }
    bool Empty() const { return Size() == 0; }
    TreeItem At(size_t index) const { return m_items[m_first + index]; }
    TreeItem Front() const { return Empty() ? 0 : At(0); }
    // Position of `item`, or Size() when it is not a child.
    size_t IndexOf(TreeItem item) const;
    void Insert(size_t index, TreeItem item);
    void Remove(TreeItem item);
    void Clear();
    const TreeItem* begin() const { return m_items.data() + m_first; }
    const TreeItem* end() const { return m_items.data() + m_items.size(); }

   private:
    std::vector<TreeItem> m_items;
    size_t m_first = 0;  // m_items before it are gone
  };

  struct Node {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    intptr_t data = 0;
    TreeItem parent = 0;  // 0 for a top-level item
    TreeItem previous = 0;
    TreeItem next = 0;
    CChildList children;
    bool childrenSorted = true;      // children's texts are in order: halving finds the place
    bool alive = false;
    bool expanded = false;
  };

  Node* Find(TreeItem item);
  const Node* Find(TreeItem item) const;
  // The node whose children `parent` names: the hidden root for kTreeRoot or 0.
  Node* ParentNode(TreeItem parent);
  size_t SortedPosition(const Node& parent, const char* text);
  void Link(Node& parent, TreeItem parentHandle, size_t position, TreeItem item);
  void Unlink(TreeItem item);
  void Release(TreeItem item);
  void MoveSelectionOff(TreeItem item);

  Node m_root;
  std::vector<Node> m_nodes;  // slot i holds handle kFirstHandle + i
  size_t m_count;
  TreeItem m_selection;
};

}  // namespace restavo
