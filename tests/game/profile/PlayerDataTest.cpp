// The profile component: what racers load and wear, and the level rules that change the save file.
#include <gtest/gtest.h>

#include <set>

#include "RacerFixture.h"
#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveSystem.h"

using namespace persistence_test;

namespace {

// Default construction gives each test its own data folder and runtime, with the shipped content
// and seed 12345. Profile files have to be in place before racer() runs, because adding PlayerData
// there loads the profile at once.
class PlayerDataTest : public testing::Test, public RacerFixture {};

// Reads the profile back from disk instead of from the component, so the tests see what was really
// written. A file that can't be read or decoded is a non-fatal failure and yields a default Data,
// so the calling test runs on and its own comparisons may fail as well.
Data savedProfile() {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;
    bytes = SaveFile::read(SaveSystem::playerSaveFile(), 1 << 20, error);
    EXPECT_TRUE(bytes.has_value()) << error;
    // value_or keeps a failed read from throwing on an empty optional; the decoder then gets zero
    // bytes, and the check below reports that too.
    NrbfResult<SavedRecord> r = SaveDecoder::decode(bytes.value_or(std::vector<std::uint8_t>{}));
    EXPECT_TRUE(r.ok());
    return r.ok() ? std::get<Data>(r.value()) : Data();
}

// Comparing the returned list checks the number and order of the entries along with their times.
// An entry stored with a null time is expected to show up here as "0", so a test about nulls has
// to compare the Data itself.
std::vector<std::string> bestTimes(const Data& d) {
    std::vector<std::string> t;
    for (const LevelItemData& i : d.levelsUnlocked) t.push_back(i.GetBestTime());
    return t;
}

}  // namespace

TEST_F(PlayerDataTest, FirstRacerOfAFreshInstallWritesAndWearsTheDefaultProfile) {
    Racer local = racer("Player");
    EXPECT_TRUE(engine::Log::contains("doesn't exist PlayerData"));
    // Comparing raw bytes pins the encoding of the default profile as well as its values.
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), fixture("data_default.bin"));
    EXPECT_EQ(local.data->username, "username");
    // Slots follow the order the fixture gives the model: 0 is the skin, 1 the shorts, 2 the
    // shirt.
    EXPECT_EQ(local.slot(0), "PlayerMainMaterial");
    EXPECT_EQ(local.slot(1), "TottalyTransparent");
    EXPECT_EQ(local.slot(2), "TottalyTransparent");
}

TEST_F(PlayerDataTest, LocalRacerWearsTheSavedOutfit) {
    std::filesystem::create_directories(SaveSystem::saveFolder());
    writeBytes(SaveSystem::playerSaveFile(), fixture("data_level3.bin"));
    Racer local = racer("Player");
    EXPECT_EQ(local.data->username, "Runner");
    EXPECT_EQ(local.data->data.levelsUnlocked.size(), 3);
    EXPECT_EQ(local.slot(0), "PlayerMainMaterial");
    EXPECT_EQ(local.slot(1), "ShortsBlue");
    EXPECT_EQ(local.slot(2), "ShirtRed");
    // The component must hold the material it resolved, not just hand it to the renderer.
    EXPECT_EQ(local.data->shirtMaterial->name(), "ShirtRed");
}

// Shirt and shorts are resolved independently: the unknown shirt leaves slot 2 with the model's
// own material, not the transparent one, while the valid shorts from the same profile are still
// put on.
TEST_F(PlayerDataTest, AStoredMaterialNameThatIsNotInTheFolderLeavesThatPartAsTheModelHasIt) {
    Data d;
    d.shirtMaterial = "NoSuchShirt";
    d.shortMaterial = "ShortsBlack";
    SaveSystem::SavePlayerData(d);
    Racer local = racer("Player");
    EXPECT_EQ(local.slot(0), "PlayerMainMaterial");
    EXPECT_EQ(local.slot(1), "ShortsBlack");
    EXPECT_EQ(local.slot(2), "ModelShirt");
}

TEST_F(PlayerDataTest, BotsTakeANameFromTheTableAndRandomClothesButKeepTheirSkin) {
    // A bare component, attached to no object, serves just to read the name table.
    PlayerData table;
    ASSERT_EQ(table.botsNames.size(), 83u);
    EXPECT_EQ(table.botsNames[0], "Ankel");
    // Entries 16 and 18 are the same name. The table holds duplicates, so an index identifies an
    // entry but a name does not.
    EXPECT_EQ(table.botsNames[16], "Anthony");
    EXPECT_EQ(table.botsNames[18], "Anthony");
    EXPECT_EQ(table.botsNames[53], "patrick");
    EXPECT_EQ(table.botsNames[82], "albert");

    // The set folds the duplicates together, so it is smaller than the table and serves for
    // membership checks alone.
    const std::set<std::string> names(table.botsNames.begin(), table.botsNames.end());
    std::set<std::string> outfit;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VAULTRUN_CONTENT_DIR) + "/PlMaterials"))
        outfit.insert(entry.path().stem().string());
    // Adding or removing a material in the folder changes this count and stops the test before any
    // bot is drawn.
    ASSERT_EQ(outfit.size(), 10u);
    std::set<std::string> shirtsSeen, namesSeen;
    for (int i = 0; i < 60; ++i) {
        Racer bot = racer("Bot");
        EXPECT_TRUE(names.count(bot.data->username)) << bot.data->username;
        // Slot 0 keeps the model's own skin, whereas a local racer gets the skin from its profile.
        EXPECT_EQ(bot.slot(0), "ModelSkin");
        EXPECT_TRUE(outfit.count(bot.slot(1))) << bot.slot(1);
        EXPECT_TRUE(outfit.count(bot.slot(2))) << bot.slot(2);
        // Garments only: never the skin tone, never the see-through "no garment".
        for (int slot : {1, 2}) {
            EXPECT_NE(bot.slot(slot), "PlayerMainMaterial");
            EXPECT_NE(bot.slot(slot), "TottalyTransparent");
        }
        shirtsSeen.insert(bot.slot(2));
        namesSeen.insert(bot.data->username);
    }
    // The clothes and names are random, so these bounds are loose: they show that the draws vary,
    // not how evenly they are spread.
    EXPECT_GT(shirtsSeen.size(), 3u);
    EXPECT_GT(namesSeen.size(), 20u);
}

// Racer holds plain pointers, so a bot's objects stay in the runtime when the loop variable goes
// away. Each new bot therefore has to avoid the names of all bots before it, and a name listed
// twice may still be handed out just once.
TEST_F(PlayerDataTest, RacersOfOneRaceNeverShareAName) {
    // More bots than half the table (which itself lists some names twice): draws meet often.
    std::set<std::string> seen;
    for (int i = 0; i < 45; ++i) {
        Racer bot = racer("Bot");
        // insert().second is false when the name is already in the set, which makes a repeat fail
        // on the very bot that caused it.
        EXPECT_TRUE(seen.insert(bot.data->username).second) << bot.data->username << " twice";
    }
}

// The steps run in sequence on one profile, so each expected row builds on the row before. A call
// that is ignored must leave both the level and the number of entries as they were.
TEST_F(PlayerDataTest, UpdateLevelDataUnlocksOneEntryPerCallOnlyForAHigherLevel) {
    Racer local = racer("Player");
    struct Step {
        const char* newLastLevel;
        const char* lastLevel;
        int entries;
    };
    // From one entry, "2" gives two. "5" skips levels yet adds a single entry, leaving lastLevel
    // "5" with three entries. "4" is then ignored although it exceeds the entry count, because the
    // comparison is with lastLevel; "x" is no number and changes nothing.
    const Step steps[] = {{"2", "2", 2}, {"2", "2", 2}, {"0", "2", 2},
                          {"5", "5", 3}, {"x", "5", 3}, {"4", "5", 3}};
    for (const Step& s : steps) {
        local.data->UpdateLevelData(s.newLastLevel);
        const Data saved = savedProfile();
        EXPECT_EQ(saved.lastLevel, s.lastLevel) << s.newLastLevel;
        EXPECT_EQ(saved.levelsUnlocked.size(), s.entries) << s.newLastLevel;
        // Memory and disk must agree after each call, the ignored ones included.
        EXPECT_EQ(saved, local.data->data);
    }
    EXPECT_EQ(bestTimes(savedProfile()), (std::vector<std::string>{"0", "0", "0"}));
}

// Levels count from 1 and times are stored as text with two decimals. The steps share one profile,
// so a time that is not better must leave the result of the earlier steps standing.
TEST_F(PlayerDataTest, UpdateLevelItemDataTimeKeepsTheBestTime) {
    Racer local = racer("Player");
    // Adds the second entry, so levels 1 and 2 have a place for a time and level 3 does not.
    local.data->UpdateLevelData("2");
    struct Step {
        int lvl;
        float time;
        std::vector<std::string> expected;
    };
    // "0" means no time yet, so 12.5 replaces it although 0 is the smaller number. After that 20.0
    // is slower and dropped, 10.0 is faster and kept, and 33.333 is stored as "33.33". Levels 3
    // and 0 lie outside the two entries and change nothing.
    const Step steps[] = {
        {1, 12.5f, {"12.50", "0"}},       {1, 20.0f, {"12.50", "0"}},    {1, 10.0f, {"10.00", "0"}},
        {2, 33.333f, {"10.00", "33.33"}}, {3, 1.0f, {"10.00", "33.33"}}, {0, 1.0f, {"10.00", "33.33"}},
    };
    for (const Step& s : steps) {
        local.data->UpdateLevelItemDataTime(s.lvl, s.time);
        EXPECT_EQ(bestTimes(savedProfile()), s.expected) << s.lvl << " " << s.time;
    }
}

// The defaults are applied when a value is used, not put into the stored record. Otherwise the
// next save for an unrelated reason would turn the player's nulls into real text.
TEST_F(PlayerDataTest, NullTextFieldsAreWornAsTheirDefaultsAndStayNullUntilChanged) {
    std::filesystem::create_directories(SaveSystem::saveFolder());
    writeBytes(SaveSystem::playerSaveFile(), fixture("data_null_text.bin"));
    Racer local = racer("Player");
    EXPECT_EQ(local.data->username, "username");
    EXPECT_EQ(local.slot(0), "PlayerMainMaterial");
    EXPECT_EQ(local.slot(1), "TottalyTransparent");  // the null shorts
    EXPECT_EQ(local.slot(2), "TottalyTransparent");
    for (const engine::LogEntry& e : engine::Log::entries())
        EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;

    // Unlocking a level writes the nulls back as nulls.
    local.data->UpdateLevelData("5");
    Data saved = savedProfile();
    // The racer shows "username", yet the file must still hold null, so the displayed default has
    // not leaked into the save.
    EXPECT_EQ(saved.username, std::nullopt);
    EXPECT_EQ(saved.shortMaterial, std::nullopt);
    EXPECT_EQ(saved.lastLevel, "5");
    EXPECT_EQ(saved.levelsUnlocked.size(), 5);

    // A pick of the player's own replaces the null.
    local.data->SetShortMaterial(runtime.assets().load<engine::Material>("PlMaterials/ShortsBlack"));
    saved = savedProfile();
    // No separate save call comes between the pick and this read: SetShortMaterial writes the file
    // itself.
    EXPECT_EQ(saved.shortMaterial, "ShortsBlack");
    EXPECT_EQ(saved.username, std::nullopt);
}

TEST_F(PlayerDataTest, ANullLevelOrBestTimeCountsAsTheLevelTheListReachesAndNoBestTime) {
    // The last level is null but three entries follow, so the profile counts as having reached
    // level 3.
    Data d("Ann", "PlayerMainMaterial", "ShirtRed", "ShortsBlue", std::nullopt, {});
    for (int i = 0; i < 3; ++i) d.levelsUnlocked.add(LevelItemData(std::nullopt));
    SaveSystem::SavePlayerData(d);
    Racer local = racer("Player");
    local.data->UpdateLevelData("3");
    EXPECT_EQ(savedProfile(), d);  // level 3 is unlocked already
    local.data->UpdateLevelItemDataTime(2, 20.5f);
    // A null time gives way to the first real one, as "0" does.
    EXPECT_EQ(bestTimes(savedProfile()), (std::vector<std::string>{"0", "20.50", "0"}));
    local.data->UpdateLevelData("4");
    EXPECT_EQ(savedProfile().lastLevel, "4");
    EXPECT_EQ(savedProfile().levelsUnlocked.size(), 4);
}

// Text is taken as a number as a whole or not at all. Spaces are not trimmed, "1e5" is not cut
// down to 1, the twenty-digit value does not fit, and a digit from another script does not count.
// In each case the three entries decide, giving level 3.
TEST_F(PlayerDataTest, ALastLevelThatIsNoNumberCountsAsTheLevelTheEntriesReachAndIsWrittenAsANumber) {
    for (const char* odd : {"abc", "", " 3", "3 ", "1e5", "-2", "+3", "0x3", "99999999999999999999", "٣"}) {
        SCOPED_TRACE(odd);
        // A new data folder for each text, so that no case reads the profile saved by the one
        // before.
        TempDataDir fresh;
        // Without this, the warning of an earlier text would satisfy the check for the current
        // one.
        engine::Log::clear();
        Data d("Ann", "PlayerMainMaterial", "ShirtRed", "ShortsBlue", odd, {});
        for (int i = 0; i < 3; ++i) d.levelsUnlocked.add(LevelItemData("0"));
        SaveSystem::SavePlayerData(d);
        Racer local = racer("Player");
        EXPECT_EQ(local.data->data.unlockedLevel(), 3);
        bool warned = false;
        for (const engine::LogEntry& e : engine::Log::entries())
            warned |= e.level == engine::LogLevel::Warning &&
                      e.text.find("is no level number") != std::string::npos;
        EXPECT_TRUE(warned);

        // A victory on a level already unlocked writes the number the text was read as.
        local.data->UpdateLevelData("2");
        EXPECT_EQ(savedProfile().lastLevel, "3");
        EXPECT_EQ(savedProfile().levelsUnlocked.size(), 3);
        local.data->UpdateLevelData("4");
        EXPECT_EQ(savedProfile().lastLevel, "4");
        EXPECT_EQ(savedProfile().levelsUnlocked.size(), 4);
    }
    // With no entries either, level 1.
    EXPECT_EQ(Data("a", "b", "c", "d", "x", {}).unlockedLevel(), 1);
}
