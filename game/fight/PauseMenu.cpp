/*
 * Halts and resumes play by switching game time, swipe input and the panel together, behind one
 * paused flag. The buttons and the back key all come down to Pause and Resume. Restart, Home and
 * the end of the level go through Resume first, so stopped time is not carried past them.
 */
#include "game/fight/PauseMenu.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkService.h"
#include "game/fight/SwipeController.h"
#include "game/fight/TimeManager.h"
#include "game/persistence/Constant.h"
#include "game/raceflow/BackKey.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/UIOperations.h"

void PauseMenu::describe(engine::Fields& f) {
    f.field("panel", panel);
    f.method("Pause", &PauseMenu::Pause).method("Resume", &PauseMenu::Resume);
    f.method("Restart", &PauseMenu::Restart).method("Home", &PauseMenu::Home);
    f.property("paused", [this] { return engine::json(paused_); });
}

void PauseMenu::onStart() {
    if (GameManager* game = GameManager::Instance()) game->OnGameEnd.AddListener(this, &PauseMenu::onGameEnd);
}

void PauseMenu::onDestroy() {
    // Fetched again and tested, as the manager may already be gone when the level is torn down.
    if (GameManager* game = GameManager::Instance())
        game->OnGameEnd.RemoveListener(this, &PauseMenu::onGameEnd);
}

void PauseMenu::onGameEnd(bool) {
    // Set before resuming and not cleared again, so every later Pause is refused.
    ended_ = true;
    Resume();
}

void PauseMenu::Pause() {
    if (paused_ || ended_) return;
    TimeManager* time = TimeManager::Instance();
    // Tested before paused_ is set, so a pause that cannot happen leaves the flag, the swipes and
    // the panel as they were.
    if (!time) {
        engine::Log::error("PauseMenu: no TimeManager in the level; the game cannot pause");
        return;
    }
    paused_ = true;
    time->Pause();
    if (SwipeController* swipes = SwipeController::Instance()) swipes->setIsPaused(true);
    if (panel) panel->setActive(true);
}

void PauseMenu::Resume() {
    // Makes a call without a pause harmless, which lets the other methods call Resume without
    // asking.
    if (!paused_) return;
    paused_ = false;
    if (TimeManager* time = TimeManager::Instance()) time->Resume();
    if (SwipeController* swipes = SwipeController::Instance()) swipes->setIsPaused(false);
    if (panel) panel->setActive(false);
}

void PauseMenu::Restart() {
    Resume();
    if (UIOperations* ui = UIOperations::Instance())
        ui->ResetButton();
    else
        runtime().loadScene(runtime().activeScene().name);
}

void PauseMenu::Home() {
    Resume();
    engine::net::NetworkService::current().disconnect();
    runtime().loadScene(Constant::HOME_SCENE);
}

void PauseMenu::onLateUpdate() {
    if (!BackKey::take()) return;
    if (paused_)
        Resume();
    else
        Pause();
}
