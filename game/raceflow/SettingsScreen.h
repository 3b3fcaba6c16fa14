#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/profile/PlayerPreferences.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// The controls and accessibility screen. `controls` holds one row an action, named as the action is
// in the controls file ("steerLeft"...), each with buttons "Key1", "Key2" and "Pad" that carry a
// "Label" text: a click on one waits for the key (or pad button) to put there; Escape gives up,
// Backspace empties the slot, and the keys the game keeps for itself (F3, F11, K) are refused. The three
// switches flip reduced motion, the colour-blind-safe course colours and larger text. Every change is written
// to the controls file at once and takes effect at once. While the screen is shown, Escape closes it and
// nothing beneath it answers keys.
class SettingsScreen : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Transform> controls;
    engine::Ref<engine::ui::Button> reducedMotionButton;
    engine::Ref<engine::ui::Button> colourBlindButton;
    engine::Ref<engine::ui::Button> largeTextButton;
    engine::Ref<engine::ui::Button> frameRateButton;
    engine::Ref<engine::ui::Text> prompt;
    engine::Ref<engine::ui::Text> notice;

    void Show();
    void Hide();
    void ResetControls();
    void ToggleReducedMotion();
    void ToggleColourBlind();
    void ToggleLargeText();
    void ToggleFrameRate();
    // Waits for the key or button of `slot` (0 and 1 keys, 2 the pad button) of the action named.
    void Capture(const std::string& action, int slot);

    // A settings screen is shown somewhere (or was closed this frame): keys belong to it.
    static bool anyOpen();
    // Waiting for a key, or took one this frame: that key is not for anything else.
    bool busy() const;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

    static std::string keyLabel(engine::Key key);
    static std::string buttonLabel(engine::PadButton button);

private:
    struct Waiting {
        GameAction action;
        int slot;
        long long since;
    };
    void change(const PlayerPreferences& next);
    void refresh();
    void finishCapture(std::optional<engine::Key> key, std::optional<engine::PadButton> button);

    std::optional<Waiting> waiting_;
    long long capturedFrame_ = -1;
    bool counted_ = false;
};
