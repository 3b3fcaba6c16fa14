#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

// The touch area of the start screen: a pointer going down on it starts the race, once. Needs a raycast
// target (an image) on its object.
class StartGameController : public engine::Component, public engine::ui::IPointerDownHandler {
public:
    void onPointerDown(const engine::ui::PointerEvent& eventData) override;
};
