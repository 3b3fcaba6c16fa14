#pragma once
#include <string>

#include "engine/core/Component.h"

// A frame-time and frame-rate read-out in the upper-left corner, in red, sized to the screen height.
// Creating one raises the engine's target frame rate to 300 for the rest of the run.
class FPS : public engine::Component {
public:
    // Smoothed real frame time, seconds.
    float deltaTime = 0;

    // The read-out as drawn: "16.7 ms (60 fps)", in the device's number format.
    std::string Text() const;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onUpdate() override;
    // The immediate-mode drawing pass of this engine is any per-frame hook; the late tick draws.
    void onLateUpdate() override;
};
