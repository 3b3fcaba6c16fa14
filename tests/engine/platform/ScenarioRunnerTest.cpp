// The scenario runner's report: log lines with levels, dumps, traces, run length, and bad starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ScenarioRunner.h"
#include "support/Scenario.h"
#include "support/TempDataDir.h"

using namespace engine;
using nlohmann::json;

namespace {

std::string scene(const std::string& name) { return testsupport::scenarioContentDir() + "/scenes/" + name + ".json"; }

TEST(ScenarioRunner, CapturesTheLogWithLevelsFromItsOwnStart) {
    // This line is missing from the expected log below, which is compared as a whole, so any entry
    // from before the run would fail the test.
    Log::info("a line from before the run");
    json out = testsupport::runScenario(scene("Start"), R"([
        {"frame": 1, "call": "Player/ScenarioProbe.Say", "args": ["hello"]},
        {"frame": 2, "call": "Player/ScenarioProbe.Warn", "args": ["careful"]},
        {"frame": 3, "call": "Game Manager/ScenarioProbe.Fail", "args": ["broken \"quoted\""]}
    ])", 3, {});
    // A braced list of key and value pairs becomes a JSON object, while json::array() keeps the
    // outer list an array.
    json expected = json::array({{{"level", "info"}, {"text", "hello"}},
                                 {{"level", "warning"}, {"text", "careful"}},
                                 {{"level", "error"}, {"text", "broken \"quoted\""}}});
    EXPECT_EQ(out["log"], expected) << out.dump(2);
}

TEST(ScenarioRunner, ASceneWithFaultsRunsAndReportsThemAsErrors) {
    json out = testsupport::runScenario(scene("Faulty"), "[]", 2, {"Fine.active", "Odd.active"});
    // A top-level "error" would mean the run never took place. Faults inside a scene that can
    // still be loaded go to the log instead.
    ASSERT_FALSE(out.contains("error")) << out.dump();
    EXPECT_EQ(out["frames"], 2);
    EXPECT_EQ(out["values"]["Fine.active"], true);
    ASSERT_FALSE(out["log"].empty());
    EXPECT_EQ(out["log"][0]["level"], "error");
    std::string text = out["log"][0]["text"];
    EXPECT_NE(text.find("Faulty.json"), std::string::npos) << text;
    EXPECT_NE(text.find("NoSuchComponent"), std::string::npos) << text;
}

TEST(ScenarioRunner, ReportsFramesTimeSceneValuesAndUnknownSpecs) {
    // The last three specs each fail in their own way: no such object, no such member, and no dot
    // to split at. Each puts an error in its own value and leaves the run and the other values
    // alone.
    json out = testsupport::runScenario(scene("Start"), "[]", 30,
                                        {"Player/ScenarioProbe.updates", "Ghost.active", "Player/ScenarioProbe.zap", "nodot"});
    EXPECT_EQ(out["frames"], 30);
    // 30 frames make 0.5 s of game time, so a frame lasts 1/60 s.
    EXPECT_NEAR(out["gameTime"].get<double>(), 0.5, 1e-5);
    EXPECT_EQ(out["scene"], "Start");
    EXPECT_EQ(out["values"]["Player/ScenarioProbe.updates"], 30);
    EXPECT_EQ(out["values"]["Ghost.active"], (json{{"error", "no object 'Ghost'"}}));
    EXPECT_TRUE(out["values"]["Player/ScenarioProbe.zap"]["error"].is_string());
    EXPECT_TRUE(out["values"]["nodot"]["error"].is_string());
    EXPECT_FALSE(out.contains("trace"));
}

TEST(ScenarioRunner, RunsForGameSecondsAndStopsWhenAsked) {
    Runtime rt{RuntimeOptions{testsupport::scenarioContentDir(), 1}};
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow("scenes/Start", error)) << error;
    ScenarioOptions options;
    options.seconds = 0.25;
    options.traces = {"Player/ScenarioProbe.updates"};
    json out = ScenarioRunner(rt).run(options);
    // A run length in seconds is turned into frames: 0.25 s at 60 frames per second is 15.
    EXPECT_EQ(out["frames"], 15);
    EXPECT_EQ(out["trace"]["Player/ScenarioProbe.updates"].size(), 15u);
    // The trace holds one sample per frame, taken after that frame's update, so the sample at
    // index 14 already reads 15.
    EXPECT_EQ(out["trace"]["Player/ScenarioProbe.updates"][14], 15);

    ScenarioOptions stopping;
    stopping.frames = 1000;
    // The condition sees the runtime's own frame counter, which carries on from the previous run,
    // whereas the report's "frames" counts this run alone. The 1000 is just an upper limit.
    stopping.stopWhen = [](Runtime& r) { return r.timeState().frameCount >= 20; };
    out = ScenarioRunner(rt).run(stopping);
    EXPECT_EQ(out["frames"], 5);  // 15 ran before, so frame 20 comes after 5 more

    ScenarioOptions none;
    // Zero frames is a valid length: the report is still produced and nothing is advanced.
    none.frames = 0;
    out = ScenarioRunner(rt).run(none);
    EXPECT_EQ(out["frames"], 0);
}

TEST(ScenarioRunner, StartsAtTheBootSceneOrABuildListScene) {
    ScenarioOptions boot;
    boot.contentDir = testsupport::scenarioContentDir();
    boot.frames = 3;
    boot.dumps = {"Keeper.active", "Arrival.tag"};
    json out;
    std::string error;
    ASSERT_TRUE(ScenarioRunner::runFresh(boot, out, error)) << error;
    // Boot loads "Second" from its first frame; the kept object survives the switch.
    EXPECT_EQ(out["scene"], "Second");
    EXPECT_EQ(out["values"]["Keeper.active"], true);
    EXPECT_EQ(out["values"]["Arrival.tag"], "Arrived");

    // The copy keeps the content folder and the frame count. Naming a scene from the build list
    // replaces the boot scene as the start, and the dumps are swapped for an object of that level.
    ScenarioOptions level = boot;
    level.sceneName = "Level_1";
    level.dumps = {"Track.active"};
    ASSERT_TRUE(ScenarioRunner::runFresh(level, out, error)) << error;
    EXPECT_EQ(out["scene"], "Level_1");
    EXPECT_EQ(out["values"]["Track.active"], true);
}

TEST(ScenarioRunner, AnUnusableFirstSceneIsAnErrorNotARun) {
    auto dir = testsupport::uniqueTempDir("scenario-runner");
    // The text stops in the middle of an object, so the file exists but can't be parsed as JSON.
    std::ofstream(dir / "Broken.json") << "{ \"objects\": [ { \"name\": \"A\" ";
    // The cases cover a path with no file, a file that can't be parsed, and a name the build list
    // doesn't hold. The last column is only a part of the message that must appear.
    const struct {
        std::string sceneFile, sceneName, error;
    } cases[] = {
        {scene("Missing"), "", "no scene file"},
        {(dir / "Broken.json").string(), "", "Broken.json"},
        {"", "Level_9", "scene 'Level_9' is not in the build list"},
    };
    for (const auto& c : cases) {
        ScenarioOptions options;
        options.contentDir = testsupport::scenarioContentDir();
        options.sceneFile = c.sceneFile;
        options.sceneName = c.sceneName;
        json out;
        std::string error;
        EXPECT_FALSE(ScenarioRunner::runFresh(options, out, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(ScenarioRunner, TheSeedReproducesARun) {
    // Each call is a complete run of its own with the given seed, returning the count left after a
    // single Roll in frame 1.
    auto roll = [](uint64_t seed) {
        testsupport::ScenarioCase c;
        c.sceneFile = scene("Start");
        c.seed = seed;
        c.timeline = R"([{"frame": 1, "call": "Player/ScenarioProbe.Roll"}])";
        c.dumps = {"Player/ScenarioProbe.count"};
        return testsupport::runScenario(c)["values"]["Player/ScenarioProbe.count"];
    };
    EXPECT_EQ(roll(7), roll(7));
    // Equal results for equal seeds would also come from a runner that ignores the seed, so a
    // different seed has to give a different count.
    EXPECT_NE(roll(7), roll(8));
}

}  // namespace
