#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

// Plays clips from a scene object. Scene data fields: "clip" (asset path, e.g. "sounds/jump"),
// "playOnAwake" (default true), "loop", "volume" (0..1), "pitch" (0..3), "mute", "output" (a mixer
// group: "audio/SFX" or "audio/SFX:UI"; none plays straight to the device) and "finishWhenGone".
// Callable methods: "play", "stop", "pause", "unPause".
//
// Main thread only. Sound is not scaled by the game's time scale. When enabled with playOnAwake and a
// clip it plays from the start; disabling or destroying the source stops everything it plays (but see
// finishWhenGone).
class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Takes effect at the next play(); a playing sound keeps its clip.
    void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float pitch);  // clamped to 0..3
    bool mute() const { return mute_; }
    void setMute(bool mute);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return output_; }
    void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    // When set, a sound started by play() that does not loop runs to its end when the source is
    // disabled or destroyed: a button's click that changes the scene is still heard.
    bool finishWhenGone() const { return finishWhenGone_; }
    void setFinishWhenGone(bool on) { finishWhenGone_ = on; }

    // Plays the clip from its start, replacing what play() started before; nothing without a clip.
    void play();
    // Plays `clip` once on top of whatever plays, at volume x volumeScale; not looped, not reported
    // by isPlaying(), ended by stop().
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void stop();
    // Holds the sound started by play() where it is; unPause() goes on from there.
    void pause();
    void unPause();

    // Whether the sound started by play() is still sounding (a loop until stopped).
    bool isPlaying() const;
    // Seconds into the clip of the sound started by play(), 0 when none.
    float time() const;

    void describe(Fields& fields) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AudioDevice::VoiceSettings settings(float volumeScale = 1.0f) const;
    void applySettings();
    AudioDevice* openDevice() const;  // null when no voice has been started (nothing to tell)

    std::shared_ptr<AudioClip> clip_;
    bool playOnAwake_ = true;
    bool finishWhenGone_ = false;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    std::shared_ptr<AudioMixerGroup> output_;

    AudioDevice::VoiceId voice_ = 0;
    struct OneShot {
        AudioDevice::VoiceId voice;
        float volumeScale;
    };
    std::vector<OneShot> oneShots_;
    std::optional<double> pausedAt_;
};

}  // namespace engine
