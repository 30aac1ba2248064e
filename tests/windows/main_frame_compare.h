// The window's tree and list rows against what the core catalogues of the
// same drive (CExpectedCatalogue): the checks every scan test of the main
// window makes.
#pragma once

#include <vector>

#include "windows/main_frame_expected.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {

// Same items in the same order, with the same texts, images, data and parents.
void ExpectTreeMatches(const std::vector<TreeRow>& shown, const std::vector<ExpectedFolder>& expected);

// Every folder shown in turn: subfolder rows before file rows, and the rows
// equal to the expected ones whatever order the list keeps them in.
void ExpectListsMatch(CFrameSession& session, const std::vector<TreeRow>& shown,
                      const std::vector<ExpectedFolder>& expected);

}  // namespace test
}  // namespace restavo
