#pragma once
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/Message.h"
#include "game/framework/Singleton.h"

namespace engine::ui {
class Graphic;
class Image;
class RectTransform;
}  // namespace engine::ui

// The panel that covers a background scene load. It plays its own animation when it starts: the dots
// bounce and the bar fills for holdTime seconds, then the whole panel fades out over fadeTime seconds;
// at the end it sends OnAnimateDone and removes itself. With isDestroyOnLoad false (the template's
// setting) it stays on screen across the switch, so the new scene appears under the fading panel.
class LoadingPanel : public Utility::Singleton<LoadingPanel> {
public:
    float holdTime = 0.8f;
    float fadeTime = 0.35f;
    engine::Ref<engine::ui::Image> bar;
    std::vector<engine::Ref<engine::ui::RectTransform>> dots;
    float dotHeight = 24;

    // Sent when the panel's animation has ended, just before the panel goes.
    Generic::Message<>& OnAnimateDone() { return onAnimateDone; }

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    engine::Routine Animate();
    engine::Routine DestroyPanel();
    void setOpacity(float k);

    Generic::Message<> onAnimateDone;
    std::vector<std::pair<engine::Ref<engine::ui::Graphic>, float>> graphics;  // with their own alpha
    std::vector<engine::vec2> dotRest;
};
