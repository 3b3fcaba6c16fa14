// Stars and best times per level, in their own file beside the save files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "game/raceflow/LevelStars.h"
#include "tests/game/raceflow/RaceFlowFixture.h"

namespace {

namespace fs = std::filesystem;

// The expected counts fit one star for the victory, one for first place and one for a time no
// longer than par, with none at all for a defeat.
TEST(LevelStars, StarsComeFromTheResultThePlaceAndThePar) {
    struct Case {
        bool victory;
        int place;
        double time;
        int stars;
    };
    // A length of 300 gives 300 / 15 + 3 = 23. In the cases below, first place at exactly 23 still
    // earns 3 stars, while 23.01 earns 2; second place at 18 earns 2, for the win and the time.
    const double par = LevelStars::parTime(300);
    EXPECT_DOUBLE_EQ(par, 300.0 / 15 + 3);
    const Case cases[] = {
        {false, 1, par - 5, 0},  // a defeat wins nothing
        {true, 1, par - 5, 3},  {true, 1, par, 3},     {true, 1, par + 0.01, 2},
        {true, 2, par - 5, 2},  {true, 3, par + 5, 1}, {true, 0, par + 5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelStars::forRace(c.victory, c.place, c.time, par), c.stars)
            << c.victory << " place " << c.place << " time " << c.time;
}

// Stars and time are kept as separate bests: level 2 ends with the 2 stars of its first run and
// the 29.25 of its second. A level without a record reads as 0 stars and time 0.
TEST(LevelStars, EachLevelKeepsItsBestStarsAndTime) {
    raceflow_test::TempData data;
    EXPECT_EQ(LevelStars::best(2).stars, 0);
    EXPECT_EQ(LevelStars::best(2).bestTime, 0);
    ASSERT_TRUE(LevelStars::record(2, 2, 31.5));
    ASSERT_TRUE(LevelStars::record(2, 1, 29.25));  // fewer stars, better time
    ASSERT_TRUE(LevelStars::record(5, 3, 40));
    EXPECT_EQ(LevelStars::best(2).stars, 2);
    EXPECT_DOUBLE_EQ(LevelStars::best(2).bestTime, 29.25);
    EXPECT_EQ(LevelStars::best(5).stars, 3);
    EXPECT_TRUE(fs::exists(LevelStars::file()));
    EXPECT_FALSE(fs::exists(raceflow_test::playerSaveFile(data)));  // the save file is not touched
}

TEST(LevelStars, AFileThatCannotBeReadCountsAsNothingAndIsKeptAside) {
    // The texts fail at different depths: no JSON at all, JSON that is not an object, and an
    // object whose entry is not a record and whose other key is not a number.
    for (const char* text : {"not json", "[1, 2]", "{\"1\": \"three\", \"x\": {\"stars\": 3}}"}) {
        SCOPED_TRACE(text);
        raceflow_test::TempData data;
        engine::Log::setEcho(false);
        fs::create_directories(fs::path(LevelStars::file()).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // best() reads the file.
        std::ofstream(LevelStars::file()) << text;
        EXPECT_EQ(LevelStars::best(1).stars, 0);
        ASSERT_TRUE(LevelStars::record(1, 2, 20));
        EXPECT_EQ(LevelStars::best(1).stars, 2);
        engine::Log::setEcho(true);
    }
    raceflow_test::TempData data;
    fs::create_directories(fs::path(LevelStars::file()).parent_path());
    std::ofstream(LevelStars::file()) << "not json";
    LevelStars::record(1, 1, 10);
    std::ifstream aside(LevelStars::file() + ".damaged");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not json");
}

}  // namespace
