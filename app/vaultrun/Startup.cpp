/*
 * Tests the two things a run needs from the machine: a data folder that takes files and a display
 * that takes a window. Both checks try the real operation and put the system's own message into
 * the error. A VideoSession keeps the subsystem open until it is destroyed, so it has to outlive
 * the window.
 */
#include "Startup.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

bool prepareDataFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An existing non-folder gets its own message here, before creation is tried.
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        error = "'" + folder + "' is a file, not a folder";
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot create the folder '" + folder + "': " + ec.message();
            return false;
        }
    }
    // Permission bits do not stop root and say nothing of read-only mounts: only a real write tells.
    std::string probe = folder + "/.vaultrun-write-test-XXXXXX";
    // mkstemp replaces the X's in the buffer itself, so probe must be writable and afterwards
    // holds the name to unlink.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = "cannot write a file into '" + folder + "': " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

VideoSession::~VideoSession() {
    // SDL counts subsystem starts, so this gives back only the one made by open, and nothing if
    // open failed.
    if (open_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool VideoSession::open(std::string& error) {
    const std::string chosen = environment("SDL_VIDEODRIVER");
    // A variable set to an empty string counts as unset, as environment returns "" for both.
    if (!chosen.empty()) {
        open_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!open_)
            error = "cannot start the video driver SDL_VIDEODRIVER='" + chosen + "': " + SDL_GetError();
        return open_;
    }
    const std::string x11 = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
    // X is tried before Wayland when both are set.
    std::vector<std::pair<const char*, std::string>> displays;
    if (!x11.empty()) displays.emplace_back("x11", "X display '" + x11 + "'");
    if (!wayland.empty()) displays.emplace_back("wayland", "Wayland display '" + wayland + "'");
    if (displays.empty()) {
        error = "no display to open a window on: DISPLAY is not set (run under xvfb-run, or with --headless)";
        return false;
    }
    std::string tried;
    for (const auto& [driver, name] : displays) {
        // The driver stays chosen for the window host, which joins this session.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            open_ = true;
            return true;
        }
        // Each failure is kept, so the final error names every display tried and why it did not
        // answer.
        tried += (tried.empty() ? "" : "; ") + name + ": " + SDL_GetError();
    }
    error = "cannot open a window: " + tried;
    return false;
}
