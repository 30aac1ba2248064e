// The row object of the list control: the control owns one per entry and
// asks it for texts, images, order and type-ahead text on demand, so an
// entry costs the list view nothing.
#pragma once

#include <string>

#include "winlib/object.h"

namespace restavo {

class CCoolListItem : public CObject {
 public:
  // The text of column number `column`.
  virtual void GetText(std::string& text, int column) const = 0;
  // Index in the small image list.
  virtual int GetImage() const = 0;
  // Overlay image index, -1 for none.
  virtual int GetOverlay() const = 0;
  // Whether a drag may be dropped on the entry.
  virtual bool AcceptsDrop() const { return false; }
  // True when this item sorts strictly before `other` in ascending order of
  // column `column`. It must be a strict weak order for the sort to mean
  // anything (a broken one still cannot make the sort leave the array).
  virtual bool IsLess(const CCoolListItem& other, int column) const = 0;
  // What type-ahead matches: the first column's text.
  virtual void GetSearchText(std::string& text) const { GetText(text, 0); }
};

}  // namespace restavo
