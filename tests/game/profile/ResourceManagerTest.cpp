// The run-long settings and inventory holder: what it loads, what it writes, and that it outlives scenes.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/persistence/Constant.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/profile/ResourceManager.h"

using namespace persistence_test;
namespace fs = std::filesystem;

namespace {

// The data folder is declared before the runtime, so it exists when the runtime is built and is
// removed after the runtime is gone.
class ResourceManagerTest : public testing::Test {
protected:
    ResourceManagerTest() {
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~ResourceManagerTest() override { engine::Log::setEcho(true); }

    // Runs one frame after adding the component, so that it has loaded its data before the test
    // looks. Files a test wants loaded must be written before this call.
    ResourceManager* started() {
        auto* manager = runtime.createObject("ResourceManager")->addComponent<ResourceManager>();
        runtime.frame(1.0f / 60);
        return manager;
    }

    TempDataDir dir;
    engine::Runtime runtime;
};

// Counts entries whose whole text matches, where Log::contains could not tell one occurrence from
// two.
int countLogged(const std::string& text) {
    int n = 0;
    for (const engine::LogEntry& e : engine::Log::entries()) n += e.text == text;
    return n;
}

}  // namespace

TEST_F(ResourceManagerTest, FreshInstallUsesDefaultsAndWritesNothing) {
    ResourceManager* manager = started();
    EXPECT_EQ(ResourceManager::Instance(), manager);
    EXPECT_TRUE(manager->SettingData().isBgm);
    EXPECT_TRUE(manager->SettingData().isSfx);
    EXPECT_EQ(manager->PlayerData().currentSkin, "Jones");
    EXPECT_EQ(manager->PlayerData().currentWeapon, "Hand");
    EXPECT_EQ(manager->currentLevel, 1);
    // One message for the settings and one for the inventory, each looked up on its own.
    EXPECT_EQ(countLogged("Save file not found"), 2);
    EXPECT_FALSE(fs::exists(dir.path() / "Brindlemoorseting.dat"));
    EXPECT_FALSE(fs::exists(dir.path() / "Brindlemoorplayer.dat"));
}

// The inventory file holds a readable record of the wrong type. It must yield a default inventory
// without spoiling the settings, which come from their own file.
TEST_F(ResourceManagerTest, SavedFilesAreLoadedAndForeignOnesGiveDefaults) {
    writeBytes(dir.path() / "Brindlemoorseting.dat", fixture("setting_music_off.bin"));
    writeBytes(dir.path() / "Brindlemoorplayer.dat",
               fixture("data_default.bin"));  // a profile, not an inventory
    ResourceManager* manager = started();
    EXPECT_FALSE(manager->SettingData().isBgm);
    EXPECT_TRUE(manager->SettingData().isSfx);
    EXPECT_EQ(manager->PlayerData(), GameData::PlayerData{});
}

TEST_F(ResourceManagerTest, SavePlayerDataWritesTheInventoryFile) {
    ResourceManager* manager = started();
    // PlayerData() returns a reference, so these lines edit the manager's own inventory, and
    // SavePlayerData() writes that.
    manager->PlayerData().currentSkin = "Ninja";
    manager->PlayerData().currentWeapon = "Katana";
    manager->SavePlayerData();
    EXPECT_TRUE(engine::Log::contains("Save data GameData+PlayerData"));
    const GameData::PlayerData expected{0, "Ninja", "Katana"};
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorplayer.dat"), SaveEncoder::encode(expected, gameLibrary()));

    // SaveData takes the record and the file name from the caller, so the file gets these values
    // and not the settings the manager holds.
    manager->SaveData(GameData::SettingData{false, true, 0, 0}, Constant::SETTING_DATA_FILE);
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorseting.dat"), fixture("setting_music_off.bin"));
}

TEST_F(ResourceManagerTest, OneInstanceSurvivesSceneLoadsWithItsState) {
    // As the home scene has it: isDestroyOnLoad already off when the component is created.
    engine::SceneObject* home = runtime.createObject("Home");
    // Kept inactive while the component is added, so that the flag below is set before activation
    // brings the manager to life.
    home->setActive(false);
    auto* manager = home->addComponent<ResourceManager>();
    manager->isDestroyOnLoad = false;
    home->setActive(true);
    runtime.frame(1.0f / 60);
    ASSERT_EQ(ResourceManager::Instance(), manager);
    // Both values differ from what a fresh manager starts with, level 1 and sound on, so a
    // replaced or reloaded manager would show.
    manager->currentLevel = 4;
    manager->SettingData().isSfx = false;

    const fs::path scene = dir.path() / "Next.json";
    // The scene brings a second manager with the same flag, so two of them compete for the single
    // instance. The temporary stream closes with the statement, before the scene is loaded.
    std::ofstream(scene) << R"({"name": "Next", "objects": [
        {"id": 1, "name": "Copy", "components": [{"type": "ResourceManager", "id": 2, "isDestroyOnLoad": false}]}]})";
    ASSERT_TRUE(runtime.loadSceneFile(scene.string()));
    runtime.frame(1.0f / 60);
    runtime.frame(1.0f / 60);
    EXPECT_EQ(ResourceManager::Instance(), manager);
    EXPECT_EQ(manager->currentLevel, 4);
    EXPECT_FALSE(manager->SettingData().isSfx);  // not loaded again
    // The newcomer's whole object has to go, not just its component.
    EXPECT_EQ(runtime.find("Copy"), nullptr);
}

// "Hand" is supplied by weaponName() at the time of asking, and the stored field stays null.
// Filling in the name on load would change the file at the next save, which the byte comparison
// would catch.
TEST_F(ResourceManagerTest, ANullWeaponMeansBareHandsAndIsSavedBackAsNull) {
    writeBytes(dir.path() / "Brindlemoorplayer.dat", fixture("player_null_weapon.bin"));
    ResourceManager* manager = started();
    EXPECT_EQ(manager->PlayerData().currentWeapon, std::nullopt);
    EXPECT_EQ(manager->PlayerData().weaponName(), "Hand");
    manager->SavePlayerData();
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorplayer.dat"), fixture("player_null_weapon.bin"));
}
