// The compiled HTML help, shown through the HTML Help control, which is loaded
// on first use. A missing control or file shows nothing and costs nothing.
#pragma once

namespace restavo {

// True when the control took the request.
bool ShowHelpFile(const char* path);

}  // namespace restavo
