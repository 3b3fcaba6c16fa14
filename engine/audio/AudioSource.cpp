/*
 * Turns a source's fields into device voices. play() and unPause() keep one main voice in voice_,
 * while playOneShot() adds independent voices to oneShots_. Each setter stores its value and then
 * calls applySettings(), which pushes fresh settings to the voices already started. Pausing gives
 * up the voice and remembers only a time, so resuming starts a new voice there.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroupCodec.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

float clampOr(float v, float lo, float hi, float fallback) {
    // Only NaN differs from itself, so NaN takes the fallback; std::clamp alone would let it
    // through.
    return v == v ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    applySettings();
}

void AudioSource::setVolume(float volume) {
    volume_ = clampOr(volume, 0.0f, 1.0f, volume_);
    applySettings();
}

void AudioSource::setPitch(float pitch) {
    pitch_ = clampOr(pitch, 0.0f, 3.0f, pitch_);
    applySettings();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    applySettings();
}

void AudioSource::setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    output_ = std::move(group);
    applySettings();
}

AudioDevice::VoiceSettings AudioSource::settings(float volumeScale) const {
    AudioDevice::VoiceSettings s;
    // Clamped again after scaling, and because describe() binds volume_ and pitch_ directly, past
    // the setters. Volume 0.5 with scale 0.4 gives 0.2.
    s.volume = mute_ ? 0.0f : clampOr(volume_ * volumeScale, 0.0f, 1.0f, 0.0f);
    s.pitch = clampOr(pitch_, 0.0f, 3.0f, 1.0f);
    s.loop = loop_;
    s.output = output_;
    return s;
}

AudioDevice* AudioSource::openDevice() const {
    auto* system = runtime().findSystem<AudioSystem>();
    return system ? system->deviceIfOpen() : nullptr;
}

void AudioSource::applySettings() {
    AudioDevice* device = openDevice();
    if (!device) return;
    if (voice_) device->configure(voice_, settings());
    for (const OneShot& shot : oneShots_) {
        AudioDevice::VoiceSettings s = settings(shot.volumeScale);
        // settings() copies loop_, which belongs to the main sound; a one-shot that took it would
        // repeat until stopped.
        s.loop = false;
        device->configure(shot.voice, s);
    }
}

void AudioSource::play() {
    // Forgets the pause point, so a later unPause() does not start a second voice over this one.
    pausedAt_.reset();
    AudioDevice& device = runtime().system<AudioSystem>().device();
    if (voice_) device.stop(voice_);
    voice_ = clip_ ? device.play(clip_, settings()) : 0;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    AudioDevice& device = runtime().system<AudioSystem>().device();
    // Drops the one-shots that have ended, so the list does not grow with each call.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !device.isPlaying(s.voice); });
    AudioDevice::VoiceSettings s = settings(clampOr(volumeScale, 0.0f, 1.0f, 1.0f));
    s.loop = false;
    if (auto id = device.play(std::move(clip), s)) oneShots_.push_back({id, volumeScale});
}

void AudioSource::stop() {
    pausedAt_.reset();
    if (AudioDevice* device = openDevice()) {
        if (voice_) device->stop(voice_);
        for (const OneShot& shot : oneShots_) device->stop(shot.voice);
    }
    // Cleared even when no device is open, so no old voice id outlives a stop().
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::pause() {
    AudioDevice* device = openDevice();
    if (!device || !device->isPlaying(voice_)) return;
    // Must be read before the stop: the device reports 0 for a voice that no longer plays.
    pausedAt_ = device->playbackTime(voice_);
    device->stop(voice_);
    voice_ = 0;
}

void AudioSource::unPause() {
    // Returning here without a clip keeps the pause point, so unPause() can still resume once a
    // clip is set.
    if (!pausedAt_ || !clip_) return;
    double at = *pausedAt_;
    pausedAt_.reset();
    voice_ = runtime().system<AudioSystem>().device().play(clip_, settings(), at);
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = openDevice();
    // False while paused, since pause() stops the voice; time() still answers then, from
    // pausedAt_.
    return device && device->isPlaying(voice_);
}

float AudioSource::time() const {
    if (pausedAt_) return static_cast<float>(*pausedAt_);
    AudioDevice* device = openDevice();
    return device ? static_cast<float>(device->playbackTime(voice_)) : 0.0f;
}

void AudioSource::describe(Fields& f) {
    f.field("clip", clip_)
        .field("playOnAwake", playOnAwake_)
        .field("loop", loop_)
        .field("volume", volume_)
        .field("pitch", pitch_)
        .field("mute", mute_)
        .field("output", output_)
        .field("finishWhenGone", finishWhenGone_)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause)
        .property("isPlaying", [this] { return json(isPlaying()); });
}

void AudioSource::onEnable() {
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
    // The voice is let go, not stopped: the device ends it with its clip.
    if (finishWhenGone_ && !loop_) voice_ = 0;
    // With voice_ zeroed above, this skips the main sound but still ends the one-shots and drops
    // any pause point. The order matters: stopping first would cut the sound off.
    stop();
}

void AudioSource::onDestroy() {
    // After an earlier disable, voice_ is already 0 and the one-shot list empty, so a sound left
    // to finish is not cut off here.
    onDisable();
}

}  // namespace engine
