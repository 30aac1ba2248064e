// Pieces of the list's type-ahead that do not need a window: which keys
// count, how a prefix matches a text, and where time and the modifier keys
// come from (a seam, so tests move the clock instead of waiting).
#pragma once

#include <windows.h>

#include <string>

namespace restavo {

constexpr UINT_PTR kTypeAheadTimer = 200;
// A prefix lives this long from its first key.
constexpr DWORD kTypeAheadLifetimeMs = 500;

class CTypeAheadInput {
 public:
  virtual ~CTypeAheadInput() = default;
  virtual DWORD TickCount() const = 0;  // milliseconds, wrapping
  virtual bool IsAltOrCtrlDown() const = 0;
};

// The system's tick count and the keyboard's state at this moment.
class CSystemTypeAheadInput : public CTypeAheadInput {
 public:
  DWORD TickCount() const override { return ::GetTickCount(); }
  bool IsAltOrCtrlDown() const override {
    return (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0 || (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  }
  static CSystemTypeAheadInput& Instance();
};

// The space bar, a letter or a digit key: their virtual-key codes are the
// characters themselves, letters in upper case. The codes of lower-case
// letters belong to the numeric keypad (0x61 is keypad 1) and the function
// keys (0x71 is F2), which must not start a search.
inline bool IsTypeAheadKey(char key) {
  return key == ' ' || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Whether `text` begins with `prefix`, ASCII letters in either case; a
// double-byte character of the ANSI code page is compared whole, so its
// second byte never matches a letter of the prefix.
bool TextBeginsWithPrefix(const std::string& text, const std::string& prefix);

}  // namespace restavo
