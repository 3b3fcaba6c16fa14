#pragma once
#include "engine/core/Math.h"

namespace engine {

class Fields;

// The noise stage of a virtual camera: a smooth pseudo-random shake added to what the camera shows
// (never to its transform, so following and damping are unaffected). Six independent channels:
// position along the camera's right, up and forward axes, and pitch, yaw, roll.
// Scene fields (record "noise"): "amplitudeGain" (0: still), "frequencyGain" (1),
// "positionAmplitude" (world units per unit of gain, [0,0,0]), "rotationAmplitude" (degrees per unit
// of gain, [0.1,0.1,0.1]), "frequency" (swings per second at frequency gain 1, 2).
struct CameraNoise {
    float amplitudeGain = 0;
    float frequencyGain = 1;
    vec3 positionAmplitude{0};
    vec3 rotationAmplitude{0.1f};
    float frequency = 2;

    // Offsets at noise time `time` (seconds already scaled by the frequency gain).
    void evaluate(double time, vec3& position, vec3& rotationDegrees) const;
    void describe(Fields& f);
};

}  // namespace engine
