#pragma once

namespace engine {

// The game asking to close: the window host ends its run at the next frame. A headless run has no
// window to close and only records the request.
class AppQuit {
public:
    static void request();
    static bool requested();
    static void reset();  // for hosts that run again in the same process (tests)
};

}  // namespace engine
