#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The level's pause: the pause button of the playing screen, or the player's pause control (Escape,
// the back key, the pad's Start), shows `panel` and stops game time through TimeManager; Resume (or the
// pause control again) lifts it. Restart reloads the level, Home goes to the home scene. Once the level
// has ended there is nothing to pause.
class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;

    void Pause();
    void Resume();
    void Restart();
    void Home();
    bool paused() const { return paused_; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    void onGameEnd(bool isVictory);

    bool paused_ = false;
    bool ended_ = false;
};
