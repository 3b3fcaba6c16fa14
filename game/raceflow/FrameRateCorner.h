#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

// Shows the frame-rate read-out (`readout`, a template carrying FPS) while the player's FRAME RATE
// setting is on, and takes it away when it is switched off; the scene needs nothing else.
class FrameRateCorner : public engine::Component {
public:
    engine::TemplateRef readout;

    bool showing() const { return static_cast<bool>(shown_); }

    void describe(engine::Fields& f) override;
    void onUpdate() override;

private:
    engine::Ref<engine::SceneObject> shown_;
};
