// The game binary's command line, run as a real process: headless scenario runs, the boot flow,
// levels, the help text and wrong arguments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/Scenario.h"
#include "support/TempDataDir.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class VaultrunCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::uniqueTempDir("cli");
        ASSERT_TRUE(fs::exists(binary())) << "build bin/vaultrun first: " << binary();
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string binary() { return std::string(VAULTRUN_BIN_DIR) + "/vaultrun"; }
    static std::string content() { return testsupport::scenarioContentDir(); }
    static std::string scene(const std::string& name) { return content() + "/scenes/" + name + ".json"; }

    std::string writeFile(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    Result run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {binary()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string outFile = (dir / "stdout").string(), errFile = (dir / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Result r;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        r.out = slurp(outFile);
        r.err = slurp(errFile);
        return r;
    }

    // A headless run prints exactly one JSON object on one line and nothing on standard error.
    static json report(const Result& r) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        json out = json::parse(r.out, nullptr, false);
        EXPECT_TRUE(out.is_object()) << r.out;
        return out;
    }

    fs::path dir;
};

TEST_F(VaultrunCommand, RunsASceneFileWithATimelineDumpsAndTraces) {
    std::string timeline = writeFile("steps.json", R"([
        {"frame": 1, "set": "Sign/SceneLoadOnStart.delay", "value": 0},
        {"frame": 2, "set": "Sign.active", "value": true, "comment": "starts the load of Second"},
        {"frame": 2, "load": "Nowhere"},
        {"frame": 99, "key": "K", "state": "down"}
    ])");
    Result r = run({"--headless", "--scene-file", scene("Plain"), "--content-dir", content(), "--frames", "6",
                    "--timeline", timeline, "--dump", "Keeper.position", "--dump", "Arrival.tag", "--dump", "Sign.active",
                    "--trace", "Arrival.tag", "--seed", "3"});
    json out = report(r);
    EXPECT_EQ(out["frames"], 6);
    EXPECT_NEAR(out["gameTime"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(out["scene"], "Second");
    EXPECT_EQ(out["values"]["Keeper.position"], json({0, 1, 0}));  // kept through the switch
    EXPECT_EQ(out["values"]["Arrival.tag"], "Arrived");
    EXPECT_EQ(out["values"]["Sign.active"], (json{{"error", "no object 'Sign'"}}));
    // Enabled before frame 2, started in frame 2, switched in frame 3.
    json trace = out["trace"]["Arrival.tag"];
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_TRUE(trace[1].contains("error"));
    EXPECT_EQ(trace[2], "Arrived");
    json log = out["log"];
    ASSERT_EQ(log.size(), 2u) << log.dump();
    EXPECT_EQ(log[0]["level"], "error");
    EXPECT_NE(log[0]["text"].get<std::string>().find("'Nowhere'"), std::string::npos);
    EXPECT_EQ(log[1]["level"], "warning");
    EXPECT_NE(log[1]["text"].get<std::string>().find("did not run"), std::string::npos);
}

TEST_F(VaultrunCommand, ASceneWithFaultsStillRunsAndLogsThem) {
    json out = report(run({"--headless", "--scene-file", scene("Faulty"), "--content-dir", content(), "--frames", "1",
                           "--dump", "Fine.active"}));
    EXPECT_EQ(out["values"]["Fine.active"], true);
    ASSERT_EQ(out["log"].size(), 1u);
    EXPECT_EQ(out["log"][0]["level"], "error");
    EXPECT_NE(out["log"][0]["text"].get<std::string>().find("NoSuchComponent"), std::string::npos);
}

TEST_F(VaultrunCommand, RunsTheBootFlowAndLevels) {
    json boot = report(run({"--headless", "--frames", "3", "--content-dir", content()}));
    EXPECT_EQ(boot["scene"], "Second");
    EXPECT_EQ(boot["frames"], 3);

    json shipped = report(run({"--headless", "--frames", "2"}));
    EXPECT_EQ(shipped["frames"], 2);

    // A race goes through the boot and home scenes; this content's boot flow has no home scene.
    Result homeless = run({"--headless", "--level", "1", "--content-dir", content(), "--max-seconds", "1"});
    EXPECT_EQ(homeless.exitCode, 1);
    EXPECT_EQ(homeless.err, "vaultrun: the boot scene never reached the home scene\n");
    EXPECT_EQ(homeless.out, "");

    Result missing = run({"--headless", "--level", "7", "--content-dir", content()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vaultrun: scene 'Level_7' is not in the build list of " + content() + "\n");
    EXPECT_EQ(missing.out, "");
}

// The shipped runner course, run with no steering: every movement state is met on the way to the end.
TEST_F(VaultrunCommand, TheRunnerCourseReportsEveryMovementStateOnTheWayToTheEnd) {
    json r = report(run({"--headless", "--scene", "RunnerTest", "--json"}));
    EXPECT_EQ(r["scene"], "RunnerTest");
    EXPECT_EQ(r["reachedEnd"], true);
    std::vector<std::string> firstSeen;
    for (const auto& state : r["states"])
        if (std::find(firstSeen.begin(), firstSeen.end(), state) == firstSeen.end()) firstSeen.push_back(state);
    const std::vector<std::string> expected = {"PlayerRunningState",     "PlayerJumpState",
                                               "PlayerJumpOverState",    "PlayerSlidingDownState",
                                               "PlayerSlidingState",     "PlayerClimbingState",
                                               "PlayerFinishClimbingState"};
    EXPECT_EQ(firstSeen, expected);

    Result noRecorder = run({"--headless", "--scene", "Level_1", "--json"});
    EXPECT_EQ(noRecorder.exitCode, 1);
    EXPECT_NE(noRecorder.err.find("has no runner test recorder"), std::string::npos) << noRecorder.err;
}

TEST_F(VaultrunCommand, HelpListsEveryOption) {
    Result r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--headless", "--scene-file", "--scene ", "--level", "--content-dir", "--data-dir",
                               "--frames", "--seconds", "--timeline", "--dump", "--trace", "--seed", "--screenshot",
                               "--check-content", "--pretty", "--autopilot", "--json", "--max-seconds",
                               "--linger", "--help", "LAST '.'", "\"pointer\"", "\"key\"", "\"set\"",
                               "\"call\"", "\"load\"", "Exit codes"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_EQ(run({"--frames", "x", "-h"}).exitCode, 0);
}

TEST_F(VaultrunCommand, WrongArgumentsAreOneLineAndExitTwo) {
    std::string badTimeline = writeFile("bad.json", R"([{"frame": 1, "pointer": "down"}])");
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
    };
    for (const auto& args : cases) {
        std::string shown;
        for (auto& a : args) shown += a + " ";
        Result r = run(args);
        EXPECT_EQ(r.exitCode, 2) << shown << r.err;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
        EXPECT_EQ(r.err.rfind("vaultrun: ", 0), 0u) << shown << r.err;
        EXPECT_NE(r.err.find("(see vaultrun --help)"), std::string::npos) << shown << r.err;
    }
    Result timeline = run({"--headless", "--scene-file", scene("Plain"), "--content-dir", content(), "--timeline", badTimeline});
    EXPECT_NE(timeline.err.find("bad.json: /0: a pointer step needs numbers"), std::string::npos) << timeline.err;
}

TEST_F(VaultrunCommand, ChecksContentWithTheGamesOwnComponentTypes) {
    // The fixture uses a test-only component the game does not have.
    Result r = run({"--check-content", "--content-dir", content()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Start.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ScenarioProbe"), std::string::npos) << r.out;
}

}  // namespace
