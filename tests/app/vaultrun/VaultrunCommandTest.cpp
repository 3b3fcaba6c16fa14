// The game binary's command line, run as a real process: headless scenario runs, the boot flow,
// levels, the window's first picture, the help text, wrong arguments and a machine it cannot run on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/Image.h"
#include "support/Scenario.h"
#include "support/TempDataDir.h"

// Each test starts a real child process, waits for it to end, and judges it by its exit code and
// by what it wrote to its two output streams. Arguments pass through run(), which puts the game
// binary in front, to runProgram(), which builds the environment, spawns, waits and reads the
// streams back into a Result. Headless results then usually go through report(), which checks the
// output and parses it as JSON, while the window tests call runProgram() directly so that xvfb-run
// can be the program. The fixture's temporary folder ties this together: it holds the captured
// streams and the input files, pictures and data folders of the test. environ is the POSIX view of
// this process's own variables, which is copied for each child and not changed.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    // Stays -1 when the process could not be started, a value no real exit gives, so such a run
    // fails checks for 0, 1 and 2 alike.
    int exitCode = -1;
    std::string out, err;
};

// Changes to the test's own environment for one child process.
struct Environment {
    // Bare names, compared whole and with case. A name that is not in the environment has no
    // effect.
    std::vector<std::string> unset;
    // An entry here replaces an inherited variable of the same name, so it need not be listed in
    // unset as well. If a name is in both lists, the value here is still given to the child.
    std::vector<std::string> set;  // "NAME=value"
};

// Copies the inherited entries that neither list names, then appends the new ones. With DISPLAY=:0
// inherited and "DISPLAY=:nowhere" in set, the old entry is dropped in the loop and the child sees
// only :nowhere.
std::vector<std::string> childEnvironment(const Environment& change) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // An entry without '=' makes find() return npos, and substr() then takes the whole entry
        // as the name.
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = std::find(change.unset.begin(), change.unset.end(), name) != change.unset.end();
        // Without this, the child would get two entries of one name, and a lookup commonly returns
        // the first, which would be the inherited value.
        for (const auto& s : change.set) dropped = dropped || s.substr(0, s.find('=')) == name;
        if (!dropped) out.push_back(entry);
    }
    out.insert(out.end(), change.set.begin(), change.set.end());
    return out;
}

// Tells whether a test's helper program is installed, so that the test can skip itself instead of
// failing. An unset PATH is treated as an empty list and gives false.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && access((fs::path(d) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary folder is made anew for each test, because GoogleTest builds a fresh fixture
// object per test. Several runs inside one test share it, along with the files they leave there.
class VaultrunCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any helper that writes, since writeFile() and runProgram() build
        // their paths from dir.
        dir = testsupport::uniqueTempDir("cli");
        // A fatal failure in SetUp() makes GoogleTest leave out the test body, so a binary that
        // was never built gives this one message and not a string of failed spawns.
        ASSERT_TRUE(fs::exists(binary())) << "build bin/vaultrun first: " << binary();
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string binary() { return std::string(VAULTRUN_BIN_DIR) + "/vaultrun"; }
    static std::string content() { return testsupport::scenarioContentDir(); }
    // Takes the name without folder or ending: scene("Plain") is scenes/Plain.json under the
    // fixture content.
    static std::string scene(const std::string& name) { return content() + "/scenes/" + name + ".json"; }

    // A window run under Xvfb with software GL. The GL driver is unloaded before a sanitizer build's
    // leak check, so its allocations cannot be told from ours: window runs are not leak-checked (the
    // headless runs of the same code are).
    static Environment windowRun(std::vector<std::string> extra = {}) {
        // The caller's variables come first and these two are added to them, so a test can add one
        // of its own, such as SDL_AUDIODRIVER=dummy.
        extra.insert(extra.end(), {"LIBGL_ALWAYS_SOFTWARE=1", "LSAN_OPTIONS=detect_leaks=0"});
        // Both names are removed so that a setting from the developer's desktop cannot draw SDL
        // away from the X display that xvfb-run provides through DISPLAY.
        return {{"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, extra};
    }

    std::string writeFile(const std::string& name, const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before a child is given the path. Folders within the name
        // must exist already, because opening a stream does not create them.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    // With the default env the child inherits this process's variables unchanged.
    Result run(const std::vector<std::string>& args, const Environment& env = {}) {
        std::vector<std::string> all = {binary()};
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(all, env);
    }

    // The first argument is the program, looked up on PATH.
    Result runProgram(std::vector<std::string> all, const Environment& env) {
        std::vector<char*> argv;
        // These pointers refer into the strings of all, so that vector must not grow or change
        // until the spawn is done.
        for (auto& a : all) argv.push_back(a.data());
        // The spawn call finds the end of both arrays by a null pointer, not by a count.
        argv.push_back(nullptr);
        // Kept in a named variable because envp points into its strings. A temporary would be gone
        // before the spawn.
        std::vector<std::string> envStrings = childEnvironment(env);
        std::vector<char*> envp;
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string outFile = (dir / "stdout").string(), errFile = (dir / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Output goes to files and not pipes, so a child that prints a lot cannot block on a full
        // pipe while the parent sits in waitpid(). O_TRUNC matters because every run in a test
        // reuses the same two names: without it, a short output would keep the tail of a longer
        // earlier one.
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Result r;
        // Returns 0 on success and an error number otherwise. The PATH search applies only to
        // names without a slash, so "xvfb-run" is looked up while the path from binary() is used
        // as it is.
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            // A normal exit gives its own code, and death by a signal gives 128 plus the signal
            // number, as shells do. A segmentation fault (signal 11 on Linux) shows up as 139, so
            // a crash cannot be taken for the expected 1 or 2.
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        // The text is copied into the result here, so a Result stays valid after the next run
        // overwrites the files.
        r.out = slurp(outFile);
        r.err = slurp(errFile);
        return r;
    }

    // A headless run prints exactly one JSON object on one line and nothing on standard error.
    static json report(const Result& r) {
        // The checks in this helper are not fatal, so one bad run shows its exit code, its error
        // text and its output together.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        // The last argument turns parse exceptions off. Broken text then gives a discarded value,
        // which is not an object and fails the next check with the raw output shown.
        json out = json::parse(r.out, nullptr, false);
        EXPECT_TRUE(out.is_object()) << r.out;
        return out;
    }

    fs::path dir;
};

TEST_F(VaultrunCommand, RunsASceneFileWithATimelineDumpsAndTraces) {
    // Each step has its own purpose: the first removes the delay, the second starts the scene
    // switch, the third asks for a scene that does not exist, and the last lies beyond the six
    // frames of the run and so can never be played.
    std::string timeline = writeFile("steps.json", R"([
        {"frame": 1, "set": "Sign/SceneLoadOnStart.delay", "value": 0},
        {"frame": 2, "set": "Sign.active", "value": true, "comment": "starts the load of Second"},
        {"frame": 2, "load": "Nowhere"},
        {"frame": 99, "key": "K", "state": "down"}
    ])");
    Result r = run({"--headless", "--scene-file", scene("Plain"), "--content-dir", content(), "--frames", "6",
                    "--timeline", timeline, "--dump", "Keeper.position", "--dump", "Arrival.tag", "--dump",
                    "Sign.active", "--trace", "Arrival.tag", "--seed", "3"});
    json out = report(r);
    EXPECT_EQ(out["frames"], 6);
    // Six frames make 0.1 seconds, so a headless frame advances the game by a fixed 1/60 second,
    // however long it takes to compute.
    EXPECT_NEAR(out["gameTime"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(out["scene"], "Second");
    EXPECT_EQ(out["values"]["Keeper.position"], json({0, 1, 0}));  // kept through the switch
    EXPECT_EQ(out["values"]["Arrival.tag"], "Arrived");
    // Dumps are read after the last frame. Sign belonged to the scene that was left, so its value
    // is an error object, and the run as a whole still succeeds.
    EXPECT_EQ(out["values"]["Sign.active"], (json{{"error", "no object 'Sign'"}}));
    // Enabled before frame 2, started in frame 2, switched in frame 3.
    json trace = out["trace"]["Arrival.tag"];
    // Fatal, because the next lines index into the array. There is one entry per frame and the
    // first frame is entry 0, so trace[1] is frame 2, before Arrival exists, and trace[2] is frame
    // 3.
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_TRUE(trace[1].contains("error"));
    EXPECT_EQ(trace[2], "Arrived");
    json log = out["log"];
    // The order is that of the events: the failed load is logged in frame 2, and the step for
    // frame 99 can only be reported once the run is over.
    ASSERT_EQ(log.size(), 2u) << log.dump();
    EXPECT_EQ(log[0]["level"], "error");
    EXPECT_NE(log[0]["text"].get<std::string>().find("'Nowhere'"), std::string::npos);
    EXPECT_EQ(log[1]["level"], "warning");
    EXPECT_NE(log[1]["text"].get<std::string>().find("did not run"), std::string::npos);
}

TEST_F(VaultrunCommand, ASceneWithFaultsStillRunsAndLogsThem) {
    // Going through report() also asserts exit code 0 and an empty error stream: a fault in the
    // scene belongs in the log of the report, not in the exit code.
    json out = report(run({"--headless", "--scene-file", scene("Faulty"), "--content-dir", content(),
                           "--frames", "1", "--dump", "Fine.active"}));
    EXPECT_EQ(out["values"]["Fine.active"], true);
    ASSERT_EQ(out["log"].size(), 1u);
    EXPECT_EQ(out["log"][0]["level"], "error");
    EXPECT_NE(out["log"][0]["text"].get<std::string>().find("NoSuchComponent"), std::string::npos);
}

TEST_F(VaultrunCommand, RunsTheBootFlowAndLevels) {
    // With no scene named, the run begins at the content's boot scene, and three frames are enough
    // for this fixture to get to Second.
    json boot = report(run({"--headless", "--frames", "3", "--content-dir", content()}));
    EXPECT_EQ(boot["scene"], "Second");
    EXPECT_EQ(boot["frames"], 3);

    // Without --content-dir the binary picks its own content. Only the frame count is checked, so
    // the test does not depend on what that content shows.
    json shipped = report(run({"--headless", "--frames", "2"}));
    EXPECT_EQ(shipped["frames"], 2);

    // A race goes through the boot and home scenes; this content's boot flow has no home scene.
    Result homeless = run({"--headless", "--level", "1", "--content-dir", content(), "--max-seconds", "1"});
    EXPECT_EQ(homeless.exitCode, 1);
    EXPECT_EQ(homeless.err, "vaultrun: the boot scene never reached the home scene\n");
    EXPECT_EQ(homeless.out, "");

    // The level number is turned into the scene name Level_7 and looked up in the build list. The
    // arguments are well formed, so this is exit code 1, whereas a level of 0 is a usage error
    // with code 2.
    Result missing = run({"--headless", "--level", "7", "--content-dir", content()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vaultrun: scene 'Level_7' is not in the build list of " + content() + "\n");
    EXPECT_EQ(missing.out, "");
}

// A race reports what a player saw and scenario values, read after the touch and after the last frame.
TEST_F(VaultrunCommand, ARaceReportsSightTrackFiguresDumpsAndTraces) {
    const std::string data = (dir / "race-data").string();
    json r = report(run({"--headless", "--level", "1", "--seed", "2", "--autopilot", "--json", "--data-dir",
                         data, "--dump", "Player/HandleClassement.finalPlace", "--dump", "Nobody.active",
                         "--trace", "Player/HandleClassement.time"}));
    // A share between 0 and 1: at least 95 percent is required, and a value above 1 would mean the
    // figure is counted wrongly.
    EXPECT_GE(r["onScreen"].get<double>(), 0.95);
    EXPECT_LE(r["onScreen"].get<double>(), 1.0);
    json local;
    for (const json& racer : r["racers"]) {
        EXPECT_TRUE(racer["maxHeight"].is_number()) << racer.dump();
        EXPECT_TRUE(racer["offTrackSeconds"].is_number()) << racer.dump();
        // The player's entry is found by its tag, so the order of the racers in the report does
        // not matter. Its place must then agree with the one dumped from the scene, which ties the
        // two ways of reporting together.
        if (racer["tag"] == "Player") local = racer;
    }
    EXPECT_EQ(r["values"]["Player/HandleClassement.finalPlace"], local["finalPlace"]);
    // A dump of an object that does not exist must give an error entry while the rest of the race
    // report stays usable.
    EXPECT_TRUE(r["values"]["Nobody.active"].contains("error"));
    const json& times = r["trace"]["Player/HandleClassement.time"];
    // Fatal, because front() on an empty array is undefined.
    ASSERT_GT(times.size(), 2u);
    EXPECT_LT(times.front().get<double>(), 0.1);  // from the touch on
}

// Every shipped level, by its scene file: a phone draws a level in at most a hundred calls.
std::vector<int> shippedLevels() {
    // Runs while the test cases are being registered, before any test body, so it can use only the
    // compiled-in content path and not the fixture.
    std::vector<int> levels;
    const fs::path scenes = fs::path(VAULTRUN_CONTENT_DIR) / "scenes";
    // Counting stops at the first number without a file, so levels have to be numbered from 1
    // without a gap: with Level_1, Level_2 and Level_4 present, only 1 and 2 are covered.
    for (int level = 1; fs::exists(scenes / ("Level_" + std::to_string(level) + ".json")); ++level)
        levels.push_back(level);
    return levels;
}

struct DrawCallCase {
    int level;
    // A plain pointer is enough because the values are string literals, which live as long as the
    // program.
    const char* pilot;
    int seed;
};

// Each level under each pilot; the seed moves with the level, so seeds 1 to 3 all meet every pilot.
std::vector<DrawCallCase> drawCallCases() {
    std::vector<DrawCallCase> cases;
    int i = 0;
    for (int level : shippedLevels())
        for (const char* pilot : {"none", "bot", "expert"}) cases.push_back({level, pilot, 1 + i++ % 3});
    return cases;
}

// Joins the command helpers with GetParam(), so each case gets its own temporary folder and is
// reported as a test of its own.
class LevelDrawCalls : public VaultrunCommand, public ::testing::WithParamInterface<DrawCallCase> {};

// Every frame of the level, the finish screen after it included, as the window's renderer plans them.
// The pack clusters round the camera under the weaker pilots, so each of them is raced.
TEST_P(LevelDrawCalls, EveryFrameDrawsInAHundredCallsOrFewer) {
    const DrawCallCase c = GetParam();
    json r = report(
        run({"--headless", "--level", std::to_string(c.level), "--seed", std::to_string(c.seed), "--pilot",
             c.pilot, "--json", "--linger", "5", "--data-dir", (dir / "budget-data").string()}));
    // A report without the figure gives -1, and the check for more than 0 then fails. Without that
    // check, a missing or zero count would pass the upper limit unnoticed.
    const int peak = r.value("maxDrawCalls", -1);
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, 100);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelDrawCalls, ::testing::ValuesIn(drawCallCases()),
                         [](const ::testing::TestParamInfo<DrawCallCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs each to be unique. Level 1 with pilot none and seed
                             // 1 becomes Level1_none_seed1.
                             return "Level" + std::to_string(info.param.level) + "_" + info.param.pilot +
                                    "_seed" + std::to_string(info.param.seed);
                         });

// The shipped runner course, run with no steering: every movement state is met on the way to the end.
TEST_F(VaultrunCommand, TheRunnerCourseReportsEveryMovementStateOnTheWayToTheEnd) {
    json r = report(run({"--headless", "--scene", "RunnerTest", "--json"}));
    EXPECT_EQ(r["scene"], "RunnerTest");
    EXPECT_EQ(r["reachedEnd"], true);
    // The reported states are reduced to the order in which each first appears, so going back to
    // running between obstacles adds nothing.
    std::vector<std::string> firstSeen;
    for (const auto& state : r["states"])
        if (std::find(firstSeen.begin(), firstSeen.end(), state) == firstSeen.end())
            firstSeen.push_back(state);
    const std::vector<std::string> expected = {
        "PlayerRunningState", "PlayerJumpState",     "PlayerJumpOverState",      "PlayerSlidingDownState",
        "PlayerSlidingState", "PlayerClimbingState", "PlayerFinishClimbingState"};
    // Compares order as well as content: a state that is skipped, added or met earlier than
    // expected fails the test.
    EXPECT_EQ(firstSeen, expected);

    // A scene that exists but is not a runner course must be refused with a failure, not run as
    // one.
    Result noRecorder = run({"--headless", "--scene", "Level_1", "--json"});
    EXPECT_EQ(noRecorder.exitCode, 1);
    EXPECT_NE(noRecorder.err.find("has no runner test recorder"), std::string::npos) << noRecorder.err;
}

TEST_F(VaultrunCommand, HelpListsEveryOption) {
    Result r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // These are plain substring searches, so some entries carry spaces on purpose: "--scene " is
    // not satisfied by "--scene-file", and "  K " is not satisfied by a K inside a word.
    for (const char* option : {"--headless",
                               "--scene-file",
                               "--scene ",
                               "--level",
                               "--content-dir",
                               "--data-dir",
                               "--frames",
                               "--seconds",
                               "--timeline",
                               "--dump",
                               "--trace",
                               "--seed",
                               "--screenshot",
                               "--check-content",
                               "--pretty",
                               "--autopilot",
                               "--pilot none|bot|expert",
                               "--json",
                               "--max-seconds",
                               "--linger",
                               "--online",
                               "--room",
                               "--realtime",
                               "--pilot",
                               "--help",
                               "LAST '.'",
                               "\"pointer\"",
                               "\"key\"",
                               "\"set\"",
                               "\"call\"",
                               "\"load\"",
                               "Exit codes",
                               "VAULTRUN_SERVER",
                               "host:port",
                               "VAULTRUN_CONTENT_DIR",
                               "XDG_DATA_HOME",
                               "VAULTRUN_AUDIO",
                               "VAULTRUN_BROWSER",
                               "VAULTRUN_PRIVACY_URL",
                               "VAULTRUN_PROBE_URL",
                               "VAULTRUN_VIBRATOR_CLASS",
                               "DISPLAY",
                               "SDL_VIDEODRIVER",
                               "F11",
                               "F3",
                               "Escape",
                               "  K ",
                               "  S "})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // Help wins over a faulty argument before it: "--frames x" alone exits with 2, as the next
    // test shows.
    EXPECT_EQ(run({"--frames", "x", "-h"}).exitCode, 0);
}

TEST_F(VaultrunCommand, WrongArgumentsAreOneLineAndExitTwo) {
    // The step is valid JSON but gives a word where a pointer step needs numbers, so it is refused
    // for its meaning and not its syntax.
    std::string badTimeline = writeFile("bad.json", R"([{"frame": 1, "pointer": "down"}])");
    // Covers missing and malformed values, unknown and repeated options, files and folders that do
    // not exist, and options that are fine alone but not together. For instance, --seconds is
    // refused without --headless, and --frames is refused with --level.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},
        {"--frames", "x"},
        {"--frames", "-1"},
        {"--seconds", "1"},
        {"--bogus"},
        {"stray"},
        {"--headless", "--headless"},
        {"--headless=yes"},
        {"--headless", "--frames", "5", "--seconds", "1"},
        {"--headless", "--seconds", "nan"},
        {"--scene-file", scene("Plain")},
        {"--headless", "--scene-file", "/nonexistent/scene.json"},
        {"--headless", "--scene-file", scene("Plain"), "--scene", "Second"},
        {"--headless", "--level", "0"},
        {"--headless", "--level", "1", "--scene", "Second"},
        {"--headless", "--level", "1", "--frames", "5"},
        {"--headless", "--level", "1", "--linger", "-1"},
        {"--headless", "--level", "1", "--max-seconds", "x"},
        {"--headless", "--autopilot"},
        {"--headless", "--level", "1", "--pilot", "ace"},
        {"--headless", "--level", "1", "--pilot", "expert", "--autopilot"},
        {"--headless", "--pilot", "none"},
        {"--level", "1", "--json"},
        {"--headless", "--content-dir", "/nonexistent"},
        {"--headless", "--dump", "Player"},
        {"--headless", "--trace", "Keeper."},
        {"--headless", "--timeline", "/nonexistent/steps.json"},
        {"--headless", "--scene-file", scene("Plain"), "--content-dir", content(), "--timeline", badTimeline},
        {"--seed", "abc"},
        {"--check-content", "--headless"},
        {"--headless", "--screenshot", "shot.png"},
        {"--screenshot", "shot.png", "--frames", "0"},
        {"--data-dir", ""},
        {"--online", "127.0.0.1:1", "--realtime"},
        {"--headless", "--online", "127.0.0.1:1"},
        {"--headless", "--room", "Duel", "--realtime"},
        {"--headless", "--online", "127.0.0.1:1", "--realtime", "--level", "1"},
        {"--headless", "--online", "127.0.0.1:1", "--realtime", "--pilot", "fast"},
        {"--scene", "Boot", "--pilot", "bot"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (auto& a : args) shown += a + " ";
        Result r = run(args);
        EXPECT_EQ(r.exitCode, 2) << shown << r.err;
        // Standard output must stay empty even on failure, so a script reading the report never
        // mistakes a message for one.
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
        // rfind() with position 0 can match only at the very start, so this is a "starts with"
        // test that does not search the rest of the text.
        EXPECT_EQ(r.err.rfind("vaultrun: ", 0), 0u) << shown << r.err;
        EXPECT_NE(r.err.find("(see vaultrun --help)"), std::string::npos) << shown << r.err;
    }
    // Run again outside the table because the message itself matters here: it has to name the file
    // and the faulty step, where /0 is the first element of the array.
    Result timeline = run({"--headless", "--scene-file", scene("Plain"), "--content-dir", content(),
                           "--timeline", badTimeline});
    EXPECT_NE(timeline.err.find("bad.json: /0: a pointer step needs numbers"), std::string::npos)
        << timeline.err;
}

// A run the machine cannot serve stops before anything runs: one line, exit 1, nothing on standard output.
TEST_F(VaultrunCommand, AnUnusableDataFolderOrNoDisplayStopsBeforeAnythingRuns) {
    // An ordinary file, used where a folder is expected and also as the parent of one, which gives
    // two different reasons for failure.
    const std::string file = writeFile("file", "x");
    // Deliberately not created here. The window cases must create it before they fail on the
    // display, and the last check depends on that, since is_empty() throws for a path that does
    // not exist.
    const std::string data = (dir / "data").string();
    const std::string shot = (dir / "shot.png").string();
    // All three names have to go: any one left over from the developer's session could still lead
    // SDL to a display or a driver.
    const Environment noDisplay{{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {}};
    struct Case {
        std::vector<std::string> args;
        Environment env;
        std::string reason;
    };
    // Each reason is a part of the expected message. The last two cases keep one setting but give
    // it an unusable value, so the message must quote that value and not claim that nothing was
    // set.
    const std::vector<Case> cases = {
        {{"--headless", "--data-dir", file}, {}, "--data-dir: '" + file + "' is a file, not a folder"},
        {{"--screenshot", shot, "--data-dir", file}, {}, "is a file, not a folder"},
        {{"--headless", "--data-dir", file + "/sub"},
         {},
         "--data-dir: cannot create the folder '" + file + "/sub'"},
        // A folder no file can be created in, for root too.
        {{"--headless", "--data-dir", "/proc"}, {}, "--data-dir: cannot write a file into '/proc'"},
        {{"--frames", "1", "--data-dir", data},
         noDisplay,
         "no display to open a window on: DISPLAY is not set"},
        {{"--screenshot", shot, "--data-dir", data}, noDisplay, "no display to open a window on"},
        {{"--frames", "1", "--data-dir", data},
         {{"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {"DISPLAY=:nowhere"}},
         "cannot open a window: X display ':nowhere'"},
        {{"--frames", "1", "--data-dir", data},
         {{"DISPLAY"}, {"SDL_VIDEODRIVER=nowhere"}},
         "cannot start the video driver SDL_VIDEODRIVER='nowhere'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (auto& a : c.args) shown += a + " ";
        Result r = run(c.args, c.env);
        EXPECT_EQ(r.exitCode, 1) << shown << r.err;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
        EXPECT_EQ(r.err.rfind("vaultrun: ", 0), 0u) << shown << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << shown << r.err;
        // Checked after each case, also those that ask for no picture, so a failed run cannot
        // leave a file behind for a later case to hide.
        EXPECT_FALSE(fs::exists(shot)) << shown;
    }
    // The folder a window run was to use was made, and nothing went into it.
    EXPECT_TRUE(fs::is_empty(data));
}

// The window's first picture is what a player sees at start: the boot scene hands over to the home
// screen, with its blue background and the green play button.
TEST_F(VaultrunCommand, AScreenshotWithoutASceneShowsTheHomeScreen) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    const std::string shot = (dir / "home.png").string();
    // The -a option lets xvfb-run choose a free display number, so parallel runs do not collide.
    // The virtual screen is larger than the 540 by 960 picture in both directions.
    Result r = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", binary(), "--screenshot", shot,
                           "--data-dir", (dir / "data").string()},
                          windowRun());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    engine::Image picture;
    std::string error;
    ASSERT_TRUE(engine::Image::load(shot, picture, &error)) << error;
    // Fatal, because the lookup below uses 540 as the row length, and another size would read the
    // wrong pixels or run past the end.
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    auto at = [&](int x, int yFromTop) {
        // Four bytes per pixel, rows from the top. For (270, 400) this is (400 * 540 + 270) * 4 =
        // 865080, the red byte, with green and blue after it.
        const size_t i = (static_cast<size_t>(yFromTop) * 540 + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
    };
    const auto background = at(270, 400), play = at(205, 480);
    // Compares channels with each other and not with exact colours, so small differences in
    // shading between renderers do not matter.
    EXPECT_GT(background[2], background[0] + 80) << "not the blue home background";
    EXPECT_GT(play[1], play[0] + 60) << "no green play button";
    EXPECT_GT(play[1], play[2] + 40) << "no green play button";
}

// Races from the boot scene with no pointer at all: keys (or SDL's virtual pad) press PLAY, start the
// race, steer, pause and resume, and the race finishes.
TEST_F(VaultrunCommand, ARaceSteeredByKeysOrAPadAloneFinishes) {
    for (const char* timeline : {"keys-race.json", "pad-race.json"}) {
        // Adds the name of the timeline file to any failure in this round, since both rounds run
        // the same checks.
        SCOPED_TRACE(timeline);
        const std::string finish = "LevelUI/MainCanvas/FinishScreen.active";
        const std::string time = "LevelUI/MainCanvas/FinishScreen/Card/FinalTime/Text.text";
        // Starts at the boot scene and not with --level, so the menu has to be worked by the
        // timeline as well. The dummy audio driver removes the need for a sound device.
        json out = report(run({"--headless", "--scene", "Boot", "--seconds", "60", "--timeline",
                               std::string(VAULTRUN_TESTS_DIR) + "/fixtures/input/" + timeline, "--dump",
                               finish, "--dump", time, "--data-dir", (dir / "data").string()},
                              {{}, {"SDL_AUDIODRIVER=dummy"}}));
        // Warnings are accepted, errors are not. The text of the line is shown on failure.
        for (const auto& line : out["log"]) EXPECT_NE(line["level"], "error") << line["text"];
        EXPECT_EQ(out["scene"], "Level_1");
        EXPECT_EQ(out["values"][finish], true);
        EXPECT_NE(out["values"][time].get<std::string>().find(" Seconds"), std::string::npos)
            << out["values"][time];
        // The pause of one second held game time back by that much.
        EXPECT_GT(out["frames"].get<long long>(), 3600 + 50);
    }
}

TEST_F(VaultrunCommand, ThePadsStartShowsThePauseMenuInTheWindow) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    const std::string shot = (dir / "pause.png").string();
    // The run stops after 200 frames, and the picture must show the menu still open, so the pad
    // has to have started the race and paused it by then.
    Result r = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", binary(), "--scene", "Boot",
                           "--timeline", std::string(VAULTRUN_TESTS_DIR) + "/fixtures/input/pad-pause.json",
                           "--frames", "200", "--screenshot", shot, "--data-dir", (dir / "data").string()},
                          windowRun({"SDL_AUDIODRIVER=dummy"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Both streams are searched, so it does not matter which of them carries the message once
    // xvfb-run stands in between.
    EXPECT_NE((r.out + r.err).find("gamepad connected: Vaultrun virtual pad"), std::string::npos) << r.err;
    engine::Image picture;
    std::string error;
    ASSERT_TRUE(engine::Image::load(shot, picture, &error)) << error;
    ASSERT_EQ(picture.width, 540);
    auto at = [&](int x, int yFromTop) {
        const size_t i = (static_cast<size_t>(yFromTop) * 540 + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
    };
    const auto card = at(270, 350), resume = at(160, 415), home = at(160, 600);
    // White needs all three channels to be high, so the lowest of them is tested. A light but
    // tinted colour would fail.
    EXPECT_GT(std::min({card[0], card[1], card[2]}), 230) << "no white pause card";
    EXPECT_GT(resume[1], resume[0] + 60) << "no green RESUME button";
    EXPECT_GT(home[2], home[0] + 80) << "no blue HOME button";
}

TEST_F(VaultrunCommand, ChecksContentWithTheGamesOwnComponentTypes) {
    // The fixture uses a test-only component the game does not have.
    Result r = run({"--check-content", "--content-dir", content()});
    EXPECT_EQ(r.exitCode, 1);
    // The findings of a content check are its result, so they are looked for on standard output,
    // unlike the messages of a run that could not start.
    EXPECT_NE(r.out.find("Start.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ScenarioProbe"), std::string::npos) << r.out;
}

// Course descriptions are content too: one that cannot be built, and one whose scene was never built,
// are both named.
TEST_F(VaultrunCommand, ChecksEveryCourseDescription) {
    // Needed first, because writeFile() does not create folders.
    fs::create_directories(dir / "content" / "courses");
    // Valid JSON with a segment type that does not exist.
    writeFile("content/courses/Level_1.json", R"({"level": 1, "segments": [{"type": "teleport"}]})");
    // A description that is itself acceptable, but no matching scene is in this folder.
    writeFile("content/courses/Level_2.json", R"({"level": 2, "segments": [{"type": "run"}]})");
    // Cut off in the middle, so it cannot be parsed. All three files must be named in one run,
    // which means that the check goes on after each fault.
    writeFile("content/courses/Level_3.json", "{\"level\": ");
    Result r = run({"--check-content", "--content-dir", (dir / "content").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Level_1.json: segment 0: unknown segment type \"teleport\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Level_2.json: missing (built from Level_2.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Level_3.json: not valid JSON"), std::string::npos) << r.out;
}

}  // namespace
