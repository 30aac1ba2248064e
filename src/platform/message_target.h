// A window that the core sends messages to without knowing the user interface:
// the main frame (UM_ notifications) and the progress bars (PBM_ messages).
// On Windows CWindowTarget forwards to SendMessageA on an HWND; natively the
// CLI and the tests give their own targets.
#pragma once

#include "platform/wintypes.h"

namespace restavo {

// The main frame's private messages.
constexpr UINT UM_FOLDER_SELECTED = 2034;
constexpr UINT UM_FOLDER_GREW = 2035;
constexpr UINT UM_CHILD_IMAGE_CHANGED = 2036;
constexpr UINT UM_RECOVER_STATUS = 2037;
// A scan entered another stage (wParam: a ScanStage); the status bar says so.
constexpr UINT UM_SCAN_STAGE = 2038;

// The stages a scan reports through UM_SCAN_STAGE.
enum ScanStage : WPARAM {
  kScanStageWalk = 0,       // the file system's own metadata
  kScanStageFreeSpace = 1,  // the deep scan reads free space
};

class CMessageTarget {
 public:
  virtual ~CMessageTarget() = default;
  // Sends synchronously: returns when the receiver has handled the message.
  virtual LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

}  // namespace restavo
