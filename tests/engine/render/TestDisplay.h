#pragma once
#include <string>

namespace vaultrun_test {

// Window tests need an X display. When $DISPLAY is unset (a plain `ctest` run), this starts a
// private Xvfb for the rest of the test program (when Xvfb is installed) and points $DISPLAY at it;
// it also asks Mesa for its software renderer so pictures are the same everywhere. Returns false
// with the reason when no display can be had; callers skip then.
bool ensureDisplay(std::string& why);

}  // namespace vaultrun_test
