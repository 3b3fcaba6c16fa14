#pragma once
#include <string>

// Checks of the machine made before anything runs, so that a run that cannot work stops at once
// with one reason instead of failing part-way.

// Creates the data folder when missing and proves that a file can be written into it.
bool prepareDataFolder(const std::string& folder, std::string& error);

// Holds the video subsystem for a window run. SDL falls back to an invisible off-screen driver
// when no display answers, which would leave the game running where nobody can see or close it;
// so a window needs $DISPLAY or $WAYLAND_DISPLAY, unless $SDL_VIDEODRIVER picks a driver outright.
class VideoSession {
public:
    VideoSession() = default;
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    bool open(std::string& error);

private:
    bool open_ = false;
};
