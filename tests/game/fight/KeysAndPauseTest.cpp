// The shipped game played from the keyboard and a pad: steering, the fight's swipes, and the pause,
// which stops game time through the time manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "game/fight/PauseMenu.h"
#include "game/fight/SwipeController.h"
#include "game/fight/TimeManager.h"
#include "game/profile/PlayerPreferences.h"
#include "game/raceflow/AccessibilityLook.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/CameraPlayerTransparent.h"
#include "game/racer/PlayerControl.h"
#include "support/TempDataDir.h"
#include "tests/game/fight/FightFixture.h"

using engine::Key;
using engine::PadAxis;
using engine::PadButton;

namespace {

// The shipped game from the boot scene, with a data folder of its own.
struct KeyboardGame {
    // The members are built before this body runs, so the data folder already exists when the
    // runtime is made, and the runtime exists when it is made current. The log and the preferences
    // are static, shared by every test in the process, so they are cleared here rather than
    // assumed to be fresh.
    KeyboardGame() {
        engine::Log::setEcho(false);
        engine::Log::clear();
        PlayerPreferences::forget();
        rt.makeCurrent();
    }
    // Runs before the members are destroyed. It puts back the process-wide echo that the
    // constructor turned off and drops the preferences this game used, so the next test does not
    // start with them.
    ~KeyboardGame() {
        engine::Log::setEcho(true);
        PlayerPreferences::forget();
    }
    // One frame with the key down and one with it up, so that pressing the same key twice gives
    // two separate presses. A press therefore costs two frames, about 0.033 s of game time when
    // time runs at full speed.
    void press(Key k) {
        rt.input().setKey(k, true);
        host.runFrames(1);
        rt.input().setKey(k, false);
        host.runFrames(1);
    }
    // Home screen, then Enter for PLAY and Space for the start: no pointer at all.
    void toRace() {
        // The checks here are fatal ones, which need a function that returns void. That is why
        // this sets the game up in place instead of returning the player or the manager.
        ASSERT_TRUE(rt.loadScene(0));
        ASSERT_TRUE(host.runUntil([&] { return rt.activeScene().name == "_PreLoadScene"; }, 120));
        host.runFrames(5);
        press(Key::Enter);
        // Both conditions matter: the scene's name alone does not prove that the game manager
        // exists, and the check after Space reads through its pointer.
        ASSERT_TRUE(host.runUntil(
            [&] { return rt.activeScene().name == "Level_1" && GameManager::Instance(); }, 600));
        host.runFrames(5);
        press(Key::Space);
        ASSERT_TRUE(GameManager::Instance()->isGameStart);
        host.runFrames(30);
    }
    // Valid once toRace() has reached Level_1, since it reads straight through the manager's
    // instance.
    PlayerControl& player() { return *GameManager::Instance()->player; }
    // Looked up afresh on each call instead of being kept, so a scene that is loaded again cannot
    // leave the test with the old menu.
    PauseMenu& pauseMenu() { return *rt.findObjectsOfType<PauseMenu>().at(0); }

    // The order of these three members is part of the setup. Each is built after the one above it
    // and destroyed before it, so the host goes before the runtime it refers to, and the data
    // folder goes last.
    testsupport::TempDataDir data;
    engine::Runtime rt{engine::RuntimeOptions{VAULTRUN_CONTENT_DIR, 7}};
    // A fixed step of 1/60 s makes frame counts stand for time: 30 frames are half a second and 60
    // are one second.
    engine::HeadlessHost host{rt, 1.0f / 60.0f};
};

// Each row sets keys and stick, lets two frames pass and compares horMove, then releases
// everything and expects zero. The later parts check that the value really moves the runner, and
// that a finger takes precedence.
TEST(KeysInARace, SteeringKeysAndTheStickAreAFingerHeldToOneSide) {
    KeyboardGame g;
    g.toRace();
    PlayerControl& p = g.player();
    // The most that steering can give: the width of a held drag times the racer's own swipe speed.
    // Rows are written as shares of it, so they keep their meaning if the speed changes.
    const float full = PlayerControl::kHeldDragWidth * static_cast<float>(p.swipeSpeed);
    // The stick rows fit a dead zone of 0.2 with the rest stretched to the full range: 0.6 gives
    // (0.6 - 0.2) / 0.8 = 0.5 of a full drag, while 0.15 falls inside the zone and gives nothing.
    // Opposite keys cancel out, and a key plus the stick is capped at one full drag instead of
    // adding up to two.
    const struct {
        const char* name;
        std::vector<Key> keys;
        float stick;
        float horMove;
    } cases[] = {
        {"D", {Key::D}, 0, full},
        {"right arrow", {Key::Right}, 0, full},
        {"A", {Key::A}, 0, -full},
        {"left arrow", {Key::Left}, 0, -full},
        {"both ways at once", {Key::A, Key::D}, 0, 0},
        {"stick all the way left", {}, -1, -full},
        {"stick part way right", {}, 0.6f, full * 0.5f},
        {"stick resting a little off centre", {}, 0.15f, 0},
        {"stick and key together stay within a full drag", {Key::D}, 1, full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Key k : c.keys) g.rt.input().setKey(k, true);
        g.rt.input().setPadAxis(PadAxis::LeftX, c.stick);
        g.host.runFrames(2);
        EXPECT_NEAR(p.horMove, c.horMove, 1e-4);
        // Releasing the keys and centring the stick keeps one row's input from leaking into the
        // next, and lets the same row check that steering stops.
        for (Key k : c.keys) g.rt.input().setKey(k, false);
        g.rt.input().setPadAxis(PadAxis::LeftX, 0);
        g.host.runFrames(2);
        EXPECT_EQ(p.horMove, 0) << "letting go stops the steering";
    }

    // Held, the key moves the runner sideways as a finger dragged the same way would.
    const float x0 = p.transform().position().x;
    g.rt.input().setKey(Key::D, true);
    // 20 frames are a third of a second, enough for the half unit of sideways movement expected
    // below.
    g.host.runFrames(20);
    g.rt.input().setKey(Key::D, false);
    g.host.runFrames(1);
    EXPECT_GT(p.transform().position().x, x0 + 0.5f);

    // A finger held down wins over the keys, as the first way to play.
    g.rt.input().setPointer(true, {200, 300});
    // The finger goes down a frame before the key and does not move. Its drag is therefore zero,
    // and any steering seen afterwards could have come from the key alone.
    g.host.runFrames(1);
    g.rt.input().setKey(Key::D, true);
    g.host.runFrames(2);
    EXPECT_EQ(p.horMove, 0);
    g.rt.input().setKey(Key::D, false);
    g.rt.input().setPointer(false, {200, 300});
    g.host.runFrames(1);
}

// Checks the pause from several sides, as the menu, the time manager, the swipe controller and the
// engine's time scale each hold a state of their own that has to agree.
TEST(PauseInARace, EscapeStopsGameTimeAndEscapeAgainLetsItRun) {
    KeyboardGame g;
    g.toRace();
    // A function rather than a stored value, so each call reads where the runner is at that
    // moment.
    const auto z = [&] { return g.player().transform().position().z; };
    g.press(Key::Escape);
    ASSERT_TRUE(g.pauseMenu().paused());
    EXPECT_TRUE(TimeManager::Instance()->Paused());
    EXPECT_TRUE(SwipeController::Instance()->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(g.pauseMenu().panel->activeInHierarchy());
    // Taken after the pause has begun, so exact equality is a fair check: at a time scale of 0 a
    // frame adds nothing to either value.
    const float t0 = engine::Time::time(), z0 = z();
    g.host.runFrames(60);
    EXPECT_EQ(engine::Time::time(), t0);
    EXPECT_EQ(z(), z0);

    g.press(Key::Escape);
    EXPECT_FALSE(g.pauseMenu().paused());
    EXPECT_FALSE(g.pauseMenu().panel->activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    g.host.runFrames(30);
    // The 30 frames add half a second at full speed. Asking for 0.4 leaves room for rounding while
    // still proving that time runs.
    EXPECT_GT(engine::Time::time(), t0 + 0.4f);
    EXPECT_GT(z(), z0 + 1);
}

// Each way of pausing gets a new game, so a pause left by one input cannot be mistaken for the
// work of the next.
TEST(PauseInARace, ThePadsStartAndTheBackKeyPauseToo) {
    for (Key k : {Key::Back}) {
        KeyboardGame g;
        g.toRace();
        g.press(k);
        EXPECT_TRUE(g.pauseMenu().paused());
    }
    KeyboardGame g;
    g.toRace();
    g.rt.input().setPadButton(PadButton::Start, true);
    g.host.runFrames(1);
    g.rt.input().setPadButton(PadButton::Start, false);
    g.host.runFrames(1);
    EXPECT_TRUE(g.pauseMenu().paused());
    // Space (the highlighted RESUME) lifts it.
    g.press(Key::Space);
    EXPECT_FALSE(g.pauseMenu().paused());
}

// Resume and Restart both end in Level_1, so the scene's name cannot tell them apart. isGameStart
// does: still true after a resume, false in a level that waits for its start again.
TEST(PauseInARace, TheMenuResumesRestartsOrGoesHomeWithTimeRunning) {
    const struct {
        const char* button;
        std::string scene;
        bool raceGoesOn;
    } cases[] = {
        {"ResumeButton", "Level_1", true},
        {"RestartButton", "Level_1", false},
        {"HomeButton", "_PreLoadScene", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        KeyboardGame g;
        g.toRace();
        // Paused by a direct call, because the buttons are under test here and not the key that
        // opens the menu.
        g.pauseMenu().Pause();
        engine::SceneObject* button =
            g.rt.findAny("LevelUI/MainCanvas/PauseMenu/Panel/Card/" + std::string(c.button));
        ASSERT_NE(button, nullptr);
        button->getComponent<engine::ui::Button>()->press();
        // A few frames for a change of scene to go through before the active scene is read.
        g.host.runFrames(5);
        EXPECT_EQ(g.rt.activeScene().name, c.scene);
        // The time scale belongs to the engine and not to a scene, so leaving a paused race
        // without lifting the pause would freeze the scene that follows.
        EXPECT_EQ(engine::Time::timeScale(), 1);
        if (c.scene == "Level_1") {
            EXPECT_EQ(GameManager::Instance()->isGameStart, c.raceGoesOn);
        }
    }
}

TEST(PauseInARace, OnceTheLevelHasEndedThereIsNothingToPause) {
    KeyboardGame g;
    g.toRace();
    g.pauseMenu().Pause();
    // The level is ended while paused, which has to clear both the menu's state and the time
    // scale. The Escape after it must then be ignored.
    GameManager::Instance()->EndGame(true);
    EXPECT_FALSE(g.pauseMenu().paused()) << "the end of the level lifts a pause";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    g.press(Key::Escape);
    EXPECT_FALSE(g.pauseMenu().paused());
}

TEST(AccessibilityInARace, ReducedMotionAndTheSafePaletteReachTheLevel) {
    KeyboardGame g;
    PlayerPreferences p;
    p.reducedMotion = p.colourBlindPalette = true;
    std::string error;
    // Applied before the race is loaded, so the level has the settings from its start.
    ASSERT_TRUE(PlayerPreferences::apply(p, error)) << error;
    // The material is held from before the race and its colour copied, so the check below compares
    // the same object before and after the level applied the palette.
    auto red = g.rt.assets().load<engine::Material>("materials/Red");
    const engine::Color fileRed = red->color();
    g.toRace();
    EXPECT_NE(red->color(), fileRed) << "course colours in the safe palette";
    auto brains = g.rt.findObjectsOfType<engine::CameraBrain>(true);
    ASSERT_FALSE(brains.empty());
    for (auto* brain : brains) EXPECT_GE(brain->blendTime(), AccessibilityLook::kGentleBlend);

    // At a speed that draws speed lines, none are drawn.
    auto* lines = g.rt.findObjectsOfType<CameraPlayerTransparent>(true).at(0);
    ASSERT_TRUE(lines->speedLineParticle);
    g.player().getComponent<engine::RigidBody>()->setVelocity({0, 0, 45});
    g.host.runFrames(1);
    EXPECT_EQ(lines->speedLineParticle->emission().rateOverTime(), 0);
}

using fight_test::FightWorld;

// Slow moments and the pause both want to set the time scale. The pause has to win while it lasts,
// and changes made to the moment meanwhile must show once it is lifted.
TEST(TimeManagerPause, APauseHoldsThroughSlowMomentsAndTheirEnds) {
    FightWorld w;
    auto* time = w.runtime.createObject("Time")->addComponent<TimeManager>();
    w.frames(1);
    time->DoSlowmotion();
    time->Pause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Two seconds, longer than the 1.9 a plain slow-down needs to climb back to full speed, so a
    // climb that went on under the pause would show here.
    w.frames(120);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "no climb back while paused";
    time->RestTime(true);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "ending a moment does not lift the pause";
    time->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 1) << "the moment's end takes effect on resume";

    time->DoSlowmotion();
    time->Pause();
    // No frame runs between slowing, pausing and resuming, so the scale must come back as exactly
    // the slow-down factor, with no climb added.
    time->Resume();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), time->slowdownFactor) << "a slow-down in force comes back";
    time->RestTime(false);
}

// Collects the directions in order of arrival. The second argument is ignored here but has to be
// there to match the event's signature.
struct SwipeRecorder {
    std::vector<DIRECTION> swipes;
    void OnSwipe(DIRECTION d, std::string) { swipes.push_back(d); }
};

// Each row holds an input for ten frames and releases it for two, and must give one swipe in the
// row's direction.
TEST(SwipeKeys, KeysFaceButtonsAndStickFlicksSendTheSwipesOfStrokes) {
    FightWorld w;
    PlayerPreferences::forget();
    testsupport::TempDataDir data;
    auto* swipe = w.runtime.createObject("Swipe Area")->addComponent<SwipeController>();
    SwipeRecorder record;
    swipe->OnSwipe.AddListener(&record, &SwipeRecorder::OnSwipe);
    w.frames(1);
    engine::Input& in = w.runtime.input();
    // The hold functions take true for down and false for up, so keys, buttons and stick axes can
    // share one loop. On the pad's vertical axis, up is negative.
    const struct {
        const char* name;
        std::function<void(bool)> hold;
        DIRECTION direction;
    } cases[] = {
        {"W", [&](bool d) { in.setKey(Key::W, d); }, DIRECTION::UP},
        {"up arrow", [&](bool d) { in.setKey(Key::Up, d); }, DIRECTION::UP},
        {"S", [&](bool d) { in.setKey(Key::S, d); }, DIRECTION::DOWN},
        {"A", [&](bool d) { in.setKey(Key::A, d); }, DIRECTION::LEFT},
        {"right arrow", [&](bool d) { in.setKey(Key::Right, d); }, DIRECTION::RIGHT},
        {"Y", [&](bool d) { in.setPadButton(PadButton::Y, d); }, DIRECTION::UP},
        {"A button", [&](bool d) { in.setPadButton(PadButton::A, d); }, DIRECTION::DOWN},
        {"X", [&](bool d) { in.setPadButton(PadButton::X, d); }, DIRECTION::LEFT},
        {"B", [&](bool d) { in.setPadButton(PadButton::B, d); }, DIRECTION::RIGHT},
        {"stick flicked right", [&](bool d) { in.setPadAxis(PadAxis::RightX, d ? 1.0f : 0.0f); },
         DIRECTION::RIGHT},
        {"stick flicked up", [&](bool d) { in.setPadAxis(PadAxis::RightY, d ? -1.0f : 0.0f); },
         DIRECTION::UP},
        {"stick flicked down-left, more down",
         [&](bool d) {
             // Both axes are off centre, 0.4 to the left and 0.9 down. The larger one decides, so
             // this counts as DOWN and not as LEFT.
             in.setPadAxis(PadAxis::RightX, d ? -0.4f : 0.0f);
             in.setPadAxis(PadAxis::RightY, d ? 0.9f : 0.0f);
         },
         DIRECTION::DOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record.swipes.clear();
        c.hold(true);
        w.frames(10);  // held: one swipe, not one a frame
        c.hold(false);
        w.frames(2);
        ASSERT_EQ(record.swipes.size(), 1u);
        EXPECT_EQ(record.swipes[0], c.direction);
        EXPECT_EQ(swipe->lastDirection, c.direction);
    }

    // The time manager is added after the rows above, which ran without one. It is needed from
    // here on for the pause.
    auto* time = w.runtime.createObject("Time")->addComponent<TimeManager>();
    w.frames(1);
    time->Pause();
    record.swipes.clear();
    in.setKey(Key::W, true);
    w.frames(1);
    in.setKey(Key::W, false);
    w.frames(1);
    EXPECT_TRUE(record.swipes.empty()) << "no swipes while paused";
    time->Resume();
    PlayerPreferences::forget();
}

}  // namespace
