// The hidden-branch store: the tree branches the show-deleted-only filter took
// out, kept so that switching the filter off can rebuild them.
//
// Per detached branch one top-level node: empty text, value 1 = the item the
// branch hung from (kTreeRoot when it had none), value 2 = -1. Its one child is
// the branch's top item (text, value 1 = item data, value 2 = image), whose
// children describe the item's children in tree order, recursively.
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace restavo {

struct CHiddenBranchNode {
  CHiddenBranchNode() = default;
  CHiddenBranchNode(const CHiddenBranchNode&) = default;
  CHiddenBranchNode(CHiddenBranchNode&&) = default;
  CHiddenBranchNode& operator=(const CHiddenBranchNode&) = default;
  CHiddenBranchNode& operator=(CHiddenBranchNode&&) = default;
  // Nested lists would be destroyed by recursion as deep as the branch; a
  // branch can be as deep as a hostile volume's folder chain, so the
  // descendants are taken apart one level at a time instead.
  ~CHiddenBranchNode() {
    std::list<CHiddenBranchNode> pending;
    pending.splice(pending.end(), m_children);
    while (!pending.empty()) {
      pending.splice(pending.end(), pending.front().m_children);
      pending.pop_front();
    }
  }

  std::string m_text;
  intptr_t m_value1 = 0;
  intptr_t m_value2 = 0;
  std::list<CHiddenBranchNode> m_children;  // a list: nodes stay put while siblings are appended
};

using CHiddenBranchStore = std::list<CHiddenBranchNode>;

}  // namespace restavo
