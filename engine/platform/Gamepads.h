#pragma once
#include <string>

union SDL_Event;

namespace engine {

class Input;
enum class PadButton;
enum class PadAxis;

// SDL game controllers feeding Input: every controller SDL knows a mapping for is opened when it is
// plugged in (and at start); the most recently used one plays, so a second pad takes over by being
// touched. Pulling out the pad that plays releases everything it held. Main thread only.
//
// The window host hands its SDL events to handle(); a headless run has no event loop, so it calls
// poll() once a frame. The virtual pad is SDL's own virtual joystick with the standard layout, for
// tests and scripted runs: it goes through the same SDL controller path as a real pad.
class Gamepads {
public:
    static Gamepads& instance();

    // Starts SDL's game-controller subsystem; false with a reason when SDL cannot.
    bool start(std::string& error);
    bool started() const { return started_; }
    void stop();

    void handle(const SDL_Event& event, Input& input);
    void poll(Input& input);  // drains pending SDL events; for hosts without their own event loop

    // Number of controllers open now.
    int count() const;

    // The virtual pad (starting the subsystem if needed); false with a reason when SDL refuses.
    bool attachVirtual(std::string& error);
    bool detachVirtual();
    bool virtualAttached() const { return virtualIndex_ >= 0; }
    bool setVirtualButton(PadButton button, bool down);
    bool setVirtualAxis(PadAxis axis, float value);  // -1..1 (triggers 0..1)

private:
    Gamepads() = default;
    void open(int deviceIndex);
    void close(int instanceId, Input& input);

    bool started_ = false;
    int active_ = -1;  // instance id of the pad that plays
    int virtualIndex_ = -1;
    int virtualInstance_ = -1;
};

}  // namespace engine
