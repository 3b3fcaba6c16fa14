// The game: a window at the boot scene, or a headless run that prints what happened as JSON.
// `vaultrun --help` lists every option.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ExpertPilot.h"
#include "HeadlessRace.h"
#include "OnlineRun.h"
#include "RunnerCourseRun.h"
#include "Startup.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/ScenarioRunner.h"
#include "engine/render/WindowOptions.h"
#include "game/GameRegistration.h"
#include "game/course/builder/CourseSet.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Code 2 marks a command line or input file that cannot be used and adds the hint to the help;
// code 1 marks a run that failed. Returning the code lets callers write `return fail(...)`.
int fail(int code, const std::string& reason) {
    std::fprintf(stderr, "vaultrun: %s%s\n", reason.c_str(), code == 2 ? " (see vaultrun --help)" : "");
    return code;
}

// Resolves the empty default for code that needs a real path; the run options take the empty
// string as it is.
std::string contentDirOf(const CommandLine& cl) {
    return cl.contentDir.empty() ? engine::defaultContentDir() : cl.contentDir;
}

// The engine's check of scenes and templates, and the course descriptions with the scenes they build.
int checkContent(const std::string& contentDir) {
    std::vector<std::string> faults = engine::contentFaults(contentDir);
    for (auto& f : course::CourseSet(contentDir).faults()) faults.push_back(std::move(f));
    // Faults are this mode's result, so they go to standard output, one a line, and the exit code
    // is 1.
    for (const auto& f : faults) std::cout << f << "\n";
    if (faults.empty()) std::cout << "content ok: " << contentDir << "\n";
    return faults.empty() ? 0 : 1;
}

int runWindow(const CommandLine& cl) {
    engine::ScenarioTimeline timeline;
    if (!cl.timelineFile.empty()) {
        std::string error;
        // Read before the video opens, so a bad timeline is reported without needing a display.
        if (!engine::ScenarioTimeline::readFile(cl.timelineFile, timeline, error))
            return fail(2, "timeline " + error);
    }
    // Declared before the runtime, so it is destroyed after it and the video subsystem outlasts
    // everything the runtime owns.
    VideoSession video;
    std::string videoError;
    if (!video.open(videoError)) return fail(1, videoError);

    engine::Runtime runtime(engine::RuntimeOptions{cl.contentDir, cl.seed.value_or(12345)});
    engine::WindowOptions options;
    options.screenshotPath = cl.screenshotFile;
    // The game's own screens answer Escape (pause, a question before quitting).
    options.escapeQuits = false;
    // An explicit frame count wins in both modes. Without one, a screenshot takes the default
    // count and a plain window passes 0.
    options.frames =
        cl.frames.value_or(cl.mode == CommandLine::Mode::Screenshot ? CommandLine::kDefaultFrames : 0);
    // The hook below holds this and the timeline by reference; both live until runWindowed has
    // returned.
    ExpertPilot expert;
    const bool piloted = cl.pilot == CommandLine::Pilot::Expert;
    if (!cl.timelineFile.empty() || piloted)
        options.beforeFrame = [&](long long frame) {
            // Timeline input is applied before the pilot acts on the same frame.
            if (!cl.timelineFile.empty()) timeline.applyFrame(runtime, frame);
            if (piloted) expert.beforeFrame(runtime);
        };
    // Without --scene the window shows what a player sees: the boot scene, then the home scene.
    const std::string& scene = cl.sceneName;
    // A named scene is handed to the window through the options, while the boot scene is loaded
    // into the runtime here and options.scene stays unset.
    if (!scene.empty()) {
        // Accepted as a build-list name or as a content file; it fails only when it is neither.
        if (!runtime.sceneByName(scene) && runtime.contentFile(scene).empty())
            return fail(1, "scene '" + scene + "' is neither in the build list nor a file of " +
                               runtime.contentDir());
        options.scene = scene;
    } else if (!runtime.loadScene(0)) {
        return fail(1, "no boot scene: the build list of " + runtime.contentDir() + " is empty or missing");
    }
    return engine::runWindowed(runtime, options);
}

int runHeadless(const CommandLine& cl) {
    engine::ScenarioOptions options;
    options.sceneFile = cl.sceneFile;
    options.sceneName = cl.sceneName;
    options.contentDir = cl.contentDir;
    // value_or with the field itself keeps the default of the options struct when no seed was
    // given.
    options.seed = cl.seed.value_or(options.seed);
    options.frames = cl.frames.value_or(CommandLine::kDefaultFrames);
    options.seconds = cl.seconds;
    options.dumps = cl.dumps;
    options.traces = cl.traces;
    if (!cl.timelineFile.empty()) {
        std::string error;
        // The timeline is read straight into the options, which are then moved into the runner and
        // must not be used after that.
        if (!engine::ScenarioTimeline::readFile(cl.timelineFile, options.timeline, error))
            return fail(2, "timeline " + error);
    }

    // The JSON is this mode's output, so log lines are not echoed beside it.
    engine::Log::setEcho(false);
    json out;
    std::string error;
    if (!engine::ScenarioRunner::runFresh(std::move(options), out, error)) return fail(1, error);
    // An indent of -1 prints everything on one line, 2 spreads it out. The replace handler swaps
    // invalid UTF-8 for a replacement character, where the default would throw.
    std::cout << out.dump(cl.pretty ? 2 : -1, ' ', false, json::error_handler_t::replace) << std::endl;
    return 0;
}

// The race table of a report, for a reader: "Level 3, seed 7: victory in 48.21 s" and one line a racer.
std::string raceTable(const nlohmann::ordered_json& r) {
    // One buffer serves every line; its text is copied into out before the next snprintf
    // overwrites it.
    char line[160];
    // Only an endless report has this key, and such a report has no "level" to read. The report is
    // const, so every key read with [] must exist; contains is the one test that allows for a
    // missing key.
    if (r.contains("distance"))
        std::snprintf(line, sizeof line,
                      "Endless run, seed %llu: %s at %d m (best %d m), %.2f game seconds, %lld frames\n",
                      r["seed"].get<unsigned long long>(), r["result"].get<std::string>().c_str(),
                      r["distance"].get<int>(), r["best"].get<int>(), r["gameTime"].get<double>(),
                      r["frames"].get<long long>());
    else
        std::snprintf(line, sizeof line,
                      "Level %d, seed %llu: %s, final time %.2f s, %.2f game seconds, %lld frames\n",
                      r["level"].get<int>(), r["seed"].get<unsigned long long>(),
                      r["result"].get<std::string>().c_str(), r["finalTime"].get<double>(),
                      r["gameTime"].get<double>(), r["frames"].get<long long>());
    std::string out = line;
    for (const auto& racer : r["racers"]) {
        const bool finished = racer["finished"].get<bool>();
        // An arrival in place 2 starts with "2.", a racer still on the course with "-". The
        // temporary string behind c_str() lives until the snprintf call ends.
        std::snprintf(line, sizeof line, "  %-4s %-24s %-6s z %.1f\n",
                      finished ? (std::to_string(racer["finalPlace"].get<int>()) + ".").c_str() : "-",
                      racer["name"].get<std::string>().c_str(), racer["tag"].get<std::string>().c_str(),
                      racer["z"].get<double>());
        out += line;
    }
    // The notice is null when there is nothing to tell, and then no line is added.
    if (r["saveNotice"].is_string()) out += "  " + r["saveNotice"].get<std::string>() + "\n";
    return out;
}

// The two enums are separate types, so the values are matched by name and not cast. None leaves
// the switch for the final return.
HeadlessRaceOptions::Pilot pilotOf(const CommandLine& cl) {
    switch (cl.pilot) {
        case CommandLine::Pilot::Bot:
            return HeadlessRaceOptions::Pilot::Bot;
        case CommandLine::Pilot::Expert:
            return HeadlessRaceOptions::Pilot::Expert;
        case CommandLine::Pilot::None:
            break;
    }
    return HeadlessRaceOptions::Pilot::None;
}

int runRace(const CommandLine& cl) {
    HeadlessRaceOptions options;
    options.level = cl.level;
    options.endless = cl.endless;
    options.seed = cl.seed.value_or(options.seed);
    options.pilot = pilotOf(cl);
    options.maxSeconds = cl.maxSeconds;
    options.linger = cl.linger;
    options.contentDir = cl.contentDir;
    options.dumps = cl.dumps;
    options.traces = cl.traces;
    engine::Log::setEcho(false);
    nlohmann::ordered_json report;
    std::string error;
    // Failure here means the race could not be run. A defeat or a timeout is a result, so the exit
    // code is still 0.
    if (!HeadlessRace::run(options, report, error)) return fail(1, error);
    // The same report serves both outputs; the table shows only part of it.
    if (cl.json)
        std::cout << report.dump(cl.pretty ? 2 : -1, ' ', false, json::error_handler_t::replace) << std::endl;
    else
        std::cout << raceTable(report) << std::flush;
    return 0;
}

int runOnline(const CommandLine& cl) {
    OnlineRunOptions options;
    options.server = cl.online;
    // An empty room name is passed on and means any open room.
    options.room = cl.room;
    options.pilot = pilotOf(cl);
    options.maxSeconds = cl.maxSeconds;
    options.seed = cl.seed.value_or(options.seed);
    options.contentDir = cl.contentDir;
    engine::Log::setEcho(false);
    nlohmann::ordered_json report;
    std::string error;
    // As with a level, the exit code is 1 only when the race could not begin; the result itself
    // stands in the report.
    if (!OnlineRun::run(options, report, error)) return fail(1, error);
    if (cl.json) {
        std::cout << report.dump(cl.pretty ? 2 : -1, ' ', false, json::error_handler_t::replace) << std::endl;
    } else {
        std::cout << "online race in room " << report["room"].get<std::string>() << ": "
                  << report["result"].get<std::string>() << "\n";
        // Places are counted from the position in "order", starting at 1. With no agreed order
        // only the headline is printed.
        int place = 0;
        for (const auto& o : report["order"])
            std::cout << "  " << ++place << ". " << o["name"].get<std::string>() << "\n";
    }
    return 0;
}

int runRunnerCourse(const CommandLine& cl) {
    RunnerCourseOptions options;
    options.scene = cl.sceneName;
    options.contentDir = cl.contentDir;
    options.seed = cl.seed.value_or(options.seed);
    // Without a limit on the command line the 60 seconds of the options struct apply.
    options.seconds = cl.seconds.value_or(options.seconds);
    engine::Log::setEcho(false);
    nlohmann::ordered_json report;
    std::string error;
    if (!RunnerCourseRun::run(options, report, error)) return fail(1, error);
    // This report is printed as JSON whether or not --json was given.
    std::cout << report.dump(cl.pretty ? 2 : -1, ' ', false, json::error_handler_t::replace) << std::endl;
    return 0;
}

// Files and folders named on the command line must be there before anything runs.
bool checkPaths(const CommandLine& cl, std::string& error) {
    // Passing an error code makes the file tests return false instead of throwing, so an
    // unreadable path is reported like a missing one.
    std::error_code ec;
    // The chain stops at the first path that is missing, so one reason is given at a time. A scene
    // file may also be a content path without its extension: "levels/a" is looked for as
    // "levels/a.json" in the content folder.
    if (!cl.contentDir.empty() && !fs::is_directory(cl.contentDir, ec))
        error = "no content folder '" + cl.contentDir + "'";
    else if (!cl.sceneFile.empty() && !fs::is_regular_file(cl.sceneFile, ec) &&
             !fs::is_regular_file(contentDirOf(cl) + "/" + cl.sceneFile + ".json", ec))
        error = "no scene file '" + cl.sceneFile + "'";
    else if (!cl.timelineFile.empty() && !fs::is_regular_file(cl.timelineFile, ec))
        error = "no timeline file '" + cl.timelineFile + "'";
    // The result is read from the text itself, so error must be empty on entry.
    return error.empty();
}

int run(int argc, char** argv) {
    CommandLine cl;
    std::string error;
    // argv[0] is the program's name and is left out.
    if (!CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), cl, error))
        return fail(2, error);
    // Answered before the path checks, so help is printed even when a named file does not exist.
    if (cl.mode == CommandLine::Mode::Help) {
        std::cout << CommandLine::help();
        return 0;
    }
    if (!checkPaths(cl, error)) return fail(2, error);
    // The folder is proved writable and set before any mode runs, since each one may create a
    // runtime that uses it. Without the option the path is left alone.
    if (!cl.dataDir.empty()) {
        if (!prepareDataFolder(cl.dataDir, error)) return fail(1, "--data-dir: " + error);
        engine::DataPath::setPersistentDataPath(cl.dataDir);
    }

    switch (cl.mode) {
        case CommandLine::Mode::CheckContent:
            return checkContent(contentDirOf(cl));
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Screenshot:
            return runWindow(cl);
        case CommandLine::Mode::Headless:
            return runHeadless(cl);
        case CommandLine::Mode::Level:
            return runRace(cl);
        case CommandLine::Mode::RunnerCourse:
            return runRunnerCourse(cl);
        case CommandLine::Mode::Online:
            return runOnline(cl);
        // Help has already returned above; the case keeps the switch complete over the modes
        // handled here.
        case CommandLine::Mode::Help:
            break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The game's types must be registered before any scene is loaded or checked, so this precedes
    // every mode.
    registerGameTypes();
    // An exception that reaches this point becomes one line on standard error and exit code 1. The
    // runtime and the video session are locals further down, so unwinding destroys them first.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        return fail(1, std::string("stopped: ") + e.what());
    }
}
