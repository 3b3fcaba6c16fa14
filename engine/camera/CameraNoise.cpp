#include "engine/camera/CameraNoise.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Fields.h"

namespace engine {
namespace {

// A value in -1..1 for each whole number, the same on every run.
float lattice(int64_t i, uint32_t channel) {
    uint64_t x = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull + channel * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return static_cast<float>(x >> 40) / static_cast<float>(1ull << 23) - 1.0f;
}

// Smooth value noise: lattice values eased together with a quintic curve.
float smoothNoise(double t, uint32_t channel) {
    double base = std::floor(t);
    auto i = static_cast<int64_t>(base);
    float f = static_cast<float>(t - base);
    float u = f * f * f * (f * (f * 6 - 15) + 10);
    return lattice(i, channel) + (lattice(i + 1, channel) - lattice(i, channel)) * u;
}

}  // namespace

void CameraNoise::evaluate(double time, vec3& position, vec3& rotationDegrees) const {
    if (amplitudeGain == 0) {
        position = vec3(0);
        rotationDegrees = vec3(0);
        return;
    }
    const double t = time * frequency;
    for (int axis = 0; axis < 3; ++axis) {
        // Each channel also runs at its own slight offset of speed so they never move in step.
        double speed = 1.0 + 0.13 * axis;
        position[axis] = positionAmplitude[axis] * amplitudeGain * smoothNoise(t * speed, static_cast<uint32_t>(axis));
        rotationDegrees[axis] =
            rotationAmplitude[axis] * amplitudeGain * smoothNoise(t * speed * 1.07, static_cast<uint32_t>(axis + 3));
    }
}

void CameraNoise::describe(Fields& f) {
    f.field("amplitudeGain", amplitudeGain);
    f.field("frequencyGain", frequencyGain);
    f.field("positionAmplitude", positionAmplitude);
    f.field("rotationAmplitude", rotationAmplitude);
    f.field("frequency", frequency);
}

}  // namespace engine
