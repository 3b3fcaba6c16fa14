// The level map of the level menu: one entry per level, marked passed, current or locked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFlowFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveSystem.h"
#include "game/raceflow/LevelUnitIdentify.h"

using namespace raceflow_test;
using Status = LevelUnitIdentify::STATUS;

namespace {

const std::string kGrid = screen("StartScreen/MenuHolder/Menu/Card/Pages/LevelsPage/Grid");

// Saves the profile and sets the current level before load(), so the level scene starts from both.
// It then opens the levels page by its button and collects the entries in child order, so
// entries[i] belongs to level i + 1.
struct Map : Game {
    Map(const std::string& lastLevel, int currentLevel) {
        Data profile;
        profile.lastLevel = lastLevel;
        SaveSystem::SavePlayerData(profile);
        bootLeftovers()->currentLevel = currentLevel;
        load("Level_2");
        click(screen("StartScreen/LevelsButton"));
        host.runSeconds(0.5);
        // getComponent() results go in unchecked, so every child of the grid has to carry a
        // LevelUnitIdentify; the tests dereference the entries directly.
        for (engine::Transform* t : find(kGrid)->transform().children())
            entries.push_back(t->sceneObject().getComponent<LevelUnitIdentify>());
    }
    std::vector<Status> statuses() const {
        std::vector<Status> out;
        for (auto* e : entries) out.push_back(e->LEVEL_STATUS());
        return out;
    }
    std::vector<LevelUnitIdentify*> entries;
};

}  // namespace

// The expected marks fit one rule: the current level is CURRENT, even beyond lastLevel; otherwise
// a level below lastLevel is PASS and the rest are LOCK. With lastLevel 3 and current 1, level 2
// is passed, but level 3 is locked because 3 is not below 3.
TEST(LevelMap, EntriesAreMarkedFromTheCurrentAndTheLastUnlockedLevel) {
    struct Case {
        std::string lastLevel;
        int current;
        std::vector<Status> statuses;
    };
    const Case cases[] = {
        {"3", 3, {Status::PASS, Status::PASS, Status::CURRENT}},
        {"3", 1, {Status::CURRENT, Status::PASS, Status::LOCK}},
        {"1", 1, {Status::CURRENT, Status::LOCK, Status::LOCK}},
        {"2", 3, {Status::PASS, Status::LOCK, Status::CURRENT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lastLevel " + c.lastLevel + ", current " + std::to_string(c.current));
        Map map(c.lastLevel, c.current);
        ASSERT_EQ(map.entries.size(), 3u);
        EXPECT_EQ(map.statuses(), c.statuses);
        for (size_t i = 0; i < map.entries.size(); ++i) {
            LevelUnitIdentify* e = map.entries[i];
            EXPECT_EQ(e->id, int(i) + 1);
            EXPECT_EQ(e->txt_Number->sceneObject().activeSelf(), e->status != Status::LOCK);
            // The status value itself is the index into statusSprites, so the order of the sprites
            // has to match the order of the STATUS enum.
            EXPECT_EQ(e->statusImg->sprite(), e->statusSprites[size_t(e->status)]);
        }
    }
}

TEST(LevelMap, ALockedEntryIgnoresClicksAndAnOpenOneLoadsItsLevelOnce) {
    Map map("3", 1);
    LevelUnitIdentify* locked = map.entries[2];
    // Calling the handler directly goes around the button, so the refusal has to come from the
    // entry's own status check.
    locked->OnClick_LoadLevel();
    map.host.runFrames(2);
    EXPECT_EQ(map.rt.activeScene().name, "Level_2");
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 1);

    LevelUnitIdentify* first = map.entries[0];
    map.tap(first->getComponent<engine::ui::RectTransform>()->worldRect().center());
    // Checked before more frames run, because the entry belongs to Level_2, the scene that the
    // click is about to replace.
    EXPECT_FALSE(first->btn->interactable());
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 1);
    map.host.runFrames(2);
    EXPECT_EQ(map.rt.activeScene().name, "Level_1");
}

TEST(LevelMap, AnEntryStaysDisabledAfterItsClick) {
    Map map("3", 1);
    LevelUnitIdentify* second = map.entries[1];
    second->btn->press();
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 2);
    EXPECT_FALSE(second->btn->interactable());
    // 9 is a marker that no entry of the three-level map would set; a second click that got
    // through would put 2 back.
    ResourceManager::Instance()->currentLevel = 9;
    second->btn->press();  // a disabled button takes no click
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 9);
}
