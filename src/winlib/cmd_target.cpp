/*
 * Finds handlers in a class's chained message map and calls them for WM_COMMAND, and lets CCmdUI
 * set a command's enabled and checked state from the same lookup. FindEntry walks from the
 * object's own map through each base map, so a derived entry wins. OnCmdMsg either calls the entry
 * it finds or, with a non-null flag, only reports that one exists. DoUpdate first offers the
 * update request, then probes for a plain command handler to decide whether to disable the item.
 */
#include "winlib/cmd_target.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // The root map holds only the end marker and has no base, so every chain's walk stops here.
  static const MessageMapEntry entries[] = {message_map::End()};
  static const MessageMap map = {nullptr, entries};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MessageMapEntry* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  // A map whose pfnGetBaseMap is null ends the chain after its own entries.
  for (const MessageMap* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const MessageMapEntry* entry = map->entries; entry->sig != MsgSig::end; ++entry) {
      if (entry->message != message) continue;
      switch (entry->sig) {
        case MsgSig::message:
          return entry;
        case MsgSig::command:
        case MsgSig::commandRange:
          // The code must be the CN_ value itself: an update request passes CN_UPDATE_COMMAND_UI,
          // -1 cast to 0xFFFFFFFF, which never equals CN_COMMAND's 0, so it cannot reach a command
          // handler.
          if (code == static_cast<UINT>(CN_COMMAND) && id >= entry->idFirst && id <= entry->idLast) return entry;
          break;
        case MsgSig::updateCommand:
          if (code == static_cast<UINT>(CN_UPDATE_COMMAND_UI) && id >= entry->idFirst && id <= entry->idLast)
            return entry;
          break;
        case MsgSig::notify:
          // Notify entries need the exact notification code and an id inside the entry's range.
          if (entry->code == code && id >= entry->idFirst && id <= entry->idLast) return entry;
          break;
        case MsgSig::reflectNotify:
        case MsgSig::reflectCommand:
          break;  // found through FindReflected
        case MsgSig::end:
          break;
      }
    }
  }
  return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound) {
  const MessageMapEntry* entry = FindEntry(WM_COMMAND, static_cast<UINT>(code), id);
  if (entry == nullptr) return false;
  // In probe mode nothing is called and any matching entry counts, whatever its kind.
  if (handlerFound != nullptr) {
    *handlerFound = true;
    return true;
  }
  switch (entry->sig) {
    case MsgSig::command:
      (this->*entry->handler.command)();
      break;
    case MsgSig::commandRange:
      (this->*entry->handler.commandRange)(id);
      break;
    case MsgSig::updateCommand: {
      auto* ui = static_cast<CCmdUI*>(extra);
      ui->m_enableChanged = true;  // the handler decides; an unhandled state is not auto-disabled
      (this->*entry->handler.updateCommand)(ui);
      break;
    }
    // A message-kind entry for WM_COMMAND is found by FindEntry but lands here, so OnCmdMsg
    // reports false for it.
    default:
      return false;
  }
  return true;
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
  // Cleared so only the update handler below can mark the state as set during this pass.
  m_enableChanged = false;
  bool handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // The fallback runs only when no update handler answered; a command with just a command handler
  // stays enabled, one with neither is greyed.
  if (!handled && disableIfNoHandler) {
    bool found = false;
    target->OnCmdMsg(m_nID, CN_COMMAND, this, &found);
    Enable(found);
  }
  return handled;
}

void CMenuCmdUI::Enable(bool on) {
  ::EnableMenuItem(m_menu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void CMenuCmdUI::SetCheck(int state) {
  ::CheckMenuItem(m_menu, m_nIndex, MF_BYPOSITION | (state != 0 ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace restavo
