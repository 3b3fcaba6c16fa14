#pragma once
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/WindowOptions.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Runtime;
class GlRenderer;

// Drives a runtime in a real window: each frame it pumps SDL events into Input (mouse and the
// first touch as the primary pointer, keys, game controllers through Gamepads), keeps Screen at the
// drawable size, runs Runtime::frame with the real (or fixed) delta (the frame is worked out and drawn
// in its render step, by the WindowRenderer system the host attaches its GL renderer to), presents,
// then waits for the target frame rate unless vsync already paces it. F11 toggles fullscreen, F3 the
// development view; closing the window, AppQuit::request, or Escape when options.escapeQuits ends run().
class WindowHost {
public:
    // The runtime outlives the host.
    WindowHost(Runtime& runtime, WindowOptions options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Creates the window and context; false with a reason when the display or GL is unavailable.
    bool open(std::string& error);
    bool isOpen() const { return window_ != nullptr; }

    // Handles pending events; false once the user asked to quit.
    bool pumpEvents();
    // One frame: the runtime's frame (which draws in its render step), optional capture, present.
    void frame(float dt, bool capture = false);
    // Frames until quit (or options.frames); returns runWindowed's exit code.
    int run();

    const Image& lastCapture() const { return capture_; }
    GlRenderer* renderer() { return renderer_.get(); }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    bool quitRequested() const { return quit_; }
    void toggleFullscreen();

private:
    void handle(const SDL_Event& e);
    void updateDrawableSize();
    void pace(double frameStart);

    Runtime& runtime_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    bool vsync_ = false;
    bool quit_ = false;
    bool sdlInit_ = false;
    long long primaryFinger_ = -1;
    int drawableW_ = 0, drawableH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    int refreshRate_ = 0;
    Image capture_;
};

}  // namespace engine
