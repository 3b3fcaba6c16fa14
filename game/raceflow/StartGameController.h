#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

// The touch area of the start screen: a pointer going down on it starts the race, once. Needs a raycast
// target (an image) on its object. The player's start control (Space, Enter, the pad's A) does the same
// while the area is shown and the game is not paused.
class StartGameController : public engine::Component, public engine::ui::IPointerDownHandler {
public:
    void onPointerDown(const engine::ui::PointerEvent& eventData) override;
    void onUpdate() override;
};
