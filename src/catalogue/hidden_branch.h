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
  std::string m_text;
  intptr_t m_value1 = 0;
  intptr_t m_value2 = 0;
  std::list<CHiddenBranchNode> m_children;  // a list: nodes stay put while siblings are appended
};

using CHiddenBranchStore = std::list<CHiddenBranchNode>;

}  // namespace restavo
