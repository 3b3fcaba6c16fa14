#pragma once
#include <functional>
#include <string>

namespace engine {

class Runtime;

// How runWindowed opens the window and how long it runs.
struct WindowOptions {
    int width = 540;  // portrait by default
    int height = 960;
    std::string title = "Vaultrun";
    bool fullscreen = false;
    bool vsync = true;             // used where the display offers it
    bool escapeQuits = true;       // Escape at the top level closes the window
    bool developmentView = false;  // start with debug lines shown (F3 toggles)
    int shadowMapSize = 2048;

    // Scene to load before the first frame: a build-list name, a content path ("scenes/Demo") or a
    // file. Empty: whatever the runtime already holds (or has been asked to load).
    std::string scene;

    // Screenshot mode: run `frames` frames, write the last one as a PNG to this path, return.
    std::string screenshotPath;
    // Frames to run before returning; 0 runs until the window is closed.
    long long frames = 0;
    // Seconds each frame advances; 0 measures real time. Screenshot mode uses 1/60 when this is 0,
    // so the same command always gives the same picture.
    float fixedDeltaTime = 0;
    // Called at the start of every frame with its number (from 1), before the frame runs: scripted
    // input and steps, as the headless host's before-frame call.
    std::function<void(long long frame)> beforeFrame;
};

// Opens an SDL2 window with an OpenGL 3.3 core context, runs the runtime's frames in it (input,
// screen size, frame pacing at the target frame rate), draws each frame and returns an exit code:
// 0 after a normal close or a written screenshot, 1 when no window or GL context could be had or
// the scene would not load, 2 when the screenshot could not be written.
int runWindowed(Runtime& runtime, const WindowOptions& options);

}  // namespace engine
