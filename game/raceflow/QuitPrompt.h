#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The home screen's answer to Escape (and the back key, and Start): a question before the game closes.
// The press shows `panel`; a second press, or Cancel, hides it; Quit closes the game.
class QuitPrompt : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;

    void Ask();
    void Cancel();
    void Quit();

    void describe(engine::Fields& f) override;
    void onLateUpdate() override;
};
