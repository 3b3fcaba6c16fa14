// The sounds of a real level run, as a player hears them: each is a source that is playing on some
// frame of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Scenario.h"
#include "tests/game/raceflow/RaceFlowFixture.h"

namespace {

using nlohmann::json;

struct SoundRun {
    std::string name;
    std::string timeline;
    long long frames;
    std::vector<std::string> sources;  // AudioSource.isPlaying specs that must be true on some frame
};

// PLAY on the home screen, then the tap that starts Level_1. Unsteered, the racer would not win, so
// its speed grows faster here.
constexpr const char* kRace = R"([
  {"frame": 20, "pointer": "down", "x": 270, "y": 450},
  {"frame": 21, "pointer": "up"},
  {"frame": 79, "set": "Player/PlayerSpeedAdjust.speedInc", "value": 0.002},
  {"frame": 80, "pointer": "down", "x": 270, "y": 400},
  {"frame": 81, "pointer": "up"}
])";

// PLAY, then the level screen's levels button (top left).
constexpr const char* kButton = R"([
  {"frame": 20, "pointer": "down", "x": 270, "y": 450},
  {"frame": 21, "pointer": "up"},
  {"frame": 60, "pointer": "down", "x": 100, "y": 750},
  {"frame": 61, "pointer": "up"}
])";

class LevelSoundsTest : public testing::TestWithParam<SoundRun> {};

TEST_P(LevelSoundsTest, EverySoundPlaysSomewhereInTheRun) {
    const SoundRun& run = GetParam();
    raceflow_test::TempData data;
    testsupport::ScenarioCase c;
    c.sceneFile = std::string(VAULTRUN_CONTENT_DIR) + "/scenes/Boot.json";
    c.contentDir = VAULTRUN_CONTENT_DIR;
    c.timeline = run.timeline;
    c.frames = run.frames;
    c.traces = run.sources;
    json out = testsupport::runScenario(c);
    ASSERT_FALSE(out.contains("error")) << out.dump();
    for (const std::string& source : run.sources) {
        const json& trace = out["trace"][source];
        bool played = false;
        for (const json& v : trace) played = played || v == true;
        EXPECT_TRUE(played) << source;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LevelSoundsTest,
    testing::Values(SoundRun{"Race", kRace, 1400,
                             {"Music/AudioSource.isPlaying", "Player/AudioSource.isPlaying",
                              "Enemy 0/AudioSource.isPlaying", "VictoryScreen/AudioSource.isPlaying"}},
                    SoundRun{"Button", kButton, 70, {"Click/AudioSource.isPlaying"}}),
    [](const testing::TestParamInfo<SoundRun>& info) { return info.param.name; });

}  // namespace

namespace {

// The race music plays until the local racer starts the fight on the finish platform; then the fight
// music takes over, at the music's own volume once the crossfade is done.
TEST(LevelMusic, TheFightOnThePlatformSwitchesToTheFightMusic) {
    raceflow_test::TempData data;
    testsupport::ScenarioCase c;
    c.sceneFile = std::string(VAULTRUN_CONTENT_DIR) + "/scenes/Boot.json";
    c.contentDir = VAULTRUN_CONTENT_DIR;
    c.timeline = kRace;
    c.frames = 1400;
    c.traces = {"Music/AudioSource.clip", "Music/AudioSource.volume", "Music/AudioSource.isPlaying"};
    json out = testsupport::runScenario(c);
    ASSERT_FALSE(out.contains("error")) << out.dump();
    const json& clip = out["trace"]["Music/AudioSource.clip"];
    const json& volume = out["trace"]["Music/AudioSource.volume"];
    const json& playing = out["trace"]["Music/AudioSource.isPlaying"];
    ASSERT_FALSE(clip.empty());
    size_t switched = clip.size();
    for (size_t i = 0; i < clip.size(); ++i)
        if (clip[i] == "sounds/fight") {
            switched = i;
            break;
        }
    ASSERT_LT(switched, clip.size()) << "the fight music never played";
    EXPECT_EQ(clip[switched / 2], "sounds/music");
    EXPECT_EQ(clip.back(), "sounds/fight");
    EXPECT_TRUE(playing.back().get<bool>());
    EXPECT_NEAR(volume.back().get<double>(), 0.5, 1e-4);
    // The race music faded out before the switch.
    EXPECT_LT(volume[switched - 1].get<double>(), 0.1);
}

}  // namespace
