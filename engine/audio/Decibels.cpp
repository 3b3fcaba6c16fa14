/*
 * Converts between decibels and linear gain within the mixer's range; 20 dB gives gain 10 and -20
 * dB gives 0.1.
 */
#include "engine/audio/Decibels.h"

#include <algorithm>
#include <cmath>

namespace engine {

float decibelsToGain(float decibels) {
    if (!(decibels > kSilenceDecibels)) return 0.0f;  // also catches NaN
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float gainToDecibels(float gain) {
    // The negated test also catches NaN.
    if (!(gain > 0.0f)) return kSilenceDecibels;
    return std::clamp(20.0f * std::log10(gain), kSilenceDecibels, kMaxDecibels);
}

}  // namespace engine
