// Every level raced end to end by the game binary, headless, with the local racer steered by the expert:
// the real boot and home scenes, the level's physics and the bots. Each level is one test, raced for
// two seeds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "support/TempDataDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct RaceRun {
    int exitCode = -1;
    std::string out;
};

RaceRun shell(const std::string& command) {
    RaceRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

RaceRun race(int level, int seed, const fs::path& dataDir) {
    return shell(std::string(VAULTRUN_BIN_DIR) + "/vaultrun --headless --level " + std::to_string(level) +
                 " --seed " + std::to_string(seed) + " --pilot expert --json --linger 30 --data-dir '" +
                 dataDir.string() + "' 2>&1");
}

class LevelRace : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { dir = testsupport::uniqueTempDir("race-" + std::to_string(GetParam())); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(LevelRace, FinishedWithBotsAcrossTheLine) {
    const int level = GetParam();
    for (int seed : {1, 2}) {
        const fs::path data = dir / ("seed" + std::to_string(seed));
        RaceRun r = race(level, seed, data);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const json report = json::parse(r.out, nullptr, false);
        ASSERT_TRUE(report.is_object()) << r.out;
        EXPECT_EQ(report["level"], level);
        EXPECT_EQ(report["seed"], seed);
        EXPECT_NE(report["result"], "timeout") << "level " << level << " seed " << seed << ": " << r.out;
        EXPECT_GT(report["finalTime"].get<double>(), 0) << r.out;
        int bots = 0, players = 0;
        std::vector<int> places;
        for (const auto& racer : report["racers"]) {
            if (racer["tag"] == "Player") ++players;
            if (racer["tag"] == "Bot" && racer["finished"].get<bool>()) ++bots;
            if (racer["finished"].get<bool>()) places.push_back(racer["finalPlace"].get<int>());
            EXPECT_GE(racer["maxHeight"].get<double>(), 0) << r.out;
            // Nobody is flung: no racer rises much above a jump pad's arc (12.6 over the track).
            EXPECT_LE(racer["maxHeight"].get<double>(), 14) << racer["name"] << " in level " << level;
            EXPECT_GE(racer["offTrackSeconds"].get<double>(), 0) << r.out;
        }
        // Every arrival has its own place, from 1 up without a gap, in the order of arrival.
        for (size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(places[i], int(i) + 1) << "level " << level << " seed " << seed << ": " << r.out;
        // The player's own runner is in view and uncovered from the touch to the end of the level.
        EXPECT_GE(report["onScreen"].get<double>(), 0.95) << "level " << level << " seed " << seed;
        EXPECT_EQ(players, 1) << r.out;
        EXPECT_EQ(report["pilot"], "expert");
        // The moves whose obstacles stand in the level were made: the bars of levels 6 to 10 are slid
        // under, the racer landed from its last wall leap well before them.
        const json& states = report["states"]["Player"];
        auto entered = [&](const char* state) {
            return std::find(states.begin(), states.end(), state) != states.end();
        };
        EXPECT_TRUE(entered("PlayerRunningState")) << r.out;
        if (level >= 6) {
            EXPECT_TRUE(entered("PlayerSlidingDownState")) << "level " << level << ": " << states;
        }
        // Every bot crosses the line within the half minute after the end: none is stranded.
        EXPECT_EQ(bots, 5) << "level " << level << " seed " << seed << ": " << r.out;
        // The enemies beside the track are knocked down by a racer passing on their side; the expert
        // misses at most one, passed in the air after a wall leap.
        if (level > 1) {
            EXPECT_GE(report["courseEnemies"]["total"].get<int>(), 1) << r.out;
        }
        EXPECT_GE(report["courseEnemies"]["down"].get<int>(), report["courseEnemies"]["total"].get<int>() - 1)
            << "level " << level << " seed " << seed << ": " << r.out;

        if (report["result"] == "victory" && level < 10) {
            // The finish screen unlocked the next level in the player save file.
            RaceRun save = shell(std::string(VAULTRUN_BIN_DIR) + "/vaultrun-save dump '" +
                                 (data / "Brindlemoor" / "PlayerData.saved").string() + "'");
            const json record = json::parse(save.out, nullptr, false);
            ASSERT_TRUE(record.is_object()) << save.out;
            EXPECT_EQ(record["lastLevel"], std::to_string(level + 1));
        }
        if (level == 1 && seed == 1) {
            // A second run of the same seed, on the save the first one left behind, says the same.
            RaceRun again = race(level, seed, data);
            EXPECT_EQ(again.out, r.out);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRace, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level_" + std::to_string(info.param);
                         });

}  // namespace
