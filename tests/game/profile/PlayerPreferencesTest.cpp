// The controls file: the defaults, a round trip, and every way it can be missing or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/profile/PlayerPreferences.h"
#include "support/TempDataDir.h"

namespace fs = std::filesystem;
using engine::Key;
using engine::PadButton;

namespace {

// Binary mode keeps line ends and odd bytes as they are, which the byte-for-byte comparisons need.
// A missing file gives the same empty string as an empty one.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// rfind with position 0 tests for a prefix. Folders match as well as files, which the test with a
// folder in the file's place relies on.
std::vector<fs::path> damagedCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("controls.json.damaged-", 0) == 0) out.push_back(e.path());
    return out;
}

// The loaded preferences are static and would outlive a test, so forget() runs on both sides:
// before, to make the first current() look at this test's folder, and after, to leave nothing for
// the next test.
class PlayerPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPreferences::forget(); }
    void TearDown() override { PlayerPreferences::forget(); }
    fs::path file() const { return data.path() / "controls.json"; }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller goes on.
    void write(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
    testsupport::TempDataDir data;
};

TEST_F(PlayerPreferencesTest, WithoutAFileTheDefaultsHoldAndNothingIsWritten) {
    const PlayerPreferences& p = PlayerPreferences::current();
    EXPECT_EQ(p, PlayerPreferences());
    // Written out literally, because the comparison with a default object would hold whatever the
    // defaults were.
    EXPECT_EQ(p.binding(GameAction::SteerLeft), (ActionBinding{{Key::A, Key::Left}, PadButton::DpadLeft}));
    EXPECT_EQ(p.binding(GameAction::SwipeUp), (ActionBinding{{Key::W, Key::Up}, PadButton::Y}));
    EXPECT_EQ(p.binding(GameAction::Pause), (ActionBinding{{Key::Escape, Key::Back}, PadButton::Start}));
    EXPECT_FALSE(p.reducedMotion || p.colourBlindPalette || p.largeText);
    EXPECT_EQ(PlayerPreferences::currentNotice(), "");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PlayerPreferencesTest, WhatIsAppliedIsWrittenAndReadBack) {
    PlayerPreferences p;
    // Key::None fills the unused second place and is left out of the file, where the list holds
    // just "J".
    p.binding(GameAction::SteerLeft) = ActionBinding{{Key::J, Key::None}, PadButton::LeftShoulder};
    // PadButton::Count stands for no button here and is written as null.
    p.binding(GameAction::SwipeDown).button = PadButton::Count;
    p.reducedMotion = p.largeText = true;
    std::string error;
    ASSERT_TRUE(PlayerPreferences::apply(p, error)) << error;
    EXPECT_EQ(PlayerPreferences::current(), p);

    PlayerPreferences::forget();
    // The equality above could come from memory; after forget() the values have to come from the
    // file.
    EXPECT_EQ(PlayerPreferences::current(), p);
    const auto doc = nlohmann::json::parse(slurp(file()));
    EXPECT_EQ(doc["controls"]["steerLeft"],
              nlohmann::json::parse(R"({"keys": ["J"], "button": "LeftShoulder"})"));
    EXPECT_TRUE(doc["controls"]["swipeDown"]["button"].is_null());
}

TEST_F(PlayerPreferencesTest, ADamagedFileGivesTheDefaultsAndIsKeptAside) {
    // Covers an empty file, cut-off JSON, valid JSON that is not an object, binary data and a
    // large run of braces. The explicit length keeps the bytes after the embedded zero, where a
    // plain literal would stop.
    const std::string cases[] = {
        "",
        "{\"controls\": {\"steerLeft\": ",
        "[1, 2, 3]",
        "\"just text\"",
        std::string("\xff\xfe\x00\x01garbage", 12),
        std::string(100 * 1024, '{'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // Copies from earlier cases go first, so the count of one below belongs to the current
        // text.
        for (const auto& old : damagedCopies(data.path())) fs::remove(old);
        write(text);
        PlayerPreferences::forget();
        EXPECT_EQ(PlayerPreferences::current(), PlayerPreferences());
        EXPECT_NE(PlayerPreferences::currentNotice().find("controls.json"), std::string::npos);
        const auto copies = damagedCopies(data.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(slurp(copies[0]), text) << "the player's file is kept byte for byte";
    }
}

// Fallback works per entry: pause has a valid key, but its bad button sends the whole binding back
// to the default, while steerLeft is kept.
TEST_F(PlayerPreferencesTest, AWrongEntryFallsBackAloneAndTheRestHolds) {
    write(R"({"controls": {"steerLeft": {"keys": ["J", "K"], "button": "LeftShoulder"},
                           "steerRight": {"keys": ["Nope"]},
                           "swipeUp": {"keys": "W"},
                           "pause": {"keys": ["P"], "button": 7},
                           "dance": {"keys": ["X"]}},
             "reducedMotion": true, "largeText": "yes"})");
    const PlayerPreferences& p = PlayerPreferences::current();
    const PlayerPreferences defaults;
    EXPECT_EQ(p.binding(GameAction::SteerLeft), (ActionBinding{{Key::J, Key::K}, PadButton::LeftShoulder}));
    EXPECT_EQ(p.binding(GameAction::SteerRight), defaults.binding(GameAction::SteerRight));
    EXPECT_EQ(p.binding(GameAction::SwipeUp), defaults.binding(GameAction::SwipeUp));
    EXPECT_EQ(p.binding(GameAction::Pause), defaults.binding(GameAction::Pause));
    EXPECT_TRUE(p.reducedMotion);
    EXPECT_FALSE(p.largeText);
    // Five entries are wrong: steerRight, swipeUp, pause, dance and largeText. The notice
    // describes one and counts the other four.
    EXPECT_NE(PlayerPreferences::currentNotice().find("(and 4 more)"), std::string::npos)
        << PlayerPreferences::currentNotice();
    // The original is kept; the file now holds what was read.
    EXPECT_EQ(damagedCopies(data.path()).size(), 1u);
    PlayerPreferences::forget();
    EXPECT_EQ(PlayerPreferences::current(), p);
    // An empty notice on the second read shows that the rewritten file has no wrong entries left.
    EXPECT_EQ(PlayerPreferences::currentNotice(), "");
}

// Moving the folder aside frees the name controls.json, and without that the apply() further down
// could not write its file.
TEST_F(PlayerPreferencesTest, AFolderWhereTheFileShouldBeIsMovedAsideWhole) {
    fs::create_directories(file() / "inside");
    EXPECT_EQ(PlayerPreferences::current(), PlayerPreferences());
    EXPECT_FALSE(PlayerPreferences::currentNotice().empty());
    const auto copies = damagedCopies(data.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(fs::is_directory(copies[0] / "inside"));
    PlayerPreferences p;
    p.largeText = true;
    std::string error;
    EXPECT_TRUE(PlayerPreferences::apply(p, error)) << error;
    PlayerPreferences::forget();
    EXPECT_TRUE(PlayerPreferences::current().largeText);
}

}  // namespace
