// Background scene loads with the loading panel, on the fixture build list (Level_1..Level_3).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "game/loading/LoadSceneManager.h"
#include "game/loading/LoadingPanel.h"
#include "game/raceflow/RaceFlowFixture.h"

using namespace raceflow_test;

namespace {

// Sets up a manager in Level_1 and counts what it and its panel announce. The tests start
// LoadScene as a routine, step frames until the active scene changes, then look at the panel, the
// counters and the routine handle. Game supplies the runtime and the host.
struct Loads : Game {
    LoadSceneManager* manager = nullptr;
    int readyCount = 0;
    int panelsDone = 0;

    explicit Loads(bool withPanel, bool persistent = true) {
        bootLeftovers();
        load("Level_1");
        engine::SceneObject* holder = rt.createObject("LoadSceneManager");
        // The holder is made after Level_1 has loaded and belongs to that scene, so without this
        // call it goes away with the switch, and the manager with it.
        if (persistent) rt.dontDestroyOnLoad(holder);
        manager = holder->addComponent<LoadSceneManager>();
        // Leaving the path unset is what makes a load run without a panel.
        if (withPanel) manager->loadingPanel.path = "templates/LoadingPanel";
        manager->OnLoadSceneDone.AddListener(Generic::Message<>::Callback::lambda([this] { ++readyCount; }));
    }
    // The panel on screen, if any; counts its end once it is there.
    LoadingPanel* panel() {
        LoadingPanel* p = rt.findObjectOfType<LoadingPanel>(true);
        // The flag limits the listener to one. This method is polled before each frame, and a
        // listener per call would count one ending many times.
        if (p && !watched) {
            watched = true;
            p->OnAnimateDone().AddListener(Generic::Message<>::Callback::lambda([this] { ++panelsDone; }));
        }
        return p;
    }
    // Runs frames until the active scene is `name` (at most `limit` frames); the frames it took.
    int framesUntil(const std::string& name, int limit = 30) {
        for (int n = 1; n <= limit; ++n) {
            // Polled before the frame so that the listener is attached while the panel is alive;
            // one found too late would end uncounted.
            panel();
            host.runFrames(1);
            if (rt.activeScene().name == name) return n;
        }
        // Negative, so the callers' check for a count above zero fails when the scene never
        // becomes active. A scene that is already active still gives 1, as one frame runs first.
        return -1;
    }
    bool watched = false;
};

}  // namespace

TEST(LoadSceneManager, ThePanelCoversTheSwitchAndGoesAfterItsAnimation) {
    Loads game(true);
    game.manager->startRoutine(game.manager->LoadScene("Level_2", 0.5f));
    game.host.runSeconds(0.3);
    EXPECT_EQ(game.panel(), nullptr) << "the delay comes before the panel";
    EXPECT_EQ(game.rt.activeScene().name, "Level_1");

    EXPECT_GT(game.framesUntil("Level_2"), 0);
    ASSERT_NE(game.panel(), nullptr) << "the panel stays on screen across the switch";
    EXPECT_GE(game.readyCount, 1);
    EXPECT_TRUE(game.manager->loadInProgress()->isDone());

    // The new scene is there; the panel fades out and removes itself.
    LoadingPanel* p = game.panel();
    // The times are read before the frames run, because the panel destroys itself during them and
    // p must not be used afterwards. The extra tenth of a second is slack.
    game.host.runSeconds(p->holdTime + p->fadeTime + 0.1);
    EXPECT_EQ(game.rt.findObjectOfType<LoadingPanel>(true), nullptr);
    EXPECT_EQ(game.panelsDone, 1);
    EXPECT_EQ(game.rt.activeScene().name, "Level_2");
}

TEST(LoadSceneManager, WithoutAPanelTheSceneStillLoadsAndSwitches) {
    Loads game(false);
    game.manager->startRoutine(game.manager->LoadScene("Level_3", 0));
    EXPECT_GT(game.framesUntil("Level_3"), 0);
    EXPECT_EQ(game.rt.findObjectOfType<LoadingPanel>(true), nullptr);
    EXPECT_GE(game.readyCount, 1);
}

TEST(LoadSceneManager, ADelayOfZeroStillWaitsForALaterFrame) {
    Loads game(true);
    game.manager->startRoutine(game.manager->LoadScene("Level_2", 0));
    // startRoutine runs the routine up to its first wait. The overload with a delay waits even for
    // 0, so neither the load nor the panel exists until a frame has passed.
    EXPECT_EQ(game.manager->loadInProgress(), nullptr);
    EXPECT_EQ(game.rt.findObjectOfType<LoadingPanel>(true), nullptr);
    game.host.runFrames(1);
    EXPECT_NE(game.manager->loadInProgress(), nullptr);
    EXPECT_NE(game.panel(), nullptr);
}

TEST(LoadSceneManager, LoadsByBuildIndexAtOnce) {
    Loads game(true);
    auto level3 = game.rt.sceneByName("Level_3");
    ASSERT_TRUE(level3);
    // The index overload takes no delay and reaches the load before its first wait, unlike the
    // call by name with 0.
    game.manager->startRoutine(game.manager->LoadScene(level3->buildIndex));
    EXPECT_NE(game.manager->loadInProgress(), nullptr) << "no delay: the load starts inside the call";
    EXPECT_NE(game.panel(), nullptr);
    EXPECT_GT(game.framesUntil("Level_3"), 0);
}

TEST(LoadSceneManager, ASceneOutsideTheBuildListIsRefusedAndTheRoutineEnds) {
    struct Case {
        const char* name;
        bool byIndex;
    };
    // In the index case the name only labels the trace; the number passed is 99.
    for (Case c : {Case{"Level_99", false}, Case{"index 99", true}}) {
        SCOPED_TRACE(c.name);
        Loads game(false);
        engine::RoutineHandle h = c.byIndex ? game.manager->startRoutine(game.manager->LoadScene(99))
                                            : game.manager->startRoutine(game.manager->LoadScene(c.name, 0));
        // Leaves room for the wait that comes before a load by name, so the refusal has happened
        // by the time the handle is checked.
        game.host.runFrames(5);
        EXPECT_FALSE(game.rt.routines().running(h));
        EXPECT_EQ(game.rt.activeScene().name, "Level_1");
        EXPECT_EQ(game.readyCount, 0);
        bool logged = false;
        for (const auto& e : engine::Log::entries()) logged |= e.text.find("couldn't be loaded") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST(LoadSceneManager, ALaterLoadTakesThePlaceOfTheOneInProgress) {
    Loads game(false);
    engine::RoutineHandle first = game.manager->startRoutine(game.manager->LoadScene("Level_2", 0));
    // Lets the first load get past its zero delay, so the second meets one that has begun and not
    // one still waiting.
    game.host.runFrames(2);
    game.manager->startRoutine(game.manager->LoadScene("Level_3", 0));
    EXPECT_GT(game.framesUntil("Level_3"), 0);
    EXPECT_FALSE(game.rt.routines().running(first));
    // Extra frames would reveal a late switch back to Level_2 by the replaced load.
    game.host.runFrames(5);
    EXPECT_EQ(game.rt.activeScene().name, "Level_3");
}

TEST(LoadSceneManager, AManagerThatDoesNotSurviveTheSwitchEndsWithItsScene) {
    Loads game(true, false);
    game.manager->startRoutine(game.manager->LoadScene("Level_2", 0));
    EXPECT_GT(game.framesUntil("Level_2"), 0);
    // The static instance must read as null once its manager is gone, or later callers would get a
    // dead object.
    EXPECT_EQ(LoadSceneManager::Instance(), nullptr);
    // The panel does not need the manager to finish.
    game.host.runSeconds(1.5);
    EXPECT_EQ(game.rt.findObjectOfType<LoadingPanel>(true), nullptr);
    EXPECT_EQ(game.panelsDone, 1);
}
