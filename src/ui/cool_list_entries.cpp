// Entries of the list control: the item objects, their order, the display
// requests they answer and type-ahead over their search texts.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/text_codec.h"
#include "ui/cool_list_ctrl.h"
#include "ui/cool_list_sort.h"

namespace restavo {

namespace {

// With every bit in the mask, SetItemState replaces an entry's whole state. Callers that only add
// a bit therefore read the old state first and OR into it.
constexpr UINT kAllStateBits = ~0u;

// At most `capacity` - 1 bytes of `text` and a terminator; a double-byte
// character that does not fit whole is left out rather than halved.
void CopyFitting(const std::string& text, char* out, int capacity) {
  // A null buffer or a capacity of zero or less gets nothing written, not even a terminator.
  if (out == nullptr || capacity <= 0) return;
  // Example: with capacity 4, room is 3. For "ab" followed by a double-byte character, the loop
  // stops at length 2, because 2 + 2 > 3, so "ab" and a terminator are written.
  const size_t room = static_cast<size_t>(capacity) - 1;
  size_t length = 0;
  while (length < text.size()) {
    const size_t bytes = platform::CatalogueCharacterBytes(text.data(), length, text.size());
    if (length + bytes > room) break;
    length += bytes;
  }
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

bool CCoolListCtrl::SortsAfter(const CCoolListItem* a, const CCoolListItem* b) const {
  // Order 1 puts a after b when a is less, so greater items come first. Order -1 swaps the
  // operands, so a goes after b when b is less.
  return m_sortOrder == 1 ? a->IsLess(*b, m_sortColumn) : b->IsLess(*a, m_sortColumn);
}

int CCoolListCtrl::GetCount() const {
  // In owner-data mode this counts the vector, empty slots included.
  return IsOwnerData() ? static_cast<int>(m_items.size()) : GetItemCount();
}

CCoolListItem* CCoolListCtrl::GetItemObject(int index) const {
  // Without owner data, the entry's lParam, set on insertion, holds the object pointer.
  if (!IsOwnerData()) return reinterpret_cast<CCoolListItem*>(GetItemData(index));
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

CCoolListItem* CCoolListCtrl::GetFocusedItemObject() const {
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  return focused < 0 ? nullptr : GetItemObject(focused);
}

int CCoolListCtrl::InsertItemObject(int index, CCoolListItem* item) {
  if (index < 0) return -1;
  if (!IsOwnerData()) {
    LVITEMA entry = {};
    // Text and image are callbacks, so the list view asks OnGetDispInfo for them on each display.
    entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    entry.iItem = index;
    entry.pszText = LPSTR_TEXTCALLBACKA;
    entry.iImage = I_IMAGECALLBACK;
    entry.lParam = reinterpret_cast<LPARAM>(item);
    return InsertItem(entry);
  }
  const size_t at = static_cast<size_t>(index);
  // An index past the end pads with null slots. Example: with 3 items, index 5 gives size 6, and
  // slots 3 and 4 stay null until SetItemObject fills them.
  if (at < m_items.size()) {
    m_items.insert(m_items.begin() + index, item);
  } else {
    m_items.resize(at + 1, nullptr);
    m_items[at] = item;
  }
  // LVSICF_NOSCROLL keeps the scroll position while the count changes.
  SetItemCountEx(static_cast<int>(m_items.size()), LVSICF_NOSCROLL);
  return index;
}

int CCoolListCtrl::AddItemObject(CCoolListItem* item, bool sorted) {
  if (!IsOwnerData()) return InsertItemObject(GetItemCount(), item);
  int index = static_cast<int>(m_items.size());
  // Only in this case is a position searched for; otherwise the item goes at the end.
  if (sorted && m_sortColumn != -1) {
    // Empty slots (an insertion beyond the end) have no place in an order.
    if (std::find(m_items.begin(), m_items.end(), nullptr) == m_items.end()) {
      CCoolListItem* const added = item;
      index = SortedInsertPosition(m_items, added,
                                   [this](const CCoolListItem* a, const CCoolListItem* b) { return SortsAfter(a, b); });
    }
  }
  m_items.insert(m_items.begin() + index, item);
  SetItemCountEx(static_cast<int>(m_items.size()), LVSICF_NOSCROLL);
  return index;
}

bool CCoolListCtrl::SetItemObject(int index, CCoolListItem* item) {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return false;
  CCoolListItem*& slot = m_items[static_cast<size_t>(index)];
  // The old object is deleted unless it is the one being set again. Only owner-data mode fills
  // m_items, so elsewhere this returns false.
  if (slot != item) delete slot;
  slot = item;
  return RedrawItems(index, index);
}

bool CCoolListCtrl::RemoveAllItems() {
  // A running label edit is ended before its entry disappears.
  if (HWND edit = GetEditControl()) ::DestroyWindow(edit);
  if (!IsOwnerData()) {
    DeleteAllItems();
    return true;
  }
  // The objects are owned, so they are deleted here. The drop highlight is reset because no entry
  // is left to carry it.
  for (CCoolListItem* item : m_items) delete item;
  m_items.clear();
  m_dropHighlight = -1;
  SetItemCountEx(0, 0);
  return true;
}

int CCoolListCtrl::SelectAll() {
  const int count = GetCount();
  for (int index = 0; index < count; ++index) {
    SetItemState(index, GetItemState(index, kAllStateBits) | LVIS_SELECTED, kAllStateBits);
  }
  return count;
}

void CCoolListCtrl::SelectOnly(int index) {
  const int count = GetCount();
  for (int other = 0; other < count; ++other) {
    if (other == index) {
      // The target keeps its other bits and gains selection and focus. Every other entry gets
      // state 0, losing all its bits.
      SetItemState(index, GetItemState(index, kAllStateBits) | LVIS_SELECTED | LVIS_FOCUSED, kAllStateBits);
    } else {
      SetItemState(other, 0, kAllStateBits);
    }
  }
  EnsureVisible(index, false);
}

void CCoolListCtrl::SortList() {
  // Only owner-data mode keeps the order in m_items, so other modes are not sorted here.
  if (!IsOwnerData() || m_sortColumn == -1 || m_items.empty()) return;
  // Empty slots cannot be compared; they only exist between an insertion
  // beyond the end and the slot's filling.
  if (std::find(m_items.begin(), m_items.end(), nullptr) != m_items.end()) return;

  const int count = static_cast<int>(m_items.size());
  std::unordered_map<const CCoolListItem*, UINT> states;
  states.reserve(m_items.size());
  // States are keyed by object pointer, so selection and focus follow each entry to its new index
  // after the sort.
  for (int index = 0; index < count; ++index) states[m_items[index]] = GetItemState(index, kAllStateBits);

  QuickSortItems(m_items, [this](const CCoolListItem* a, const CCoolListItem* b) { return SortsAfter(a, b); });

  for (int index = 0; index < count; ++index) SetItemState(index, states[m_items[index]], kAllStateBits);
  RedrawItems(0, count - 1);
}

void CCoolListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  const NMLISTVIEW* click = reinterpret_cast<const NMLISTVIEW*>(header);
  const int column = PositionToColumn(m_columns, click->iSubItem);
  if (column == -1) return;
  // Clicking the sorted column flips the order. Another column keeps the current order. Example:
  // column 2 at order -1, clicked, becomes order 1; then clicking column 3 gives column 3 at order
  // 1.
  if (column == m_sortColumn) {
    m_sortOrder = -m_sortOrder;
  } else {
    m_sortColumn = column;
  }
  if (IsReportView()) SetSortArrow(m_sortColumn, m_sortOrder);
  SortList();
}

void CCoolListCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result) {
  *result = 0;
  NMLVDISPINFOA* request = reinterpret_cast<NMLVDISPINFOA*>(header);
  LVITEMA& item = request->item;
  // The list view asks for LVIS_DROPHILITED only because RegisterDropTarget added it to the
  // callback mask. The answer comes from m_dropHighlight.
  const UINT askedStates = (item.mask & LVIF_STATE) != 0 ? item.stateMask : 0;
  if ((askedStates & LVIS_DROPHILITED) != 0) {
    if (item.iItem == m_dropHighlight) {
      item.state |= LVIS_DROPHILITED;
    } else {
      item.state &= ~LVIS_DROPHILITED;
    }
  }
  // An index out of range, or an empty slot, gets empty text and image 0.
  CCoolListItem* object = item.iItem >= 0 && item.iItem < GetCount() ? GetItemObject(item.iItem) : nullptr;
  if (object == nullptr) {
    if ((item.mask & LVIF_TEXT) != 0) CopyFitting(std::string(), item.pszText, item.cchTextMax);
    item.iImage = 0;
    return;
  }
  if ((item.mask & LVIF_TEXT) != 0) {
    const int column = PositionToColumn(m_columns, item.iSubItem);
    // A position with no column leaves the buffer as the list view gave it.
    if (column != -1) {
      std::string text;
      object->GetText(text, column);
      CopyFitting(text, item.pszText, item.cchTextMax);
    }
  }
  if ((item.mask & LVIF_IMAGE) != 0) {
    item.iImage = object->GetImage();
    const int overlay = object->GetOverlay();
    if (overlay != -1) {
      item.mask |= LVIF_STATE;
      // The state mask is replaced by the overlay bits, plus the drop bit only when asked for. The
      // drop bit decided above is kept.
      item.stateMask = LVIS_OVERLAYMASK | (askedStates & LVIS_DROPHILITED);
      item.state = INDEXTOOVERLAYMASK(overlay) | (item.state & LVIS_DROPHILITED);
    }
  }
}

void CCoolListCtrl::GetItemSearchText(int index, std::string& text) {
  if (CCoolListItem* object = GetItemObject(index)) object->GetSearchText(text);
}

void CCoolListCtrl::EndTypeAhead() {
  m_typeAhead.clear();
  if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kTypeAheadTimer);
}

void CCoolListCtrl::OnKeyDown(NMHDR* header, LRESULT* result) {
  *result = 0;
  const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  // The low byte of the virtual key; for letters and digits these equal the upper-case characters.
  const char character = static_cast<char>(key->wVKey & 0xFF);
  if (m_columns.empty() || m_input->IsAltOrCtrlDown() || !IsTypeAheadKey(character)) return;

  // The timer ends a prefix; the clock does too, for a key that comes before
  // a late timer message.
  const DWORD now = m_input->TickCount();
  // DWORD subtraction stays correct across a tick-count wrap.
  if (!m_typeAhead.empty() && now - m_typeAheadStarted >= kTypeAheadLifetimeMs) EndTypeAhead();
  if (m_typeAhead.empty()) {
    m_typeAheadStarted = now;
    ::SetTimer(m_hWnd, kTypeAheadTimer, kTypeAheadLifetimeMs, nullptr);
    m_typeAhead += character;
  } else if (m_typeAhead.back() != character) {
    // One letter pressed again keeps a one-letter prefix and steps through
    // the entries that begin with it.
    m_typeAhead += character;
  }
  // With no entries the prefix still grows and the timer runs, but nothing is selected.
  if (GetCount() == 0) return;
  SelectTypeAheadMatch();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  *result = 1;
}

// From the entry after the first selected one, wrapping round, so that the
// selected entry itself is tried last.
void CCoolListCtrl::SelectTypeAheadMatch() {
  const int count = GetCount();
  // With no selection, GetNextItem gives -1, so the search starts at entry 0.
  int start = GetNextItem(-1, LVNI_SELECTED) + 1;
  if (start >= count) start = 0;
  int index = start;
  do {
    std::string text;
    GetItemSearchText(index, text);
    if (TextBeginsWithPrefix(text, m_typeAhead)) {
      // Index -1 clears selection and focus from every entry before the match takes them.
      SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
      SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      EnsureVisible(index, false);
      return;
    }
    index = index + 1 == count ? 0 : index + 1;
  } while (index != start);
  // With no match, the next key starts a new prefix.
  m_typeAhead.clear();
}

bool CCoolListCtrl::ScrollContent(int dx, int dy) {
  Scroll(dx, dy);
  return true;
}

void CCoolListCtrl::ClearDropHighlight() {
  // Clearing the bit on every entry covers lists that keep the state themselves. An owner-data
  // list is redrawn at the old index, since it reads m_dropHighlight.
  SetItemState(-1, 0, LVIS_DROPHILITED);
  const int highlighted = m_dropHighlight;
  m_dropHighlight = -1;
  if (highlighted >= 0 && highlighted < GetItemCount()) RedrawItems(highlighted, highlighted);
}

CCoolListItem* CCoolListCtrl::DropHitTest(POINT point) {
  ClearDropHighlight();
  LVHITTESTINFO hit = {};
  hit.pt = point;
  const int index = HitTest(hit);
  // Outside owner-data mode nothing is highlighted or returned.
  if (index < 0 || !IsOwnerData()) return nullptr;
  CCoolListItem* item = GetItemObject(index);
  // An object that refuses drops is still returned, unhighlighted.
  if (item != nullptr && item->AcceptsDrop()) {
    m_dropHighlight = index;
    SetItemState(index, LVIS_DROPHILITED, LVIS_DROPHILITED);
    RedrawItems(index, index);
    // A selected entry is highlighted but yields no object.
    if ((GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED) != 0) return nullptr;
  }
  return item;
}

}  // namespace restavo
