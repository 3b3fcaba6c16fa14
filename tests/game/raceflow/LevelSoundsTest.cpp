// The sounds of a real level run, as a player hears them: each is a source that is playing on some
// frame of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RacerSounds.h"
#include "support/ContentWorld.h"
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
    testing::Values(SoundRun{"Race", kRace, 1800,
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
    c.frames = 1800;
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

namespace {

double decibels(double amplitude) {
    return 20 * std::log10(std::max(amplitude, 1e-9));
}

double rmsOf(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The loudest tenth of a second: what stands out of the music when a sound plays.
double loudestTenth(const engine::AudioClip& clip) {
    const size_t window = static_cast<size_t>(clip.frequency() / 10);
    double loudest = 0;
    for (size_t start = 0; start < clip.data().size(); start += window) {
        const size_t end = std::min(clip.data().size(), start + window);
        loudest = std::max(loudest, rmsOf(std::vector<float>(clip.data().begin() + static_cast<long>(start),
                                                             clip.data().begin() + static_cast<long>(end))));
    }
    return loudest;
}

// Gain of a source as heard: its volume, the scale it plays a sound at, and its mixer groups.
double heardGain(const engine::AudioSource& source, float scale = 1) {
    const auto& group = source.outputAudioMixerGroup();
    return source.volume() * scale * (group ? group->effectiveGain() : 1.0f);
}

}  // namespace

// In a real level every effect, at its loudest, stands at least 3 dB above the music's average, as
// the sources, their volumes and the mixer groups set them.
TEST(SoundMix, EveryEffectStandsAboveTheMusic) {
    raceflow_test::TempData data;
    testsupport::ContentWorld w;
    w.runtime.dontDestroyOnLoad(w.runtime.createObject("FromZero"));
    w.loadNow("scenes/Level_1");
    w.frames(2);
    auto* music = w.component<engine::AudioSource>("Music");
    ASSERT_TRUE(music->clip());
    const double musicLevel = decibels(rmsOf(music->clip()->data()) * heardGain(*music));

    struct Heard {
        std::string what;
        double level;
    };
    std::vector<Heard> effects;
    w.runtime.forEachObject([&](engine::SceneObject& o) {
        for (auto* source : o.getComponents<engine::AudioSource>())
            if (source != music && source->clip())
                effects.push_back({o.name() + ": " + source->clip()->name(),
                                   decibels(loudestTenth(*source->clip()) * heardGain(*source))});
    });
    auto* sounds = w.component<RacerSounds>("Player");
    ASSERT_TRUE(sounds->source);
    for (const auto& step : sounds->footstepClips)
        effects.push_back({"footstep " + step->name(),
                           decibels(loudestTenth(*step) * heardGain(*sounds->source, sounds->footstepVolume))});
    for (const auto& clip : {sounds->slideClip, sounds->hitClip, sounds->cheerClip, sounds->applauseClip})
        effects.push_back({clip->name(), decibels(loudestTenth(*clip) * heardGain(*sounds->source))});
    auto* racer = w.component<PlayerControl>("Player");
    for (const auto& clip : {racer->jumpClip, racer->landClip})
        effects.push_back({clip->name(), decibels(loudestTenth(*clip) * heardGain(*racer->audioSource))});

    ASSERT_GT(effects.size(), 8u);
    for (const Heard& e : effects) EXPECT_GT(e.level, musicLevel + 3) << e.what << " under music at " << musicLevel;
}
