#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game executable's arguments. Parsing checks the shape of every option (values, numbers,
// combinations, value names); whether files and folders exist is checked by the caller.
struct CommandLine {
    enum class Mode { Window, Screenshot, Headless, Level, RunnerCourse, Online, CheckContent, Help };

    Mode mode = Mode::Window;
    std::string sceneFile;   // --scene-file
    std::string sceneName;   // --scene (build-list name)
    int level = 0;           // --level
    bool endless = false;    // --endless: the endless course of --seed instead of a level
    std::string contentDir;  // --content-dir
    std::string dataDir;     // --data-dir
    std::string screenshotFile;
    std::string timelineFile;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<uint64_t> seed;
    std::vector<std::string> dumps;
    std::vector<std::string> traces;
    bool pretty = false;
    // Races (--level)
    enum class Pilot { None, Bot, Expert };
    Pilot pilot = Pilot::None;
    bool json = false;
    double maxSeconds = 300;
    double linger = 0;
    // Online races (--online)
    std::string online;  // HOST:PORT of the room server
    std::string room;    // the room to join, or to create when it is not there; empty: any room
    bool realtime = false;

    static constexpr long long kDefaultFrames = 120;

    // False with a one-line reason on a wrong argument.
    static bool parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static std::string help();
};
