#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Keeps its object (a racer's overhead label) at a head point, every frame.
class CanvasPlayerFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> TopHead;

    void describe(engine::Fields& f) override;
    void onUpdate() override;
};
