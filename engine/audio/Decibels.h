#pragma once

namespace engine {

// Mixer volumes are in decibels. Like the usual mixer faders, the range is -80 dB (silence) to +20 dB.
constexpr float kSilenceDecibels = -80.0f;
constexpr float kMaxDecibels = 20.0f;

// 10^(dB/20); exactly 0 at or below -80 dB so a muted group is truly silent.
float decibelsToGain(float decibels);
// The inverse; gains at or below 10^-4 (and non-positive ones) give -80 dB.
float gainToDecibels(float gain);

}  // namespace engine
