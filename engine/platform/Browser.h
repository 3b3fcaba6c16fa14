#pragma once
#include <string>

namespace engine {

// Opens web pages in the user's browser. The page is handed to an opener program as one argument of
// an argument vector (never through a shell): "xdg-open" unless the environment variable
// VAULTRUN_BROWSER names another program. The call returns once the opener has started; the opener's
// exit is collected in the background. Main thread only.
class Browser {
public:
    // Only http and https addresses without spaces or control characters are opened; anything else
    // is refused with a warning. False when refused or when the opener could not be started.
    static bool openUrl(const std::string& url);
    static bool isOpenableUrl(const std::string& url);
    // The opener program in force.
    static std::string opener();
};

}  // namespace engine
