#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Button;
}
class SettingsScreen;

// Presses a button from the keyboard or a pad: when the player's control for `action` (an action name
// of the controls file, "startRace" by default) goes down while the button is shown and interactable,
// the button is pressed as a click would. The button on this object unless `button` names another.
class KeyButton : public engine::Component {
public:
    std::string action = "startRace";
    engine::Ref<engine::ui::Button> button;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    SettingsScreen* settingsAbove() const;
};
