// One level from the start touch to the finish screen, through the real fixture level and templates.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RaceFlowFixture.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/persistence/Constant.h"
#include "game/persistence/Data.h"
#include "game/persistence/SaveSystem.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/ProgressRaceBar.h"
#include "game/raceflow/StartFromSceneZero.h"
#include "game/raceflow/StartGameController.h"
#include "game/raceflow/UIOperations.h"
#include "game/racer/PlayerControl.h"
#include "support/FixturePath.h"
#include "support/Scenario.h"

using namespace raceflow_test;

namespace {

// The racers of the fixture level, named as their scene objects are, so a name also serves as the
// path to look one up.
const std::vector<std::string> kRacers = {"Player", "Bot 1", "Bot 2"};

// A fixture level loaded and waiting for its start touch. `game` and `ui` are plain pointers into
// the loaded scene and dangle once a test loads another; tests that do so go by
// GameManager::Instance() or an engine::Ref afterwards.
struct Level : Game {
    explicit Level(const std::string& name = "Level_2") {
        // Has to come before the load: a level opened without what the boot leaves behind goes
        // back to the first scene.
        bootLeftovers();
        load(name);
        game = GameManager::Instance();
        ui = UIOperations::Instance();
        // The listener captures `this`, so a Level must stay where it was built and not be copied
        // or moved.
        game->OnGameStart.AddListener(Generic::Message<>::Callback::lambda([this] { ++starts; }));
    }
    GameManager* game = nullptr;
    UIOperations* ui = nullptr;
    int starts = 0;

    HandleClassement* timer(const std::string& racer) { return component<HandleClassement>(racer); }
    // A touch in the middle of the screen, where only the start area takes it.
    void touchStartArea() { tap({270, 480}); }
};

}  // namespace

TEST(LevelLifecycle, TheStartTouchReleasesEveryRacerAndStartsTheTimers) {
    Level level;
    ASSERT_TRUE(level.game && level.ui);
    EXPECT_TRUE(level.active(screen("StartScreen")));
    EXPECT_FALSE(level.active(screen("PlayingScreen")));
    for (const auto& name : kRacers) EXPECT_FALSE(level.component<PlayerControl>(name)->isStart) << name;

    // The touch's x is what each racer's startX must take over. It is 200 here, while
    // touchStartArea taps at 270, so a second start would show in startX.
    level.rt.input().setPointer(true, {200, 480});
    level.host.runFrames(1);
    EXPECT_TRUE(level.game->isGameStart);
    EXPECT_EQ(level.starts, 1);
    for (const auto& name : kRacers) {
        auto* pc = level.component<PlayerControl>(name);
        EXPECT_TRUE(pc->isStart) << name;
        EXPECT_FLOAT_EQ(pc->startX, 200) << name;
        EXPECT_TRUE(pc->revivePos) << name;
        EXPECT_EQ(static_cast<int>(level.component<engine::RigidBody>(name)->constraints()), 112) << name;
        EXPECT_TRUE(level.component<engine::Animator>(name)->isTriggerSet("Start")) << name;
        EXPECT_TRUE(level.timer(name)->start) << name;
        // The starting frame's delta counts twice: once at the start, once at the end of that frame.
        EXPECT_NEAR(level.timer(name)->time, 2.0f / 60.0f, 1e-5) << name;
    }
    EXPECT_FALSE(level.active(screen("StartScreen")));
    EXPECT_TRUE(level.active(screen("PlayingScreen")));
    // The same text object, not just equal text: the player's timer writes its place straight into
    // the playing screen.
    EXPECT_EQ(level.timer("Player")->classementText.get(), level.ui->playerPlace.get());
    EXPECT_TRUE(level.component<Classement>("Main Camera")->standingsRunning());
    // The two frames counted above make 2/60 = 0.0333 s, shown with two decimals.
    EXPECT_EQ(level.ui->timeText->text(), "0.03s");

    // A second touch, and a second pointer-down on the start area itself, change nothing.
    level.rt.input().setPointer(false, {200, 480});
    level.host.runFrames(1);
    // Taken after the release, so the difference at the end covers just the two frames that the
    // tap runs. Had the second touch started the timer anew, the time would not have gone on from
    // here.
    float before = level.timer("Player")->time;
    level.touchStartArea();
    // Calls the handler directly, because the start screen is hidden by now and a pointer would no
    // longer reach it.
    level.component<StartGameController>(screen("StartScreen/TapArea"))->onPointerDown({});
    EXPECT_EQ(level.starts, 1);
    EXPECT_FLOAT_EQ(level.component<PlayerControl>("Player")->startX, 200);
    EXPECT_NEAR(level.timer("Player")->time, before + 2.0f / 60.0f, 1e-5);
}

TEST(LevelLifecycle, ATouchWithoutAGameManagerDoesNothing) {
    // A bare Game without a level, so there is no GameManager for the handler to find. It has to
    // return quietly, and asking for the instance must not create one.
    Game g;
    engine::SceneObject* area = g.rt.createObject("Area");
    auto* start = area->addComponent<StartGameController>();
    start->onPointerDown({});
    g.host.runFrames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST(LevelLifecycle, EndGameShowsVictoryOrDefeatAndEveryCallRunsTheListenersAgain) {
    Level level;
    level.touchStartArea();
    level.game->EndGame(false);
    EXPECT_TRUE(level.active(screen("FinishScreen")));
    EXPECT_TRUE(level.active(screen("FinishScreen/Card/LoseScreen")));
    EXPECT_FALSE(level.active(screen("FinishScreen/Card/VictoryScreen")));
    EXPECT_FALSE(level.active(screen("StartScreen")));
    EXPECT_FALSE(level.active(screen("PlayingScreen")));
    EXPECT_FALSE(level.active(screen("ResetButton")));
    // Only the local racer's timer stops with the result.
    EXPECT_FALSE(level.timer("Player")->start);
    EXPECT_TRUE(level.timer("Bot 1")->start);  // the bots' timers run on

    // Called again with no reset in between: the later result replaces the earlier one, and the
    // two cards are never shown together.
    level.game->EndGame(true);
    EXPECT_TRUE(level.active(screen("FinishScreen/Card/VictoryScreen")));
    EXPECT_FALSE(level.active(screen("FinishScreen/Card/LoseScreen")));
}

// Behind the result card, won or lost, the runner stands below it, not hidden behind it. On the
// shipped Level_1, ended by the screenshot timelines.
TEST(LevelLifecycle, TheResultCardLiftsTheLocalRacersFinishView) {
    // Each string serves twice, as the field to be traced and as the key of its values in the
    // result.
    const std::string look = "Player/FinishCamera/VirtualCamera.lookAtOffset";
    const std::string from = "Player/FinishCamera/VirtualCamera.followOffset";
    struct Case {
        const char* timeline;
        float lift, back;
    };
    for (const Case& c :
         {Case{"finish.json", UIOperations::kResultViewLift, UIOperations::kResultViewBack},
          Case{"defeat.json", UIOperations::kResultViewLift, UIOperations::kResultViewBack}}) {
        SCOPED_TRACE(c.timeline);
        TempData data;
        testsupport::ScenarioCase run;
        run.sceneFile = std::string(VAULTRUN_CONTENT_DIR) + "/scenes/Boot.json";
        run.contentDir = VAULTRUN_CONTENT_DIR;
        // Read whole through stream iterators. A file that cannot be opened gives an empty
        // timeline and no error at this point.
        std::ifstream file(testsupport::fixturePath("level/shots") + "/" + c.timeline);
        run.timeline.assign(std::istreambuf_iterator<char>(file), {});
        run.frames = 410;
        run.traces = {look, from};
        nlohmann::json out = testsupport::runScenario(run);
        ASSERT_FALSE(out.contains("error")) << out.dump();
        const nlohmann::json &looks = out["trace"][look], &froms = out["trace"][from];
        // Guards the indexing below: a run cut short would otherwise be read past its end at entry
        // 300.
        ASSERT_EQ(looks.size(), 410u);
        // Entry 300 stands for the view before the card and the last entry for the view with it.
        // The lift is added to the y of the look-at point, whereas the follow offset below is
        // multiplied on all three axes, so the camera moves back along its own line.
        EXPECT_NEAR(looks.back()[1].get<float>() - looks[300][1].get<float>(), c.lift, 1e-4);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(froms.back()[axis].get<float>(), froms[300][axis].get<float>() * c.back, 1e-4);
    }
}

TEST(LevelLifecycle, TheFinishScreenUnlocksTheNextLevelUpToTheLast) {
    struct Case {
        std::string level;
        bool victory;
        std::string lastLevelAfter;
        std::string nextName;
        std::string loadedByNextLevel;
    };
    // The fixture has three levels. Level_2 unlocks level 3 whether won or lost; the result
    // changes the shown name only on the last level, "Complete!" against "Level 3". There
    // lastLevel stays at the "1" of a fresh profile.
    const Case cases[] = {
        {"Level_2", true, "3", "Level 3", "Level_3"},
        {"Level_2", false, "3", "Level 3", "Level_3"},
        {"Level_1", true, "2", "Level 2", "Level_2"},
        // The last level: nothing unlocked, no level after it is named, NextLevel replays.
        {"Level_3", true, "1", "Complete!", "Level_3"},
        {"Level_3", false, "1", "Level 3", "Level_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level + (c.victory ? " victory" : " defeat"));
        Level level(c.level);
        level.touchStartArea();
        level.game->EndGame(c.victory);
        EXPECT_EQ(SaveSystem::LoadPlayerData().lastLevel, c.lastLevelAfter);
        EXPECT_EQ(level.ui->finishNxtLvl->text(), c.nextName);

        // A Ref turns false when its object is destroyed, which the raw pointer in `level` cannot
        // tell. For Level_3 the scene name is the same before and after, so this is what proves
        // that it was really loaded again.
        engine::Ref<GameManager> before(level.game);
        level.click(screen("FinishScreen/Card/NextLevelButton"));
        level.host.runFrames(2);
        EXPECT_EQ(level.rt.activeScene().name, c.loadedByNextLevel);
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_FALSE(before);
        EXPECT_FALSE(GameManager::Instance()->isGameStart);
        EXPECT_EQ(ResourceManager::Instance()->currentLevel,
                  c.level == "Level_3" ? 1 : std::stoi(c.lastLevelAfter));
    }
}

TEST(LevelLifecycle, ReplayAndResetLoadTheLevelAgain) {
    for (const char* button : {"FinishScreen/Card/ReplayButton", "ResetButton"}) {
        SCOPED_TRACE(button);
        Level level("Level_2");
        level.touchStartArea();
        // The two buttons belong to different moments: EndGame brings up the finish screen with
        // ReplayButton and hides ResetButton, so the reset is pressed while the race still runs.
        if (std::string(button) != "ResetButton") level.game->EndGame(true);
        engine::Ref<GameManager> before(level.game);
        level.click(screen(button));
        level.host.runFrames(2);
        EXPECT_EQ(level.rt.activeScene().name, "Level_2");
        EXPECT_FALSE(before);
        EXPECT_NE(GameManager::Instance(), nullptr);
        EXPECT_TRUE(level.active(screen("StartScreen")));
    }
}

TEST(LevelLifecycle, TheKKeyReloadsTheLevel) {
    Level level;
    level.touchStartArea();
    engine::Ref<GameManager> before(level.game);
    level.rt.input().setKey(engine::Key::K, true);
    // The scene name alone would not show a reload, as it stays Level_2. The dead reference and a
    // new manager whose game has not started do.
    level.host.runFrames(3);
    EXPECT_EQ(level.rt.activeScene().name, "Level_2");
    EXPECT_FALSE(before);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_FALSE(GameManager::Instance()->isGameStart);
}

TEST(LevelLifecycle, SavedSettingsReachTheSwitchesTheMixersAndTheFileOnlyOnAChange) {
    struct Case {
        bool musicSaved, soundSaved;
        int writes;
        float musicDb, soundDb;
    };
    // The switches start out on, so each setting saved as off flips one switch, and each flip
    // saves once: two off give 2 writes, both on give none. An off switch puts its mixer at -80
    // dB, an on switch at 0 dB.
    const Case cases[] = {
        {false, true, 1, -80, 0},
        {true, false, 1, 0, -80},
        {true, true, 0, 0, 0},
        {false, false, 2, -80, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.musicSaved) + std::to_string(c.soundSaved));
        Game g;
        // With both on, nothing is saved beforehand, so that case also covers a first run without
        // a settings file.
        bool written = !(c.musicSaved && c.soundSaved);
        if (written) {
            GameData::SettingData saved;
            saved.isBgm = c.musicSaved;
            saved.isSfx = c.soundSaved;
            SaveSystem::SaveData(saved, Constant::SETTING_DATA_FILE);
        }
        g.bootLeftovers();
        // Cleared after the test's own SaveData above, which would otherwise be counted among the
        // writes of the level.
        engine::Log::clear();
        g.load("Level_2");
        GameManager* game = GameManager::Instance();
        ASSERT_TRUE(game && game->bgmMixer && game->sfxMixer);
        // Starts at 1, a value that no case expects, so a mixer that left the variable untouched
        // would be noticed.
        float music = 1, sound = 1;
        ASSERT_TRUE(game->bgmMixer->getFloat("Volume", music));
        ASSERT_TRUE(game->sfxMixer->getFloat("Volume", sound));
        EXPECT_FLOAT_EQ(music, c.musicDb);
        EXPECT_FLOAT_EQ(sound, c.soundDb);
        EXPECT_EQ(g.countLog("Save data GameData+SettingData"), c.writes);
        EXPECT_EQ(game->bgmToggle->isOn(), c.musicSaved);
        EXPECT_EQ(game->sfxToggle->isOn(), c.soundSaved);
        // Loading a level must not create the file: it exists only where the test wrote it.
        EXPECT_EQ(fs::exists(settingsFile(g.data)), written);
        // The switch's look follows: the off knob shows exactly when off.
        EXPECT_EQ(
            g.find(screen("StartScreen/MenuHolder/Menu/Card/Pages/SettingsPage/MusicRow/MusicToggle/KnobOff"))
                ->activeSelf(),
            !c.musicSaved);
    }
}

TEST(LevelLifecycle, SwitchingTheMusicOffByHandSavesItForTheNextRun) {
    Game g;
    g.bootLeftovers();
    g.load("Level_2");
    // Saved within this call: the file is read back right below without a frame in between.
    GameManager::Instance()->bgmToggle->setIsOn(false);
    auto read = SaveSystem::LoadData(Constant::SETTING_DATA_FILE);
    ASSERT_TRUE(read);
    // The loaded value can hold more than one kind of data, and get_if gives null for the wrong
    // kind. The pointer leads into `read` and is valid as long as that is.
    const auto* settings = std::get_if<GameData::SettingData>(&*read);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isBgm);
    // Both switches share one file, so saving the change of one must carry the other along
    // unchanged.
    EXPECT_TRUE(settings->isSfx);
}

TEST(LevelLifecycle, ALevelOpenedOnItsOwnGoesBackToTheFirstScene) {
    Game g;
    g.load("Level_2");  // no FromZero
    // The return takes place in two steps: after two frames the level is gone and FromZero exists,
    // and three more frames lead on to the home screen.
    g.host.runFrames(2);
    EXPECT_NE(g.rt.activeScene().name, "Level_2");
    EXPECT_NE(g.find("FromZero"), nullptr);
    g.host.runFrames(3);
    EXPECT_EQ(g.rt.activeScene().name, "_PreLoadScene");
}

TEST(LevelLifecycle, StartFromSceneZeroRemovesThePlacedRacers) {
    Game g;
    // Its presence tells the guard that the game came through the first scene. Without it the
    // guard would load that scene, and the racers would vanish for that reason instead.
    engine::SceneObject* fromZero = g.rt.createObject("FromZero");
    g.rt.dontDestroyOnLoad(fromZero);
    engine::SceneObject* racer = g.rt.createObject("Racer");
    // The component is disabled but its object is active, and the racer is still removed: what
    // counts is the object and not whether the component runs.
    racer->addComponent<PlayerControl>()->setEnabled(false);
    engine::SceneObject* sleeping = g.rt.createObject("Sleeping racer");
    sleeping->addComponent<PlayerControl>()->setEnabled(false);
    // An inactive object is passed over by the search for racers, so this one has to survive.
    sleeping->setActive(false);
    engine::Ref<engine::SceneObject> alive(racer), inactive(sleeping);
    // Added last, so that both racers are in place when the guard starts in the next frame.
    g.rt.createObject("Guard")->addComponent<StartFromSceneZero>();
    g.host.runFrames(1);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(inactive);
    EXPECT_EQ(g.rt.activeScene().name, "");  // FromZero exists: no load
}

TEST(LevelLifecycle, TheLevelNumberIsTheSecondPieceOfTheSceneName) {
    struct Case {
        const char* name;
        std::optional<int> number;
    };
    // The name is cut at the underscores and the second piece must be a number as a whole:
    // "Level_3_b" gives 3 and ignores the rest, while "Level_x2" gives none. "New Level 1" has no
    // second piece, and those of "Level_" and "_PreLoadScene" are empty or not a number.
    const Case cases[] = {{"Level_12", 12},          {"Level_7", 7},
                          {"Level_3_b", 3},          {"New Level 1", std::nullopt},
                          {"Level_", std::nullopt},  {"_PreLoadScene", std::nullopt},
                          {"Level_x2", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(levelNumberOf(c.name), c.number) << c.name;
}

// The online level has no number by design and says nothing of it; any other level scene without
// one is a content fault the log names.
TEST(LevelLifecycle, OnlyALevelThatShouldHaveANumberComplainsOfHavingNone) {
    struct Case {
        const char* scene;
        bool complains;
    };
    for (const Case& c : {Case{"New Level Multi", false}, Case{"Practice", true}, Case{"Level_2", false}}) {
        SCOPED_TRACE(c.scene);
        // Before the level is built, since the complaint is logged while it loads, and so that a
        // line from the previous case cannot count.
        engine::Log::clear();
        Level level(c.scene);
        EXPECT_EQ(engine::Log::contains("UIOperations: the scene name '" + std::string(c.scene) +
                                        "' has no level number"),
                  c.complains);
    }
}

TEST(LevelLifecycle, TheLevelListShowsUnlockedCurrentAndLockedEntries) {
    Level level("Level_2");
    // Built by hand and passed in directly, so the list does not depend on a saved profile. With
    // lastLevel "2", entry 1 is unlocked, 2 is current and 3 is locked.
    Data profile;
    profile.lastLevel = "2";
    profile.levelsUnlocked.add(LevelItemData("12.50"));
    level.ui->InstantiateLevels(profile);
    engine::Transform* list = level.ui->contentLevels.get();
    ASSERT_EQ(list->childCount(), 3);
    auto label = [&](int entry, const std::string& child) {
        engine::Transform* t = list->child(entry)->find(child);
        return t ? t->sceneObject().getComponent<engine::ui::Text>()->text() : std::string("<none>");
    };
    EXPECT_EQ(list->child(0)->name(), "LevelItemUnlocked");
    EXPECT_EQ(list->child(1)->name(), "LevelItemCurrent");
    EXPECT_EQ(list->child(2)->name(), "LevelItemLocked");
    EXPECT_EQ(label(0, "Number"), "1");
    EXPECT_EQ(label(0, "Time"), "0'");
    // The one time added to the profile belongs to level 2; level 1 shows 0.
    EXPECT_EQ(label(1, "Time"), "12.50'");
    EXPECT_EQ(label(2, "Number"), "3");
    EXPECT_TRUE(list->child(2)->find("Lock")->sceneObject().activeSelf());
}

TEST(LevelLifecycle, TheProgressBarShowsTheWayFromTheStartToTheFinishPlatform) {
    Level level;
    level.touchStartArea();
    auto* bar = level.component<ProgressRaceBar>(screen("PlayingScreen/RaceProgressBar"));
    EXPECT_EQ(bar->player.get(), &level.find("Player")->transform());
    EXPECT_EQ(bar->currentLevel->text(), "2");
    EXPECT_EQ(bar->nextLevel->text(), "3");

    // The fixture's start platform stands at z 0 and its finish platform at z 100.
    engine::SceneObject* marker = level.rt.createObject("Marker");
    // The marker takes the player's place, so the test can put it at any z without a racer's own
    // movement interfering.
    bar->AttachPlayer(&marker->transform());
    struct Case {
        float z;
        float fill;
    };
    // The fill is the share of the way from z 0 to z 100, held between 0 and 1: z 25 gives 25 /
    // 100 = 0.25, -5 behind the start gives 0 and 130 past the finish gives 1.
    for (Case c : {Case{-5, 0}, Case{0, 0}, Case{25, 0.25f}, Case{100, 1}, Case{130, 1}}) {
        SCOPED_TRACE(c.z);
        marker->transform().setPosition({0, 0, c.z});
        // The bar gets several frames to take up the new position before it is read.
        level.host.runSeconds(0.12);
        EXPECT_NEAR(bar->progressLine->fillAmount(), c.fill, 1e-4);
    }
}
