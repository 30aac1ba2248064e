// The folder tree control as the catalogue drives it: the port the tree
// population works through. On Windows, CWin32TreeControl sends the TVM_
// messages to a real tree control (from the scan worker, blocking); natively
// and in the CLI, CInMemoryTree behaves like the control.
#pragma once

#include <cstdint>

namespace restavo {

// An HTREEITEM's value. 0 is "no item".
using TreeItem = uintptr_t;

// The control's markers, with the values Windows gives them.
const TreeItem kTreeRoot = static_cast<TreeItem>(static_cast<intptr_t>(-0x10000));  // TVI_ROOT
const TreeItem kTreeFirst = static_cast<TreeItem>(static_cast<intptr_t>(-0x0FFFF));  // TVI_FIRST
const TreeItem kTreeLast = static_cast<TreeItem>(static_cast<intptr_t>(-0x0FFFE));   // TVI_LAST
const TreeItem kTreeSort = static_cast<TreeItem>(static_cast<intptr_t>(-0x0FFFD));   // TVI_SORT

// Tree and list image indexes.
enum CatalogueImage : int {
  kImageFile = 0,
  kImageFolder = 1,
  kImageDeletedFile = 2,
  kImageDeletedFolder = 3,
  kImageFolderWithDeleted = 4,
};

class CTreeControl {
 public:
  virtual ~CTreeControl() = default;

  // Inserts an item under `parent` (kTreeRoot for the top level) after
  // `insertAfter` (kTreeLast appends, kTreeSort inserts sorted by text, compared
  // case-insensitively). Returns the new item, or 0.
  virtual TreeItem InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image,
                              int selectedImage, intptr_t data) = 0;
  // Reads what is asked for (null pointers are skipped); the text is cut to
  // textSize - 1 bytes and terminated. False when the item cannot be read.
  virtual bool GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage,
                       intptr_t* data) = 0;
  virtual bool SetItemText(TreeItem item, const char* text) = 0;
  virtual bool SetItemImage(TreeItem item, int image, int selectedImage) = 0;

  // Walks; 0 when there is none. GetChild(kTreeRoot) is the first top-level item;
  // GetParent of a top-level item is 0.
  virtual TreeItem GetChild(TreeItem item) = 0;
  virtual TreeItem GetNextSibling(TreeItem item) = 0;
  virtual TreeItem GetParent(TreeItem item) = 0;
  virtual TreeItem GetSelection() = 0;

  // Deletes the item with all its children (kTreeRoot empties the tree).
  virtual bool DeleteItem(TreeItem item) = 0;
  virtual bool SelectItem(TreeItem item) = 0;
  virtual bool Expand(TreeItem item) = 0;
  virtual void Invalidate() = 0;
};

}  // namespace restavo
