/*
 * Keeps a fader's decibel volume in step with its linear gain, and multiplies gains up the parent
 * chain.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>

#include "engine/audio/Decibels.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, const AudioMixerGroup* parent,
                                 float volumeDecibels)
    : mixer_(mixer), name_(std::move(name)), parent_(parent) {
    setVolume(volumeDecibels);
}

void AudioMixerGroup::setVolume(float decibels) {
    if (decibels != decibels) return;  // NaN: keep the current volume
    volume_ = std::clamp(decibels, kSilenceDecibels, kMaxDecibels);
    // Relaxed order is enough: each gain stands alone and publishes no other data.
    gain_.store(decibelsToGain(volume_), std::memory_order_relaxed);
}

float AudioMixerGroup::effectiveGain() const {
    float gain = 1.0f;
    // Two faders at gain 0.5, one above the other, give 0.25.
    for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= g->gain_.load(std::memory_order_relaxed);
    return gain;
}

}  // namespace engine
