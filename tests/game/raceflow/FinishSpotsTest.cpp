// Racers over the finish line each stop on a place of their own: racers run through one another and
// the finish approach draws them all onto one line, so without it they stand inside each other.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/raceflow/FinishSpots.h"
#include "support/Scenario.h"
#include "tests/game/raceflow/RaceFlowFixture.h"

namespace {

using nlohmann::json;

const std::vector<std::string> kRacers = {"Player", "Bot 1", "Bot 2", "Bot 3", "Bot 4", "Bot 5"};
// A racer is 1.2 wide.
constexpr double kBodyWidth = 1.2;

struct Finish {
    const char* name;
    std::string timeline;
    long long frames;
    bool playerWins;
};

// PLAY on the home screen, then the tap that starts Level_1; `speedInc` sets how fast the unsteered
// local racer gains speed (fast enough, it wins; at its own pace it comes in last).
std::string race(double speedInc) {
    return R"([{"frame": 20, "pointer": "down", "x": 270, "y": 450}, {"frame": 21, "pointer": "up"},
               {"frame": 79, "set": "Player/PlayerSpeedAdjust.speedInc", "value": )" +
           std::to_string(speedInc) + R"(},
               {"frame": 80, "pointer": "down", "x": 270, "y": 400}, {"frame": 81, "pointer": "up"}])";
}

class FinishSpotsTest : public testing::TestWithParam<Finish> {};

TEST_P(FinishSpotsTest, NoTwoFinishersStandWithinABodyWidth) {
    const Finish& f = GetParam();
    raceflow_test::TempData data;
    testsupport::ScenarioCase c;
    c.sceneFile = std::string(VAULTRUN_CONTENT_DIR) + "/scenes/Boot.json";
    c.contentDir = VAULTRUN_CONTENT_DIR;
    c.timeline = f.timeline;
    c.frames = f.frames;
    for (const std::string& r : kRacers) {
        c.dumps.push_back(r + ".position");
        c.dumps.push_back(r + "/HandleClassement.finalPlace");
        c.dumps.push_back(r + "/RigidBody.velocity");
    }
    c.dumps.push_back("Finish Platform/FinishPoint.position");
    json out = testsupport::runScenario(c);
    ASSERT_FALSE(out.contains("error")) << out.dump();
    const json& v = out["values"];

    struct Standing {
        std::string name;
        int place;
        double x, z;
    };
    std::vector<Standing> finished;
    for (const std::string& r : kRacers) {
        const json& at = v[r + ".position"];
        ASSERT_TRUE(at.is_array()) << r << ": " << at.dump();
        const int place = v[r + "/HandleClassement.finalPlace"].get<int>();
        EXPECT_GT(place, 0) << r << " never crossed the line";
        finished.push_back({r, place, at[0].get<double>(), at[2].get<double>()});
        if (place > 1) {
            const json& vel = v[r + "/RigidBody.velocity"];
            EXPECT_LT(std::hypot(vel[0].get<double>(), vel[2].get<double>()), 0.05) << r << " still moving";
        }
    }
    EXPECT_EQ(v["Player/HandleClassement.finalPlace"].get<int>() == 1, f.playerWins);
    for (size_t i = 0; i < finished.size(); ++i)
        for (size_t j = i + 1; j < finished.size(); ++j) {
            const Standing &a = finished[i], &b = finished[j];
            EXPECT_GE(std::hypot(a.x - b.x, a.z - b.z), kBodyWidth)
                << a.name << " (" << a.place << ") stands inside " << b.name << " (" << b.place << ")";
        }
    // Everyone but the winner waits on the platform's first stretch, out of the fight's way: beside
    // the finish point or behind it.
    const json& point = v["Finish Platform/FinishPoint.position"];
    for (const Standing& s : finished) {
        if (s.place == 1) continue;
        const bool beside = std::abs(s.x - point[0].get<double>()) >= FinishSpots::kAcross - 0.1;
        EXPECT_TRUE(beside || s.z < point[2].get<double>() - 1) << s.name << " at " << s.x << ", " << s.z;
        EXPECT_NEAR(s.z, point[2].get<double>(), 4.0) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Races, FinishSpotsTest,
                         testing::Values(Finish{"PlayerWins", race(0.002), 2400, true},
                                         Finish{"PlayerLast", race(0.001), 1800, false}),
                         [](const testing::TestParamInfo<Finish>& info) { return info.param.name; });

TEST(FinishSpots, EachPlaceAfterTheFirstHasASpotOfItsOwnClearOfTheFinishPoint) {
    const engine::vec3 point(0.5f, 1, 100);
    std::vector<engine::vec3> spots = {point};
    for (int place = 2; place <= 12; ++place) spots.push_back(FinishSpots::spotFor(point, place));
    for (size_t i = 0; i < spots.size(); ++i)
        for (size_t j = i + 1; j < spots.size(); ++j)
            EXPECT_GE(glm::length(spots[i] - spots[j]), kBodyWidth) << "places " << i + 1 << " and " << j + 1;
    for (size_t i = 1; i < spots.size(); ++i) {
        EXPECT_EQ(spots[i].y, point.y);
        EXPECT_LE(std::abs(spots[i].x - point.x), 2 * FinishSpots::kAcross)
            << "on the platform, place " << i + 1;
    }
}

}  // namespace
