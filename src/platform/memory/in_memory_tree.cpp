/*
 * Keeps every item in a flat vector of node slots addressed by handle, plus a hidden root node
 * whose children are the top-level items. Each node holds its parent, links to both siblings and
 * an ordered child list; Link and Unlink keep the links and the parent's list in step. The
 * childrenSorted flag records whether a parent's children are still in text order, so that sorted
 * insertion can search by halving instead of scanning. Deletion first moves the selection off,
 * then unlinks the item, then frees its subtree, whose slots stay behind as dead nodes.
 */
#include "platform/memory/in_memory_tree.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/tree_text_order.h"

namespace restavo {

namespace {

// Slot i of m_nodes holds handle kFirstHandle + i, so Find subtracts it: handle kFirstHandle + 3
// is slot 3.
constexpr TreeItem kFirstHandle = 0x100000;

// As a parent both kTreeRoot and 0 name the hidden root; a node itself stores 0 for it.
bool IsRootMarker(TreeItem item) { return item == kTreeRoot || item == 0; }

}  // namespace

// Counts from the live start, so an absent item gives Size().
size_t CInMemoryTree::CChildList::IndexOf(TreeItem item) const {
  return static_cast<size_t>(std::find(begin(), end(), item) - begin());
}

// At the front a slot freed by an earlier front removal is reused, with no shifting; anywhere else
// the vector insert shifts the later items.
void CInMemoryTree::CChildList::Insert(size_t index, TreeItem item) {
  if (index == 0 && m_first > 0) {
    m_items[--m_first] = item;
    return;
  }
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(m_first + index), item);
}

// An item that is not a child is ignored. The dead prefix is erased only once the list is empty or
// more than 64 plus half the slots are dead: with 200 slots, once 165 are.
void CInMemoryTree::CChildList::Remove(TreeItem item) {
  const size_t index = IndexOf(item);
  if (index == Size()) return;
  if (index == 0) {
    ++m_first;
    if (m_first == m_items.size() || m_first > 64 + m_items.size() / 2) {
      m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_first));
      m_first = 0;
    }
    return;
  }
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(m_first + index));
}

void CInMemoryTree::CChildList::Clear() {
  m_items.clear();
  m_first = 0;
}

// The hidden root is alive so that ParentNode can hand it out like any node; a selection of 0
// means none.
CInMemoryTree::CInMemoryTree() : m_count(0), m_selection(0) { m_root.alive = true; }

CInMemoryTree::Node* CInMemoryTree::Find(TreeItem item) {
  // Handles below the base, past the last slot, or of released slots give null; the subtraction
  // only runs after the base check.
  if (item < kFirstHandle || item - kFirstHandle >= m_nodes.size()) return nullptr;
  Node& node = m_nodes[item - kFirstHandle];
  return node.alive ? &node : nullptr;
}

const CInMemoryTree::Node* CInMemoryTree::Find(TreeItem item) const {
  return const_cast<CInMemoryTree*>(this)->Find(item);
}

CInMemoryTree::Node* CInMemoryTree::ParentNode(TreeItem parent) {
  return IsRootMarker(parent) ? &m_root : Find(parent);
}

size_t CInMemoryTree::SortedPosition(const Node& parent, const char* text) {
  const CChildList& children = parent.children;
  // Before the first sibling that sorts after the text: equal texts keep
  // their insertion order.
  auto after = [this, text](TreeItem child) { return CompareTreeTexts(text, Find(child)->text.c_str()) < 0; };
  // Without the flag the siblings may be out of order, so they are scanned one by one.
  if (parent.childrenSorted) {
    size_t low = 0, high = children.Size();
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (after(children.At(middle)))
        high = middle;
      else
        low = middle + 1;
    }
    return low;
  }
  return static_cast<size_t>(std::find_if(children.begin(), children.end(), after) - children.begin());
}

void CInMemoryTree::Link(Node& parent, TreeItem parentHandle, size_t position, TreeItem item) {
  // The item must already be alive. Its neighbours are read at position - 1 and position before
  // the list insert shifts them.
  Node& node = *Find(item);
  node.parent = IsRootMarker(parentHandle) ? 0 : parentHandle;
  CChildList& children = parent.children;
  node.previous = position > 0 ? children.At(position - 1) : 0;
  node.next = position < children.Size() ? children.At(position) : 0;
  if (node.previous != 0) Find(node.previous)->next = item;
  if (node.next != 0) Find(node.next)->previous = item;
  children.Insert(position, item);
  // Only the two new neighbours are checked. Once cleared, the flag stays false until the parent's
  // list empties.
  if (parent.childrenSorted) {
    const bool afterPrevious = node.previous == 0 || CompareTreeTexts(Find(node.previous)->text.c_str(), node.text.c_str()) <= 0;
    const bool beforeNext = node.next == 0 || CompareTreeTexts(node.text.c_str(), Find(node.next)->text.c_str()) <= 0;
    parent.childrenSorted = afterPrevious && beforeNext;
  }
}

TreeItem CInMemoryTree::InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image,
                                   int selectedImage, intptr_t data) {
  Node* parentNode = ParentNode(parent);
  if (parentNode == nullptr) return 0;
  size_t position;
  if (insertAfter == kTreeLast) {
    position = parentNode->children.Size();
  } else if (insertAfter == kTreeFirst) {
    position = 0;
  } else if (insertAfter == kTreeSort) {
    // A null text sorts and is stored as the empty string.
    position = SortedPosition(*parentNode, text != nullptr ? text : "");
  } else {
    const Node* sibling = Find(insertAfter);
    // The named sibling must be alive and under the same parent, else the insert fails with 0; the
    // item goes right after it.
    if (sibling == nullptr || sibling->parent != (IsRootMarker(parent) ? 0 : parent)) return 0;
    position = parentNode->children.IndexOf(insertAfter) + 1;
  }

  // Growing the slots may move them: parentNode is found again afterwards.
  const TreeItem item = kFirstHandle + m_nodes.size();
  m_nodes.emplace_back();
  Node& node = m_nodes.back();
  node.alive = true;
  node.text = text != nullptr ? text : "";
  node.image = image;
  node.selectedImage = selectedImage;
  node.data = data;
  Link(*ParentNode(parent), parent, position, item);
  // m_count follows live nodes; Release lowers it once per freed node.
  ++m_count;
  return item;
}

// The text is cut to textSize - 1 bytes and always terminated: textSize 4 and "folder" give "fol".
// A null or non-positive buffer, or any null out pointer, is skipped.
bool CInMemoryTree::GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage,
                            intptr_t* data) {
  const Node* node = Find(item);
  if (node == nullptr) return false;
  if (text != nullptr && textSize > 0) {
    const size_t length = std::min(node->text.size(), static_cast<size_t>(textSize - 1));
    std::memcpy(text, node->text.data(), length);
    text[length] = '\0';
  }
  if (image != nullptr) *image = node->image;
  if (selectedImage != nullptr) *selectedImage = node->selectedImage;
  if (data != nullptr) *data = node->data;
  return true;
}

bool CInMemoryTree::SetItemText(TreeItem item, const char* text) {
  Node* node = Find(item);
  if (node == nullptr) return false;
  node->text = text != nullptr ? text : "";
  // Like the control, a new text does not move the item; the siblings stay
  // searchable by halving only while the new text still fits between its neighbours.
  Node* parent = ParentNode(node->parent);
  if (parent->childrenSorted) {
    // The item keeps its place, so the flag stays true only while the new text still sorts between
    // its neighbours.
    parent->childrenSorted =
        (node->previous == 0 || CompareTreeTexts(Find(node->previous)->text.c_str(), node->text.c_str()) <= 0) &&
        (node->next == 0 || CompareTreeTexts(node->text.c_str(), Find(node->next)->text.c_str()) <= 0);
  }
  return true;
}

bool CInMemoryTree::SetItemImage(TreeItem item, int image, int selectedImage) {
  Node* node = Find(item);
  if (node == nullptr) return false;
  node->image = image;
  node->selectedImage = selectedImage;
  return true;
}

TreeItem CInMemoryTree::GetChild(TreeItem item) {
  // kTreeRoot or 0 asks for the first top-level item; 0 for no children or a bad handle.
  const Node* node = ParentNode(item);
  return node == nullptr ? 0 : node->children.Front();
}

TreeItem CInMemoryTree::GetNextSibling(TreeItem item) {
  const Node* node = Find(item);
  return node == nullptr ? 0 : node->next;
}

TreeItem CInMemoryTree::GetPreviousSibling(TreeItem item) const {
  const Node* node = Find(item);
  return node == nullptr ? 0 : node->previous;
}

TreeItem CInMemoryTree::GetParent(TreeItem item) {
  const Node* node = Find(item);
  return node == nullptr ? 0 : node->parent;
}

TreeItem CInMemoryTree::GetSelection() { return m_selection; }

// The item's own children stay attached; only its place among its siblings is dropped.
void CInMemoryTree::Unlink(TreeItem item) {
  Node& node = *Find(item);
  if (node.previous != 0) Find(node.previous)->next = node.next;
  if (node.next != 0) Find(node.next)->previous = node.previous;
  ParentNode(node.parent)->children.Remove(item);
  node.previous = node.next = node.parent = 0;
}

// Frees the item and its subtree without touching the parent's links.
void CInMemoryTree::Release(TreeItem item) {
  // An explicit stack instead of recursion, so a deep tree does not deepen the call stack.
  // Children are queued before the slot is reset, since resetting empties the list.
  std::vector<TreeItem> pending{item};
  while (!pending.empty()) {
    const TreeItem current = pending.back();
    pending.pop_back();
    Node& node = m_nodes[current - kFirstHandle];
    pending.insert(pending.end(), node.children.begin(), node.children.end());
    node = Node();  // alive false: the handle is refused from now on
    --m_count;
  }
}

// When the selected item (or an ancestor) goes away, the control selects the
// next sibling, else the parent, else the previous sibling.
void CInMemoryTree::MoveSelectionOff(TreeItem item) {
  bool inside = false;
  // Walks up from the selection; `inside` when the item is the selection or one of its ancestors.
  for (TreeItem walk = m_selection; walk != 0; walk = Find(walk)->parent) {
    if (walk == item) {
      inside = true;
      break;
    }
  }
  if (!inside) return;
  const Node& node = *Find(item);
  // A last child selects its parent; a last top-level item selects its previous sibling; with none
  // of these the selection becomes 0.
  m_selection = node.next != 0 ? node.next : node.parent != 0 ? node.parent : node.previous;
}

bool CInMemoryTree::DeleteItem(TreeItem item) {
  if (item == kTreeRoot) {
    // Every top-level subtree is freed; the root's list is emptied, which lets halving run again.
    // A handle of 0 is not the root here: Find refuses it.
    for (TreeItem child : m_root.children) Release(child);
    m_root.children.Clear();
    m_root.childrenSorted = true;
    m_selection = 0;
    return true;
  }
  if (Find(item) == nullptr) return false;
  // Must run before Unlink, which clears the next, parent and previous links it reads.
  MoveSelectionOff(item);
  // Read now, because Unlink zeroes it.
  const TreeItem parent = Find(item)->parent;
  Unlink(item);
  Release(item);
  Node* parentNode = ParentNode(parent);
  // An empty list is in order, so the next sorted insertion may halve again.
  if (parentNode->children.Empty()) parentNode->childrenSorted = true;
  return true;
}

bool CInMemoryTree::SelectItem(TreeItem item) {
  // 0 clears the selection.
  if (item == 0) {
    m_selection = 0;
    return true;
  }
  if (Find(item) == nullptr) return false;
  m_selection = item;
  return true;
}

// Only sets the flag read by IsExpanded.
bool CInMemoryTree::Expand(TreeItem item) {
  Node* node = Find(item);
  if (node == nullptr) return false;
  node->expanded = true;
  return true;
}

const std::string* CInMemoryTree::ItemText(TreeItem item) const {
  const Node* node = Find(item);
  return node == nullptr ? nullptr : &node->text;
}

bool CInMemoryTree::ItemData(TreeItem item, intptr_t* data) const {
  const Node* node = Find(item);
  if (node == nullptr) return false;
  *data = node->data;
  return true;
}

bool CInMemoryTree::IsExpanded(TreeItem item) const {
  const Node* node = Find(item);
  return node != nullptr && node->expanded;
}

}  // namespace restavo
