/*
 * Asks before closing the game: the back key toggles the panel, and its buttons reach Cancel and
 * Quit by method name.
 */
#include "game/raceflow/QuitPrompt.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AppQuit.h"
#include "game/raceflow/BackKey.h"

void QuitPrompt::describe(engine::Fields& f) {
    f.field("panel", panel);
    f.method("Ask", &QuitPrompt::Ask).method("Cancel", &QuitPrompt::Cancel).method("Quit", &QuitPrompt::Quit);
}

void QuitPrompt::Ask() {
    if (panel) panel->setActive(true);
}

void QuitPrompt::Cancel() {
    if (panel) panel->setActive(false);
}

void QuitPrompt::Quit() {
    engine::AppQuit::request();
}

void QuitPrompt::onLateUpdate() {
    // Looked at in the late update, while SettingsScreen asks for the same key in onUpdate.
    // Whether the panel is really visible decides between hiding and showing it.
    if (!BackKey::take()) return;
    if (panel && panel->activeInHierarchy())
        Cancel();
    else
        Ask();
}
