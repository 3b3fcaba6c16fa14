// Swipes in a real level: the fight screen is drawn below the level's own screen, so a stroke on the
// lower part of the screen must get past the playing screen's panels to the swipe area, during the
// race and while the boss fight of the finish platform is on.
#include <gtest/gtest.h>

#include <string>

#include "support/Scenario.h"
#include "tests/game/raceflow/RaceFlowFixture.h"

namespace {

using nlohmann::json;

// The boot scene, straight to Level_5 (a boss level), a tap to start, then two strokes: a rightward
// one during the race and an upward one once the racer stands before the boss. Unsteered, the racer
// would not reach the platform first, so its speed grows faster here.
constexpr const char* kTimeline = R"([
  {"frame": 20, "load": "Level_5"},
  {"frame": 79, "set": "Player/PlayerSpeedAdjust.speedInc", "value": 0.0016},
  {"frame": 80, "pointer": "down", "x": 270, "y": 400},
  {"frame": 81, "pointer": "up"},
  {"frame": 300, "pointer": "down", "x": 150, "y": 200},
  {"frame": 302, "pointer": "move", "x": 250, "y": 200},
  {"frame": 304, "pointer": "up", "x": 400, "y": 200},
  {"frame": 2790, "pointer": "down", "x": 270, "y": 100},
  {"frame": 2792, "pointer": "move", "x": 270, "y": 200},
  {"frame": 2794, "pointer": "up", "x": 270, "y": 350}
])";

TEST(SwipeInLevelTest, StrokesReachTheSwipeAreaDuringTheRaceAndTheBossFight) {
    raceflow_test::TempData data;
    testsupport::ScenarioCase c;
    c.sceneFile = std::string(VAULTRUN_CONTENT_DIR) + "/scenes/Boot.json";
    c.contentDir = VAULTRUN_CONTENT_DIR;
    c.timeline = kTimeline;
    c.frames = 2800;
    c.traces = {"Swipe Area/SwipeController.lastDirection", "Swipe Area/SwipeController.endPoint",
                "Player/AttackAbility.target"};
    json out = testsupport::runScenario(c);
    ASSERT_FALSE(out.contains("error")) << out.dump();
    ASSERT_EQ(out["scene"], "Level_5");
    const json& direction = out["trace"]["Swipe Area/SwipeController.lastDirection"];
    const json& end = out["trace"]["Swipe Area/SwipeController.endPoint"];
    const json& target = out["trace"]["Player/AttackAbility.target"];
    ASSERT_EQ(direction.size(), 2800u);

    // Frame n is at index n - 1; the release of frame 304 is routed within that frame.
    EXPECT_EQ(end[303], json::array({400.0, 200.0, 0.0}));
    EXPECT_EQ(direction[303], 0) << "RIGHT";
    EXPECT_EQ(target[2788], "Boss") << "the boss fight should be on before the second stroke";
    EXPECT_EQ(end[2793], json::array({270.0, 350.0, 0.0}));
    EXPECT_EQ(direction[2793], 2) << "UP";
}

}  // namespace
