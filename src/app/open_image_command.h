// The open-image command: asks for the file, opens it (asking for the
// partition when it is a whole disk), lists it in the drive list, selects it
// and remembers it among the recent images. A file that cannot be opened is
// explained in a message and changes nothing.
#pragma once

namespace restavo {

class CDriveCombo;
class CWnd;

// The drive list's entry of the opened image, or -1 when none was opened.
int RunOpenImageCommand(CWnd* owner, CDriveCombo* driveCombo);

}  // namespace restavo
