// Whether the scan and recovery runs leave out the sends that would change
// nothing the user sees (a progress position within the bar's current step,
// an image "change" to the image a folder already shows). On by default;
// tests switch it off to compare the window against one told everything.
#pragma once

namespace restavo {

bool SkipUnseenSends();
void SetSkipUnseenSends(bool skip);

}  // namespace restavo
