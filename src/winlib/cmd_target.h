// Message maps and command routing. Each class that handles messages has a
// static table of entries (message, notification code, id range, handler);
// a class's table chains to its base class's, so a derived handler is found
// first and an unhandled message falls through to the base.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "winlib/object.h"

namespace restavo {

class CCmdTarget;
class CCmdUI;

// What kind of handler an entry holds, and so how it is called.
enum class MsgSig {
  end,
  message,          // LRESULT (WPARAM, LPARAM): any window message
  command,          // void (): WM_COMMAND for one id or a range
  commandRange,     // void (UINT id): WM_COMMAND for an id range
  updateCommand,    // void (CCmdUI*): enable/check state of a command
  notify,           // void (NMHDR*, LRESULT*): WM_NOTIFY from a child with an id
  reflectNotify,    // void (NMHDR*, LRESULT*): the control's own WM_NOTIFY, sent back to it
  reflectCommand,   // void (): the control's own WM_COMMAND notification, sent back to it
};

union MessageHandler {
  LRESULT (CCmdTarget::*message)(WPARAM, LPARAM);
  void (CCmdTarget::*command)();
  void (CCmdTarget::*commandRange)(UINT);
  void (CCmdTarget::*updateCommand)(CCmdUI*);
  void (CCmdTarget::*notify)(NMHDR*, LRESULT*);
};

struct MessageMapEntry {
  UINT message;  // the window message (WM_COMMAND, WM_NOTIFY, ...)
  UINT code;     // notification code, for notify and reflected entries
  UINT idFirst;
  UINT idLast;
  MsgSig sig;
  MessageHandler handler;
};

struct MessageMap {
  const MessageMap* (*pfnGetBaseMap)();
  const MessageMapEntry* entries;
};

namespace message_map {
// Entry makers for the ON_ macros; each casts a derived member function to
// the base signature, which is sound as long as the class derives from
// CCmdTarget along its first base.
inline MessageMapEntry End() { return {0, 0, 0, 0, MsgSig::end, {}}; }
template <typename T>
MessageMapEntry Message(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
  MessageMapEntry entry{message, 0, 0, 0, MsgSig::message, {}};
  entry.handler.message = static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(fn);
  return entry;
}
template <typename T>
MessageMapEntry Command(UINT first, UINT last, void (T::*fn)()) {
  MessageMapEntry entry{WM_COMMAND, 0, first, last, MsgSig::command, {}};
  entry.handler.command = static_cast<void (CCmdTarget::*)()>(fn);
  return entry;
}
template <typename T>
MessageMapEntry CommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
  MessageMapEntry entry{WM_COMMAND, 0, first, last, MsgSig::commandRange, {}};
  entry.handler.commandRange = static_cast<void (CCmdTarget::*)(UINT)>(fn);
  return entry;
}
template <typename T>
MessageMapEntry Update(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
  MessageMapEntry entry{WM_COMMAND, 0, first, last, MsgSig::updateCommand, {}};
  entry.handler.updateCommand = static_cast<void (CCmdTarget::*)(CCmdUI*)>(fn);
  return entry;
}
template <typename T>
MessageMapEntry Notify(UINT code, UINT first, UINT last, MsgSig sig, void (T::*fn)(NMHDR*, LRESULT*)) {
  MessageMapEntry entry{WM_NOTIFY, code, first, last, sig, {}};
  entry.handler.notify = static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(fn);
  return entry;
}
template <typename T>
MessageMapEntry ReflectCommand(UINT code, void (T::*fn)()) {
  MessageMapEntry entry{WM_COMMAND, code, 0, 0, MsgSig::reflectCommand, {}};
  entry.handler.command = static_cast<void (CCmdTarget::*)()>(fn);
  return entry;
}
}  // namespace message_map

#define DECLARE_MESSAGE_MAP()                                   \
 protected:                                                     \
  static const ::restavo::MessageMap* GetThisMessageMap();      \
  const ::restavo::MessageMap* GetMessageMap() const override;  \
                                                                \
 private:

#define BEGIN_MESSAGE_MAP(Class, Base)                                                      \
  const ::restavo::MessageMap* Class::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::restavo::MessageMap* Class::GetThisMessageMap() {                                 \
    using ThisClass = Class;                                                                \
    using TheBaseClass = Base;                                                              \
    static_assert(sizeof(ThisClass) > 0, "an empty map names its class too");               \
    namespace mm = ::restavo::message_map;                                                  \
    static const ::restavo::MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                     \
  mm::End()                                                                   \
  }                                                                           \
  ;                                                                           \
  static const ::restavo::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                \
  }

// LRESULT Handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, fn) mm::Message(message, &ThisClass::fn),
// void Handler()
#define ON_COMMAND(id, fn) mm::Command(id, id, &ThisClass::fn),
// void Handler(UINT id)
#define ON_COMMAND_RANGE(first, last, fn) mm::CommandRange(first, last, &ThisClass::fn),
// void Handler(CCmdUI*)
#define ON_UPDATE_COMMAND_UI(id, fn) mm::Update(id, id, &ThisClass::fn),
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) mm::Update(first, last, &ThisClass::fn),
// void Handler(NMHDR*, LRESULT*), for a child's notification
#define ON_NOTIFY(code, id, fn) mm::Notify(code, id, id, ::restavo::MsgSig::notify, &ThisClass::fn),
// The control's own notifications, reflected back to it by its parent.
#define ON_NOTIFY_REFLECT(code, fn) mm::Notify(code, 0, 0, ::restavo::MsgSig::reflectNotify, &ThisClass::fn),
#define ON_CONTROL_REFLECT(code, fn) mm::ReflectCommand(code, &ThisClass::fn),

// Command codes of OnCmdMsg.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget : public CObject {
 public:
  DECLARE_DYNAMIC(CCmdTarget)

  // Offers a command (CN_COMMAND) or its update request (CN_UPDATE_COMMAND_UI,
  // extra = the CCmdUI) to this object's handlers. With a non-null
  // `handlerFound` nothing is called: it only reports whether one exists.
  // Routing classes override it to offer the command to others first.
  virtual bool OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound);

  // The first entry for `message` (and code and id, where they apply) in this
  // object's map chain, or null.
  const MessageMapEntry* FindEntry(UINT message, UINT code, UINT id) const;

 protected:
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;
};

// The state of one command in one place (a menu item, a toolbar button) while
// its update handler runs.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  virtual void Enable(bool on = true) = 0;
  virtual void SetCheck(int state = 1) = 0;
  virtual void SetText(const char*) {}

  // Asks `target` for this command's state; a command with no update handler
  // and no command handler is disabled when `disableIfNoHandler` is set.
  bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  bool m_enableChanged = false;
};

// Asks a command's enable rule without showing the answer anywhere: the
// dispatch of WM_COMMAND uses it so that a command disabled since the menu or
// toolbar was last updated (an accelerator, a queued click) does not run. A
// command without an update handler counts as enabled.
class CTestCmdUI : public CCmdUI {
 public:
  void Enable(bool on) override { m_enabled = on; }
  void SetCheck(int) override {}

  bool m_enabled = true;
};

// A drop-down menu's item.
class CMenuCmdUI : public CCmdUI {
 public:
  explicit CMenuCmdUI(HMENU menu) : m_menu(menu) {}
  void Enable(bool on) override;
  void SetCheck(int state) override;

 private:
  HMENU m_menu;
};

}  // namespace restavo
