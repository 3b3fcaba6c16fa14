// The course builder: the committed level scenes are exactly what their descriptions build, the levels
// are in the build list and grow, and bad descriptions are refused with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/course/builder/CourseBuilder.h"
#include "game/course/builder/CourseSet.h"

namespace {

namespace fs = std::filesystem;
using course::CourseBuilder;
using nlohmann::json;

// The macro is fixed at compile time. The level descriptions, the build list and the course set
// are all read below this directory.
const fs::path kContent = VAULTRUN_CONTENT_DIR;

// Binary mode keeps the bytes as they are on disk, without newline translation. A file that cannot
// be opened gives an empty string and no error here; the failure shows up one step later, when
// json::parse throws on the empty text.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads and parses the file anew on each call, so a test can change its copy without touching what
// another test sees. A missing or malformed file throws, which gtest reports as a failure of the
// calling test.
json description(int level) {
    return json::parse(slurp(kContent / "courses" / ("Level_" + std::to_string(level) + ".json")));
}

// Every object of a scene, depth first.
template <class F>
void walk(const course::ojson& o, F&& f) {
    // The parent is visited before its children. The visitor is handed down by name rather than
    // forwarded, so one callable with its captured counters sees the whole tree.
    f(o);
    // A leaf has no "children" key, and operator[] on a const json object must not be asked for a
    // key that is absent, so the check comes first.
    if (o.contains("children"))
        for (const auto& c : o["children"]) walk(c, f);
}

TEST(CourseBuilder, ReproducesTheCommittedLevelScenes) {
    const course::CourseSet set(kContent);
    // The thirty levels and the online course.
    EXPECT_EQ(set.files().size(), 31u);
    // One less than the files: the online course is a file of the set but does not count as a
    // level.
    EXPECT_EQ(set.levelCount(), 30);
    // Comparing with an empty list, instead of asking whether it is empty, makes gtest print the
    // faults themselves when there are some.
    EXPECT_EQ(set.faults(), std::vector<std::string>{}) << "run vaultrun-course build-all";
}

TEST(CourseBuilder, EveryLevelKnowsTheNumberOfLevels) {
    const course::CourseSet set(kContent);
    for (const auto& file : set.files()) {
        course::CourseSet::Built built;
        std::string error;
        // A failed build ends the test here, since the text searched below would mean nothing.
        ASSERT_TRUE(set.build(file, built, error)) << error;
        // This is a search in the written text, so it also depends on the single space after the
        // colon. It runs over the whole set, the online course included.
        EXPECT_NE(built.text.find("\"maxLevel\": 30"), std::string::npos) << file;
    }
    // The expected 3 fits the names with a number after "Level_": 1, 12 and 3, the last one
    // without an extension. A missing number or a letter does not count, and the result is how
    // many there are, not the highest number, which would be 12.
    EXPECT_EQ(CourseBuilder::levelCount(
                  {"Level_1.json", "Level_12.json", "Multi.json", "Level_.json", "Level_x.json", "Level_3"}),
              3);
}

// Levels 11 to 30: longer than the ten before them, each with moving pieces, five themes or more
// among them, and the five moving piece types all in play.
TEST(CourseBuilder, TheLaterLevelsMoveAndChangeScenery) {
    std::set<std::string> themes, moving, mixes;
    // Only names from this set are put into "moving", so the equality check at the end holds
    // exactly when each of the five types occurs in at least one level.
    const std::set<std::string> movingTypes = {"sweeper", "pendulum", "movingPlatforms", "pushWalls",
                                               "spinningDiscs"};
    for (int n = 11; n <= 30; ++n) {
        const json d = description(n);
        // A description without a theme counts as "day", so leaving the key out and writing "day"
        // are the same theme here.
        themes.insert(d.value("theme", "day"));
        std::string mix;
        bool moves = false;
        for (const auto& s : d["segments"]) {
            const std::string t = s["type"].get<std::string>();
            // The mix is the sequence of types in course order, with a space to keep the names
            // apart. Run, gap and gap, run are therefore two different courses, while two levels
            // that differ only in lengths or counts would be the same one.
            mix += t + " ";
            if (movingTypes.count(t)) {
                moving.insert(t);
                moves = true;
            }
        }
        mixes.insert(mix);
        EXPECT_TRUE(moves) << "level " << n << " has no moving piece";
    }
    EXPECT_GE(themes.size(), 6u);
    EXPECT_EQ(moving, movingTypes);
    // Levels 11 to 30 are 20 descriptions, so 20 distinct sequences mean that none repeats.
    EXPECT_EQ(mixes.size(), 20u) << "two levels share one course";
}

TEST(CourseBuilder, TenLevelsInTheBuildListThatGrow) {
    const json build = json::parse(slurp(kContent / "build.json"));
    std::vector<std::string> names;
    // An entry of the build list is either the path itself or an object with a "path"; both forms
    // end up as plain paths.
    for (const auto& s : build["scenes"])
        names.push_back(s.is_string() ? s.get<std::string>() : s["path"].get<std::string>());
    // Carried from level to level, so each one is compared with its direct predecessor. Level 1
    // only has to finish beyond zero.
    double lastLength = 0;
    std::set<std::string> mixes;
    for (int n = 1; n <= 10; ++n) {
        // The build list names scenes without a file extension, unlike the description files.
        const std::string path = "scenes/Level_" + std::to_string(n);
        EXPECT_NE(std::find(names.begin(), names.end(), path), names.end()) << path;
        const json d = description(n);
        // The description says 10 although the scenes built through CourseSet hold 30, so the
        // number in a finished level comes from the set and not from this key.
        EXPECT_EQ(d["maxLevel"], 10);
        // The number of bots may be left out; both an absent key and an explicit 5 pass.
        EXPECT_EQ(d.value("bots", 5), 5);

        course::ojson scene;
        std::string error;
        ASSERT_TRUE(CourseBuilder::build(d, scene, error)) << error;
        // Stays 0 when no object is named "Finish Line". The comparison below then fails, because
        // the last length is never below 0.
        double finishZ = 0;
        for (const auto& o : scene["objects"])
            walk(o, [&](const course::ojson& x) {
                if (x.value("name", "") == "Finish Line") finishZ = x["position"][2].get<double>();
            });
        EXPECT_GT(finishZ, lastLength) << "level " << n << " is not longer than the one before";
        lastLength = finishZ;

        // A sorted set drops both order and repeats: run, gap, run becomes "gap run ". This asks
        // more than comparing sequences would, as two levels with the same types in another order
        // count as equal.
        std::set<std::string> types;
        for (const auto& s : d["segments"]) types.insert(s["type"].get<std::string>());
        std::string mix;
        for (const auto& t : types) mix += t + " ";
        mixes.insert(mix);
    }
    EXPECT_EQ(mixes.size(), 10u) << "two levels use the same mix of segments";
}

// Each moving piece is a kinematic body with its motion; where it starts in its cycle comes from the
// level's seed, so one level always moves the same and two levels differ.
TEST(CourseBuilder, MovingPiecesStartInTheirCycleByTheLevelsSeed) {
    // Level 1 gives the seed and the other settings; only its segments are replaced, by one of
    // each moving type and a plain run.
    json d = description(1);
    d["segments"] = json::parse(R"([{"type": "sweeper"}, {"type": "pendulum", "count": 2},
        {"type": "movingPlatforms", "count": 3}, {"type": "run"}, {"type": "pushWalls"},
        {"type": "spinningDiscs"}])");
    // Lists the moving pieces in the order of the walk, so comparing two lists compares names,
    // order and phases at once. The build is checked with EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    auto pieces = [](const json& description) {
        course::ojson scene;
        std::string error;
        EXPECT_TRUE(CourseBuilder::build(description, scene, error)) << error;
        std::vector<std::pair<std::string, double>> out;  // name, phase
        for (const auto& o : scene["objects"])
            walk(o, [&](const course::ojson& x) {
                if (!x.contains("components")) return;
                // Both flags are filled in as the components go by, so the check relies on the
                // RigidBody standing before the MovingObstacleSc in the component list. The other
                // way round they would still be false.
                bool kinematic = false, carries = false;
                for (const auto& c : x["components"]) {
                    if (c["type"] == "RigidBody") {
                        kinematic = c.value("isKinematic", false);
                        carries = c.value("carriesRiders", false);
                    }
                    if (c["type"] == "MovingObstacleSc") {
                        EXPECT_TRUE(kinematic) << x["name"];
                        // Only floors take racers along; a racer landing on a bar or a wall slides off.
                        EXPECT_EQ(carries, x["name"] == "Moving Platform" || x["name"] == "Spinning Disc")
                            << x["name"];
                        out.emplace_back(x["name"].get<std::string>(), c["phase"].get<double>());
                    }
                }
            });
        return out;
    };
    const auto first = pieces(d);
    // A multiset keeps repeats, which lets the pieces of one name be counted.
    std::multiset<std::string> names;
    for (const auto& [name, phase] : first) names.insert(name);
    EXPECT_EQ(names.count("Sweeper"), 1u);
    EXPECT_EQ(names.count("Pendulum"), 2u);
    EXPECT_EQ(names.count("Moving Platform"), 3u);
    // The segment gives no count, so 4 is what the builder places by default, left and right walls
    // taken together.
    EXPECT_EQ(names.count("Push Wall L") + names.count("Push Wall R"), 4u);
    // Again the default, as the segment names only its type.
    EXPECT_EQ(names.count("Spinning Disc"), 2u);
    // Phases are compared exactly, without a tolerance: building the same description twice must
    // give identical numbers.
    EXPECT_EQ(pieces(d), first);
    // Nothing but the level number changes, so the lists can differ only through what is derived
    // from it. One differing phase is enough.
    d["level"] = 2;
    EXPECT_NE(pieces(d), first);
}

TEST(CourseBuilder, TheSceneHoldsTheLevelsParts) {
    course::ojson scene;
    std::string error;
    json d = description(1);
    // Three differs from the usual five, so the count below shows that the description's number is
    // the one used.
    d["bots"] = 3;
    ASSERT_TRUE(CourseBuilder::build(d, scene, error)) << error;
    EXPECT_EQ(scene["name"], "Level_1");
    int bots = 0, players = 0;
    std::set<std::string> templates;
    for (const auto& o : scene["objects"])
        walk(o, [&](const course::ojson& x) {
            // Objects that are not made from a template yield an empty string, which also lands in
            // the set and does no harm to the lookups below.
            const std::string t = x.value("template", "");
            templates.insert(t);
            if (t == "templates/Bot") ++bots;
            // The player is recognised by its tag and the bots by their template, so the two
            // counts do not depend on each other.
            if (x.value("tag", "") == "Player") ++players;
        });
    EXPECT_EQ(bots, 3);
    EXPECT_EQ(players, 1);
    for (const char* t :
         {"templates/LevelUI", "templates/course/StartCube", "templates/course/FinishLine",
          "templates/course/FinishApproach", "templates/course/DeadPlane", "templates/course/Track"})
        EXPECT_TRUE(templates.count(t)) << t;
}

// The pace is the difficulty's finest knob: a step of 1e-4 a frame already decides a race, so the
// scene keeps it to the millionth.
TEST(CourseBuilder, EachRacersPaceKeepsItsFineDigits) {
    json d = description(1);
    // Both values need six decimals. Rounded to four, 0.001164 would become 0.0012 and 0.000905
    // would become 0.0009, and the comparison below would fail.
    d["pace"] = json{{"player", 0.001164}, {"bots", 0.000905}};
    course::ojson scene;
    std::string error;
    ASSERT_TRUE(CourseBuilder::build(d, scene, error)) << error;
    int racers = 0;
    // Only top-level objects are looked at, as the racers stand there. One without overrides gives
    // an empty array and is passed over.
    for (const auto& o : scene["objects"])
        for (const auto& override : o.value("overrides", course::ojson::array()))
            if (override.value("type", "") == "PlayerSpeedAdjust") {
                ++racers;
                const double expected = o.value("tag", "") == "Player" ? 0.001164 : 0.000905;
                EXPECT_DOUBLE_EQ(override["fields"]["speedInc"].get<double>(), expected) << o["name"];
            }
    // One player and five bots. Without this count the test would also pass if no racer had a pace
    // override at all.
    EXPECT_EQ(racers, 6);
}

// Only the bots carry the misjudgements (the local racer is steered by a finger or a pilot), and a
// description without them leaves the bots' template as it is.
TEST(CourseBuilder, MistakesGoToEveryBotAndOnlyWhenGiven) {
    // Collects the steering overrides of a built scene and checks on the way that each belongs to
    // a bot, which is how the player is shown to have none. The fields are copied because the
    // scene ends with the call.
    const auto botSteering = [](const json& d) {
        course::ojson scene;
        std::string error;
        EXPECT_TRUE(CourseBuilder::build(d, scene, error)) << error;
        std::vector<course::ojson> found;
        for (const auto& o : scene["objects"])
            for (const auto& override : o.value("overrides", course::ojson::array()))
                if (override.value("type", "") == "AIMoving") {
                    EXPECT_EQ(o.value("template", ""), "templates/Bot") << o["name"];
                    found.push_back(override["fields"]);
                }
        return found;
    };
    json d = description(1);
    // Taken out first, so the result does not depend on whether level 1 comes with mistakes of its
    // own.
    d.erase("mistakes");
    EXPECT_TRUE(botSteering(d).empty());
    // Only the rate is given. The hesitation of 0.8 expected below is filled in by the builder.
    d["mistakes"] = json{{"rate", 0.35}};
    const auto given = botSteering(d);
    ASSERT_EQ(given.size(), 5u);
    for (const auto& f : given) {
        EXPECT_DOUBLE_EQ(f["mistakeRate"].get<double>(), 0.35);
        EXPECT_DOUBLE_EQ(f["mistakeHesitation"].get<double>(), 0.8);
    }
}

TEST(CourseBuilder, RacersStartClearOfEachOtherAndOfTheCurbs) {
    constexpr double kRacerWidth = 1.2;  // the racer templates' capsule
    // A lone player, the usual five bots and a fuller grid.
    for (int bots : {0, 5, 11}) {
        json d = description(1);
        d["bots"] = bots;
        course::ojson scene;
        std::string error;
        ASSERT_TRUE(CourseBuilder::build(d, scene, error)) << error;
        std::vector<std::pair<double, double>> at;  // x, z
        for (const auto& o : scene["objects"]) {
            const std::string t = o.value("template", "");
            // The player is made from the Racer template and the others from Bot, hence one more
            // position than there are bots.
            if (t == "templates/Racer" || t == "templates/Bot")
                at.emplace_back(o["position"][0].get<double>(), o["position"][2].get<double>());
        }
        ASSERT_EQ(at.size(), static_cast<size_t>(bots + 1));
        for (size_t i = 0; i < at.size(); ++i) {
            // The racer's outer side, half a width or 0.6 from its centre, must stay 0.4 inside
            // the track's edge. The absolute value covers both sides.
            EXPECT_LE(std::abs(at[i].first) + kRacerWidth / 2, CourseBuilder::kTrackWidth / 2 - 0.4)
                << "inside the curbs";
            // Starting at i + 1 takes each pair once and never measures a racer against itself,
            // which would give 0. Two round capsules 1.2 wide do not overlap when their centres
            // are at least 1.2 apart.
            for (size_t j = i + 1; j < at.size(); ++j)
                EXPECT_GE(std::hypot(at[i].first - at[j].first, at[i].second - at[j].second), kRacerWidth)
                    << bots << " bots: racers " << i << " and " << j;
        }
    }
}

// Between two holes the racers run on one collider: the boxes of the track pieces are switched off.
TEST(CourseBuilder, OneFloorColliderRunsFromHoleToHole) {
    json d = description(1);
    d["segments"] =
        json::parse(R"([{"type": "run", "length": 30}, {"type": "vault"}, {"type": "gap", "length": 6},
                                   {"type": "run", "length": 20}])");
    course::ojson scene;
    std::string error;
    ASSERT_TRUE(CourseBuilder::build(d, scene, error)) << error;
    // The floor's position is read as its start, not its middle, and its length comes from the
    // size of its first component, which must therefore be the collider.
    std::vector<std::pair<double, double>> floors;  // start, length
    int tracks = 0;
    for (const auto& o : scene["objects"])
        walk(o, [&](const course::ojson& x) {
            if (x.value("name", "") == "Floor")
                floors.emplace_back(x["position"][2].get<double>(),
                                    x["components"][0]["size"][2].get<double>());
            if (x.value("template", "") == "templates/course/Track") {
                ++tracks;
                // Switching the box off has to be the first override of the track piece, as only
                // that one is read.
                EXPECT_EQ(x["overrides"][0]["enabled"], false);
            }
        });
    EXPECT_GE(tracks, 3);
    // Exactly two, one on each side of the single gap. The test stops here otherwise, because both
    // are indexed below.
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_DOUBLE_EQ(floors[0].first, 6);              // the start deck's end
    EXPECT_DOUBLE_EQ(floors[0].second, 30 + 10 + 16);  // run and vault, up to the hole
    // The first floor runs from 6 for 56 units to 62, and the gap is 6 long, so the second one
    // starts at 68.
    EXPECT_DOUBLE_EQ(floors[1].first, 6 + 56 + 6);     // past the hole, on to the platform
}

// Every kind of hole carries the track's rails across it, so a racer drifting wide in the air meets
// no rail's end face head on; the rails are on the layer the sensors do not see.
TEST(CourseBuilder, TheRailsRunOnOverEveryHole) {
    // Three kinds of hole, each 9 long so the same expectations fit them all. The jump pad calls
    // that length "gap", the other two "length".
    for (const char* hole : {R"({"type": "gap", "length": 9})", R"({"type": "sideWalls", "length": 9})",
                             R"({"type": "jumpPad", "gap": 9})"}) {
        json d = description(1);
        // The run goes first because the builder refuses a hole without enough track before it; 30
        // is enough.
        d["segments"] = json::array({json{{"type", "run"}, {"length", 30}}, json::parse(hole)});
        course::ojson scene;
        std::string error;
        ASSERT_TRUE(CourseBuilder::build(d, scene, error)) << hole << ": " << error;
        // Remains -1 if the scene has no gap piece, and then the comparison with the rails'
        // position fails.
        double gapZ = -1;
        std::vector<course::ojson> rails;
        for (const auto& o : scene["objects"])
            walk(o, [&](const course::ojson& x) {
                if (x.value("template", "") == "templates/course/Gap") gapZ = x["position"][2].get<double>();
                if (x.value("name", "") == "Hole Rails") rails.push_back(x);
            });
        ASSERT_EQ(rails.size(), 1u) << hole;
        // The rails begin where the gap begins, and further down their length equals the hole's 9,
        // so together they span it from edge to edge.
        EXPECT_DOUBLE_EQ(rails[0]["position"][2].get<double>(), gapZ) << hole;
        ASSERT_EQ(rails[0]["children"].size(), 2u) << hole;
        for (const auto& rail : rails[0]["children"]) {
            EXPECT_EQ(rail["layer"], 2) << hole;
            // One rail runs on each side of the centre line; the absolute value lets one check
            // serve both.
            EXPECT_DOUBLE_EQ(std::fabs(rail["position"][0].get<double>()), 3.5) << hole;
            EXPECT_DOUBLE_EQ(rail["components"][0]["size"][2].get<double>(), 9) << hole;
            EXPECT_GE(rail["components"][0]["size"][1].get<double>(), 13) << hole << ": above a pad's throw";
        }
    }
}

TEST(CourseBuilder, RefusesBadDescriptionsWithTheReason) {
    // A valid description, so a refusal below is caused by the change merged into it.
    const json good = description(2);
    struct Case {
        const char* change;  // JSON merged over the good description
        const char* reason;  // part of the error
    };
    // The changes follow JSON merge patch rules. A null removes the key, so the first row tests a
    // missing level; an array replaces the old one whole, so a row with segments defines the
    // entire course; an object such as "finish" is merged key by key and keeps its other entries.
    // Segment numbers in the reasons count from 0.
    const std::vector<Case> cases = {
        {R"({"level": null})", "\"level\""},
        {R"({"level": 0})", "\"level\""},
        {R"({"bots": 40})", "\"bots\""},
        {R"({"theme": "neon"})", "unknown theme"},
        {R"({"segments": []})", "\"segments\""},
        {R"({"segments": [{"type": "teleport"}]})", "segment 0: unknown segment type"},
        {R"({"segments": [{"length": 3}]})", "segment 0: a segment needs a \"type\""},
        {R"({"segments": [{"type": "run", "length": "far"}]})", "segment 0: \"length\""},
        {R"({"segments": [{"type": "vault", "layout": "zigzag"}]})", "\"layout\""},
        {R"({"segments": [{"type": "gap"}, {"type": "gap"}]})", "segment 1: a hole needs 30"},
        {R"({"segments": [{"type": "enemy", "side": "middle"}]})", "segment 0: \"side\""},
        {R"({"segments": [{"type": "enemy", "strong": 1}]})", "segment 0: \"strong\""},
        {R"({"segments": [{"type": "run"}, {"type": "sideWalls"}, {"type": "run", "length": 20}, {"type": "enemy"}]})",
         "segment 3: an enemy stands at least 40 units of track past a hole or a climb"},
        {R"({"segments": [{"type": "climb"}, {"type": "enemy"}]})", "segment 1: an enemy stands at least 40"},
        {R"({"finish": {"enemies": -1}})", "finish: \"enemies\""},
        {R"({"finish": {"boss": "yes"}})", "finish: \"boss\""},
        {R"({"pace": 3})", "\"pace\" must be an object"},
        {R"({"pace": {"bots": 0.5}})", "pace: \"bots\" must be a number from 0 to 0.01"},
        {R"({"mistakes": 0.2})", "\"mistakes\" must be an object"},
        {R"({"mistakes": {"rate": 1.5}})", "mistakes: \"rate\""},
        {R"({"mistakes": {"hesitation": 0}})", "mistakes: \"hesitation\""},
        {R"({"segments": [{"type": "booster", "zone": 1}]})", "segment 0: \"zone\""},
        {R"({"segments": [{"type": "run"}, {"type": "jumpPad", "x": 2.5, "width": 4}]})",
         "segment 1: the pad reaches past the track's edge"},
        {R"({"segments": [{"type": "enemy", "reach": 20}]})", "segment 0: \"reach\""},
        {R"({"segments": [{"type": "sweeper", "period": 0}]})", "segment 0: \"period\""},
        {R"({"segments": [{"type": "pendulum", "swing": 90}]})", "segment 0: \"swing\""},
        {R"({"segments": [{"type": "gap"}, {"type": "movingPlatforms"}]})", "segment 1: a hole needs 30"},
        {R"({"segments": [{"type": "run"}, {"type": "spinningDiscs", "count": 9}]})", "segment 1: \"count\""},
        {R"({"segments": [{"type": "pushWalls", "reach": 4}]})", "segment 0: \"reach\""},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one change does not carry over into the next.
        json d = good;
        d.merge_patch(json::parse(c.change));
        course::ojson scene;
        std::string error;
        EXPECT_FALSE(CourseBuilder::build(d, scene, error)) << c.change;
        // Only a part of the message has to match, so the wording around it may change. The actual
        // error is printed when it does not.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.change << " gave: " << error;
    }
    std::string error;
    course::ojson scene;
    // A description that is not an object at all is refused as well; no particular reason is asked
    // for.
    EXPECT_FALSE(CourseBuilder::build(json::array(), scene, error));
}

}  // namespace
