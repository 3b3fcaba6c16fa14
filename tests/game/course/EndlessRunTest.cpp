// The endless run: its course from a seed, the file that keeps the best distance beside the save
// files, and a whole run of the game binary, headless, until the runner falls behind the pack.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/course/EndlessRecord.h"
#include "game/course/builder/CourseBuilder.h"
#include "game/course/builder/EndlessCourse.h"
#include "support/TempDataDir.h"

namespace {

namespace fs = std::filesystem;
using course::EndlessCourse;
using nlohmann::json;

// Types the growth test counts as moving; sweeper, pendulum and pushWalls are also the three that
// the plain-track test wants a run before. A moving type left out of this set would count as
// still, and the growth checks would pass over it.
const std::set<std::string> kMoving = {"sweeper", "pendulum", "movingPlatforms", "pushWalls",
                                       "spinningDiscs"};

// Reads in binary so that contents compare byte for byte. A file that can't be opened gives an
// empty string and no error.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(EndlessCourse, OneSeedOneCourseThatBuildsAndGrowsHarder) {
    const json a = EndlessCourse::description(20261225);
    EXPECT_EQ(a, EndlessCourse::description(20261225));
    // The neighbouring seed has to differ in the segments themselves; a field that merely carried
    // the seed would not be enough.
    EXPECT_NE(a["segments"], EndlessCourse::description(20261226)["segments"]);
    course::ojson scene;
    std::string error;
    ASSERT_TRUE(course::CourseBuilder::build(a, scene, error)) << error;
    EXPECT_EQ(scene["name"], "Endless");
    // Moving pieces only once the course is under way (it is at its hardest from 60 % on), and more of
    // them in the last quarter than in the first.
    const json& segments = a["segments"];
    ASSERT_GE(segments.size(), static_cast<size_t>(EndlessCourse::kSegments));
    int firstQuarter = 0, lastQuarter = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const bool moving = kMoving.count(segments[i]["type"].get<std::string>()) > 0;
        // The bounds are integer divisions: with 60 segments, say, the first 60 / 12 = 5 must be
        // still, the first quarter is 0 to 14 and the last is 45 to 59.
        if (i < segments.size() / 12) {
            EXPECT_FALSE(moving) << "segment " << i;
        }
        if (i < segments.size() / 4) firstQuarter += moving;
        if (i >= segments.size() * 3 / 4) lastQuarter += moving;
        EXPECT_NE(segments[i]["type"], "gunPickup");
    }
    EXPECT_GT(lastQuarter, firstQuarter);
}

TEST(EndlessCourse, APieceThatHitsComesAfterPlainTrack) {
    for (std::uint32_t seed : {1u, 3u, 20261225u}) {
        const json course = EndlessCourse::description(seed);
        const json& segments = course["segments"];
        int hitting = 0;
        // Starts at 1 because each hitting piece is judged by the segment before it.
        for (size_t i = 1; i < segments.size(); ++i) {
            const std::string type = segments[i]["type"];
            if (type != "sweeper" && type != "pendulum" && type != "pushWalls") continue;
            ++hitting;
            EXPECT_EQ(segments[i - 1]["type"], "run") << "seed " << seed << ", segment " << i;
        }
        // Without a hitting piece the loop would check nothing and still pass, so each seed has to
        // yield at least one.
        EXPECT_GT(hitting, 0) << "seed " << seed;
    }
}

TEST(EndlessCourse, TheDailySeedIsTheDate) {
    EXPECT_EQ(EndlessCourse::dailySeed(2026, 12, 25), 20261225u);
    // Month and day take two digits each: 2027, 1, 3 gives 20270000 + 100 + 3.
    EXPECT_EQ(EndlessCourse::dailySeed(2027, 1, 3), 20270103u);
}

TEST(EndlessRecord, KeepsTheBestDistanceInAFileOfItsOwn) {
    testsupport::TempDataDir data;
    EXPECT_EQ(EndlessRecord::best(), 0) << "no file: no run yet";
    EXPECT_EQ(EndlessRecord::record(420), 420);
    EXPECT_EQ(EndlessRecord::record(300), 420) << "a shorter run keeps the best";
    EXPECT_EQ(EndlessRecord::record(511), 511);
    EXPECT_EQ(EndlessRecord::best(), 511);
    // The whole object is compared, so an extra key in the file would fail too.
    EXPECT_EQ(json::parse(slurp(EndlessRecord::file())), (json{{"best", 511}}));
}

TEST(EndlessRecord, ADamagedFileCountsAsNoneAndIsMovedAside) {
    for (const char* damage : {"{\"best\": ", "[1, 2]", "{\"best\": -4}", "{\"best\": \"far\"}"}) {
        SCOPED_TRACE(damage);
        // A new directory for each kind of damage, so the count of files set aside starts from
        // none every time.
        testsupport::TempDataDir data;
        // Nothing has been recorded yet and an ofstream makes no folders. The temporary stream
        // closes at the end of its statement, so the damage is on disk before best() reads.
        fs::create_directories(fs::path(EndlessRecord::file()).parent_path());
        std::ofstream(EndlessRecord::file()) << damage;
        EXPECT_EQ(EndlessRecord::best(), 0);
        EXPECT_EQ(EndlessRecord::record(90), 90);
        EXPECT_EQ(EndlessRecord::best(), 90);
        int aside = 0;
        for (const auto& e : fs::directory_iterator(fs::path(EndlessRecord::file()).parent_path()))
            if (e.path().filename().string().rfind("EndlessBest.json.damaged-", 0) == 0) {
                ++aside;
                EXPECT_EQ(slurp(e.path()), damage) << "kept as it was";
            }
        // Exactly one: the calls after the first best() set nothing more aside.
        EXPECT_EQ(aside, 1);
    }
}

// The game binary, headless: the run ends over with its distance kept, and the save files are left as
// they were.
TEST(EndlessRun, AHeadlessRunEndsBehindThePackAndKeepsItsBest) {
    // Both runs share this directory, so the second starts on the record and save the first left.
    const fs::path dir = testsupport::uniqueTempDir("endless");
    auto run = [&] {
        // Error output joins the report's stream so that a failure can show it; anything printed
        // besides the JSON makes the parse fail.
        const std::string command =
            std::string(VAULTRUN_BIN_DIR) +
            "/vaultrun --headless --endless --seed 1 --pilot none --json --data-dir '" + dir.string() +
            "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        size_t n;
        while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        // A pipe that did not open leaves -1, which is no normal exit, so the expectation below
        // fails.
        const int status = pipe ? ::pclose(pipe) : -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        // With exceptions off, bad output comes back as a discarded value, which the is_object
        // check turns into a test failure.
        return json::parse(out, nullptr, false);
    };
    const json first = run();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["mode"], "endless");
    EXPECT_EQ(first["result"], "over");
    EXPECT_GT(first["distance"].get<int>(), 100);
    EXPECT_EQ(first["best"], first["distance"]);
    const fs::path saves = dir / "Brindlemoor";
    EXPECT_EQ(json::parse(slurp(saves / "EndlessBest.json"))["best"], first["distance"]);
    // Taken between the runs, so the later comparison shows what the second run alone does to the
    // save.
    const std::string progress = slurp(saves / "PlayerData.saved");

    const json second = run();
    EXPECT_EQ(second["distance"], first["distance"]) << "the same seed runs the same";
    EXPECT_EQ(slurp(saves / "PlayerData.saved"), progress) << "a run is no level passed";
    fs::remove_all(dir);
}
