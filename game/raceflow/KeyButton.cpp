/*
 * Polls the player's control for one action and forwards it to a button, unless a settings screen
 * has claimed the keys.
 */
#include "game/raceflow/KeyButton.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/profile/PlayerPreferences.h"
#include "game/raceflow/SettingsScreen.h"

void KeyButton::describe(engine::Fields& f) {
    f.field("action", action).field("button", button);
}

void KeyButton::onStart() {
    if (!button) button = getComponent<engine::ui::Button>();
    // A wrong name is reported once here; onUpdate looks it up again and returns quietly each
    // time.
    if (!PlayerPreferences::actionFromName(action))
        engine::Log::error("KeyButton on '" + sceneObject().name() + "': no action \"" + action + "\"");
}

SettingsScreen* KeyButton::settingsAbove() const {
    // Starts at this object itself, so a screen beside the button counts too.
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (auto* screen = t->sceneObject().getComponent<SettingsScreen>()) return screen;
    return nullptr;
}

void KeyButton::onUpdate() {
    std::optional<GameAction> a = PlayerPreferences::actionFromName(action);
    engine::ui::Button* b = button.get();
    if (!a || !b || !b->sceneObject().activeInHierarchy() || !b->interactable()) return;
    // The settings screen owns the keys while it is shown, even for a button beneath it.
    SettingsScreen* screen = settingsAbove();
    // A button inside a settings screen waits only while that screen is busy; one outside is
    // blocked while any screen is open.
    if (screen ? screen->busy() : SettingsScreen::anyOpen()) return;
    if (PlayerPreferences::current().pressed(*a)) b->press();
}
