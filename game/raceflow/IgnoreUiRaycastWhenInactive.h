#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Camera;
}

// A hit-test filter: its element takes touches only while its object is active in the hierarchy.
class IgnoreUiRaycastWhenInactive : public engine::Component, public engine::ui::IRaycastFilter {
public:
    bool IsRaycastLocationValid(engine::vec2 screenPoint, const engine::Camera* camera) const;
    bool isRaycastLocationValid(engine::vec2 screenPoint) override {
        return IsRaycastLocationValid(screenPoint, nullptr);
    }
};
