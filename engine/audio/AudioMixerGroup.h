#pragma once
#include <atomic>
#include <string>

namespace engine {

class AudioMixer;

// One fader of an AudioMixer. Sources routed here are scaled by this group's gain and by the
// gains of every group above it. The volume is set on the main thread; the audio thread reads the
// gains through atomics, so a change is heard from the next mixed buffer on. Owned by its mixer:
// hold a group through the shared_ptr the mixer hands out, which keeps the mixer alive too.
class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, const AudioMixerGroup* parent, float volumeDecibels);
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& name() const { return name_; }
    AudioMixer& audioMixer() const { return mixer_; }
    const AudioMixerGroup* parent() const { return parent_; }

    // Decibels, clamped to -80..+20; -80 is silence. NaN is ignored.
    float volume() const { return volume_; }
    void setVolume(float decibels);

    // Product of the linear gains from this group up to the master; any thread.
    float effectiveGain() const;

private:
    AudioMixer& mixer_;
    std::string name_;
    const AudioMixerGroup* parent_;
    float volume_ = 0;
    std::atomic<float> gain_{1.0f};
};

}  // namespace engine
