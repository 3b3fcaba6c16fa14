// The home screen's question before quitting, and the controls and accessibility screen: remapping,
// the switches, and what they change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RaceFlowFixture.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Input.h"
#include "engine/platform/AppQuit.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/decor/FPS.h"
#include "game/profile/PlayerPreferences.h"
#include "game/raceflow/FrameRateCorner.h"
#include "game/raceflow/SettingsScreen.h"
#include "game/racer/CameraShake.h"

using namespace raceflow_test;
using engine::Key;
using engine::PadButton;

namespace {

// A game started from its boot scene, with helpers for keys and the settings screen. The
// preferences, the quit request and the text scale are static and outlive a game, so they are
// reset on both sides of each test; otherwise one test's large text or remapped key would show up
// in the next.
struct Home : Game {
    Home() {
        PlayerPreferences::forget();
        engine::AppQuit::reset();
        engine::ui::Text::setSizeScale(1);
    }
    // This body runs before the base classes are torn down, so the game still stands while the
    // static state is reset.
    ~Home() {
        PlayerPreferences::forget();
        engine::AppQuit::reset();
        engine::ui::Text::setSizeScale(1);
    }
    // Scene 0 moves on to _PreLoadScene by itself, so the wait is for the active scene's name and
    // not for a fixed time. The four extra frames let the new scene's components start before a
    // test touches them.
    void boot() {
        if (!rt.loadScene(0)) throw std::runtime_error("no boot scene");
        host.runUntil([&] { return rt.activeScene().name == "_PreLoadScene"; }, 120);
        host.runFrames(4);
    }
    // One frame down and one frame up, so that two calls with the same key count as two separate
    // presses.
    void press(Key k) {
        rt.input().setKey(k, true);
        host.runFrames(1);
        rt.input().setKey(k, false);
        host.runFrames(1);
    }
    bool asking() { return active("HomeCanvas/QuitPrompt/Panel"); }
    // Looked up on each call, so no reference is kept across a scene change; at(0) throws if there
    // is no such screen.
    SettingsScreen& settings() { return *rt.findObjectsOfType<SettingsScreen>(true).at(0); }
    // Each action has a row named after it under controls, with its slots as children, as in
    // "steerLeft/Key1". The result is null when the row or slot does not exist.
    engine::ui::Button* slot(const std::string& action, const std::string& which) {
        engine::Transform* t = settings().controls->find(action + "/" + which);
        return t ? t->sceneObject().getComponent<engine::ui::Button>() : nullptr;
    }
    std::string label(engine::ui::Button* b) {
        return b->transform().find("Label")->sceneObject().getComponent<engine::ui::Text>()->text();
    }
    // Returns nothing because the ASSERT macros only compile in a void function. A failed one
    // leaves this helper, not the test that called it.
    void openSettings() {
        engine::SceneObject* more = nullptr;
        for (auto* b : rt.findObjectsOfType<engine::ui::Button>(true))
            if (b->sceneObject().name() == "MoreSettingsButton") more = &b->sceneObject();
        ASSERT_NE(more, nullptr);
        // Runs the button's handler directly, so the button need not be in view.
        more->getComponent<engine::ui::Button>()->onClick.invoke();
        host.runFrames(1);
        ASSERT_TRUE(settings().panel->activeInHierarchy());
    }
};

TEST(QuitPrompt, EscapeOnTheHomeScreenAsksBeforeTheGameCloses) {
    Home h;
    h.boot();
    ASSERT_FALSE(h.asking());
    h.press(Key::Escape);
    EXPECT_TRUE(h.asking());
    // AppQuit only records the request, which lets the test process carry on and read it.
    EXPECT_FALSE(engine::AppQuit::requested());
    h.press(Key::Escape);
    EXPECT_FALSE(h.asking()) << "a second Escape takes the question back";
    // Opened again, because the second Escape closed the question and Space is to be tried on an
    // open one.
    h.press(Key::Escape);
    h.press(Key::Space);
    EXPECT_FALSE(h.asking()) << "Space is STAY";
    EXPECT_FALSE(engine::AppQuit::requested());
    h.press(Key::Escape);
    h.click("HomeCanvas/QuitPrompt/Panel/Card/QuitButton");
    EXPECT_TRUE(engine::AppQuit::requested());
}

TEST(SettingsScreen, AClickedSlotTakesTheNextKeyAndTheFileKeepsIt) {
    Home h;
    h.boot();
    h.openSettings();
    engine::ui::Button* key1 = h.slot("steerLeft", "Key1");
    ASSERT_NE(key1, nullptr);
    EXPECT_EQ(h.label(key1), "A");

    // Pressing a slot puts it in a waiting state, shown as "...", in which the next accepted key
    // is taken as the binding.
    key1->press();
    h.host.runFrames(1);
    EXPECT_EQ(h.label(key1), "...");
    h.press(Key::F11);  // kept for the game: the screen waits on
    EXPECT_EQ(h.label(key1), "...");
    EXPECT_NE(h.settings().prompt->text().find("belongs to the game"), std::string::npos);
    h.press(Key::J);
    EXPECT_EQ(h.label(key1), "J");
    EXPECT_EQ(PlayerPreferences::current().binding(GameAction::SteerLeft).keys[0], Key::J);
    // Dropping the preferences in memory makes the next current() read the file, so the check
    // below can't pass on the cached value.
    PlayerPreferences::forget();
    EXPECT_EQ(PlayerPreferences::current().binding(GameAction::SteerLeft).keys[0], Key::J)
        << "written to the file";

    // Escape gives up and keeps what was there; it neither closes the screen nor asks to quit.
    key1->press();
    // The slot has to be waiting before Escape arrives, otherwise Escape would close the screen,
    // as it does at the end of this test.
    h.host.runFrames(1);
    h.press(Key::Escape);
    EXPECT_EQ(h.label(key1), "J");
    EXPECT_TRUE(h.settings().panel->activeInHierarchy());
    EXPECT_FALSE(h.asking());

    // Backspace empties the slot; Space and Enter are keys like the others, not DONE.
    engine::ui::Button* key2 = h.slot("steerLeft", "Key2");
    key2->press();
    h.host.runFrames(1);
    h.press(Key::Backspace);
    // Key::None stands for an empty slot; the first key in keys[0] is a separate entry.
    EXPECT_EQ(PlayerPreferences::current().binding(GameAction::SteerLeft).keys[1], Key::None);
    key2->press();
    h.host.runFrames(1);
    h.press(Key::Space);
    EXPECT_EQ(PlayerPreferences::current().binding(GameAction::SteerLeft).keys[1], Key::Space);
    EXPECT_TRUE(h.settings().panel->activeInHierarchy());

    // The pad slot takes a pad button, not a key.
    engine::ui::Button* pad = h.slot("pause", "Pad");
    pad->press();
    h.host.runFrames(1);
    // Q comes first and has to be ignored: the slot goes on waiting and takes the Back button that
    // follows.
    h.press(Key::Q);
    h.rt.input().setPadButton(PadButton::Back, true);
    h.host.runFrames(1);
    h.rt.input().setPadButton(PadButton::Back, false);
    h.host.runFrames(1);
    EXPECT_EQ(PlayerPreferences::current().binding(GameAction::Pause).button, PadButton::Back);
    EXPECT_EQ(h.label(pad), "BACK");
    EXPECT_FALSE(h.asking()) << "the press just bound to pause does not also pause";

    // Resetting brings the defaults back; Escape then closes the screen, and only the screen.
    h.settings().ResetControls();
    // A default-constructed PlayerPreferences holds the default bindings, so no list of keys is
    // repeated here.
    EXPECT_EQ(PlayerPreferences::current().bindings, PlayerPreferences().bindings);
    h.press(Key::Escape);
    EXPECT_FALSE(h.settings().panel->activeInHierarchy());
    EXPECT_FALSE(h.asking());
}

TEST(SettingsScreen, TheSwitchesTakeEffectAtOnceAndAreKept) {
    Home h;
    h.boot();
    h.openSettings();
    // The switch recolours the shared asset itself, which is why this handle sees the change
    // without loading again.
    auto red = h.rt.assets().load<engine::Material>("materials/Red");
    ASSERT_TRUE(red);
    // Copied by value, so it keeps the colour from before the switch.
    const engine::Color fileRed = red->color();

    h.settings().colourBlindButton->press();
    h.settings().largeTextButton->press();
    h.settings().reducedMotionButton->press();
    EXPECT_NE(red->color(), fileRed);
    EXPECT_FLOAT_EQ(engine::ui::Text::sizeScale(), PlayerPreferences::kLargeTextScale);
    EXPECT_EQ(h.label(h.settings().reducedMotionButton.get()), "ON");
    PlayerPreferences::forget();
    const PlayerPreferences& kept = PlayerPreferences::current();
    EXPECT_TRUE(kept.colourBlindPalette && kept.largeText && kept.reducedMotion);

    h.settings().colourBlindButton->press();
    h.settings().largeTextButton->press();
    // Exact equality: switching off has to bring back the original colour, not one computed back
    // from the palette.
    EXPECT_EQ(red->color(), fileRed);
    EXPECT_FLOAT_EQ(engine::ui::Text::sizeScale(), 1);
}

// The frame-rate corner follows its switch on the home screen, and the choice is kept.
TEST(SettingsScreen, TheFrameRateSwitchShowsAndTakesAwayTheReadOut) {
    Home h;
    h.boot();
    h.openSettings();
    auto* corner = h.rt.findObjectOfType<FrameRateCorner>();
    ASSERT_NE(corner, nullptr);
    EXPECT_FALSE(corner->showing());
    h.settings().frameRateButton->press();
    h.host.runFrames(1);
    EXPECT_TRUE(corner->showing());
    EXPECT_NE(corner->getComponentInChildren<FPS>(), nullptr);
    EXPECT_EQ(h.label(h.settings().frameRateButton.get()), "ON");
    PlayerPreferences::forget();
    EXPECT_TRUE(PlayerPreferences::current().frameRate);
    h.settings().frameRateButton->press();
    h.host.runFrames(1);
    EXPECT_FALSE(corner->showing());
}

TEST(SettingsScreen, ADamagedControlsFileIsToldOnTheScreen) {
    Home h;
    // Written before boot, while no preferences are loaded, so this is what the first read finds.
    // The temporary stream closes at the end of the statement, which puts the text on disk in
    // time.
    std::ofstream(h.data.path() / "controls.json") << "{ not json";
    h.boot();
    h.openSettings();
    const std::string notice = h.settings().notice->text();
    EXPECT_NE(notice.find("controls.json"), std::string::npos) << notice;
    EXPECT_NE(notice.find("damaged"), std::string::npos) << notice;
    // A file that can't be parsed leaves the default bindings in force.
    EXPECT_EQ(PlayerPreferences::current().bindings, PlayerPreferences().bindings);
}

TEST(ReducedMotion, TheCameraDoesNotShake) {
    Home h;
    engine::SceneObject* cam = h.rt.createObject("Camera");
    auto* virtualCamera = cam->addComponent<engine::VirtualCamera>();
    auto* shake = cam->addComponent<CameraShake>();
    // One frame lets CameraShake start before it is asked to shake.
    h.host.runFrames(1);
    PlayerPreferences p;
    p.reducedMotion = true;
    std::string error;
    ASSERT_TRUE(PlayerPreferences::apply(p, error)) << error;
    shake->ShakeCamera(20, 1);
    EXPECT_EQ(virtualCamera->noise().amplitudeGain, 0);
    p.reducedMotion = false;
    ASSERT_TRUE(PlayerPreferences::apply(p, error)) << error;
    // The same call now reaches the camera with its full gain of 20, so the zero above came from
    // the setting and not from a shake that never works.
    shake->ShakeCamera(20, 1);
    EXPECT_EQ(virtualCamera->noise().amplitudeGain, 20);
}

}  // namespace
