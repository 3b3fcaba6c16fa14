#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class AudioMixerGroup;

struct AudioDeviceOptions {
    // Use the null device even if a sound card is there (headless runs, CI, --no-audio).
    bool forceNull = false;
    // Requested output rate; an SDL device may give another (see sampleRate()).
    int sampleRate = 44100;
    int bufferFrames = 1024;
};

// The sound output and our mixer. Voices (one playing clip each) are summed, scaled by their volume
// and their output group's gain, resampled for pitch and clip rate, into stereo float frames.
//
// A real device pulls mixed frames on SDL's audio thread. The null device has no thread: it mixes
// only when told to, by advance() (the audio system calls it once per frame with the frame's real
// time, so playback progresses and ends in headless runs) or by mix() directly (tests).
// The null device is chosen when forceNull is set, when VAULTRUN_AUDIO is "null" or "off", when
// SDL_AUDIODRIVER is "dummy", or when SDL audio cannot start or open; a run never fails for want of
// a sound card.
//
// Threads: every function except mix() is for the main thread. Voice state is shared with the
// audio thread under one mutex, held for one mixed buffer at most.
class AudioDevice {
public:
    using VoiceId = std::uint64_t;  // 0 is "no voice"
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 64;

    struct VoiceSettings {
        float volume = 1;  // linear, 0..1
        float pitch = 1;   // playback speed, 0..3 (0 holds the voice where it is)
        bool loop = false;
        std::shared_ptr<AudioMixerGroup> output;  // none: straight to the device
    };

    explicit AudioDevice(const AudioDeviceOptions& options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isNull() const { return device_ == 0; }
    // "null" or SDL's driver name.
    const std::string& driverName() const { return driver_; }
    int sampleRate() const { return sampleRate_; }
    static bool nullRequestedByEnvironment();

    // Starts `clip` from `startSeconds`. With kMaxVoices playing, the oldest non-looping voice is
    // dropped to make room. Returns 0 (and plays nothing) for a null or empty clip.
    VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings,
                 double startSeconds = 0);
    // New volume, pitch, loop or output for a playing voice; ignored once the voice has ended.
    void configure(VoiceId voice, const VoiceSettings& settings);
    void stop(VoiceId voice);
    void stopAll();
    bool isPlaying(VoiceId voice) const;
    // Seconds into the clip of a playing voice, else 0.
    double playbackTime(VoiceId voice) const;
    int voiceCount() const;

    // Overwrites `out` with `frames` interleaved stereo frames, clamped to [-1, 1], and moves the
    // voices on. The SDL callback calls this; so may tests on a null device.
    void mix(float* out, int frames);

    // Null device: moves the voices on by `seconds` of output (fractions of a frame carry over), as
    // mixing that much would. Real device: does nothing (SDL drives it).
    void advance(double seconds);
    // What the last advance() would have sent to a sound card, up to a few seconds of it. Nobody
    // hears a null device, so the mixing is done here, on the first call after an advance.
    const std::vector<float>& lastMix() const;

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0;     // in clip frames
        float appliedGain = -1;  // gain reached at the end of the last buffer; <0 before the first
    };

    static void sdlCallback(void* self, std::uint8_t* stream, int length);
    // Overwrites `out` as mix() does, from `voices`; the ones that end move to `ended`.
    void mixVoices(std::vector<Voice>& voices, std::vector<Voice>& ended, float* out, int frames) const;
    // Returns false when the voice has ended.
    bool mixVoice(Voice& voice, float* out, int frames) const;
    // Moves a voice on by `frames` output frames without mixing it; false when it has ended.
    bool skipVoice(Voice& voice, long long frames) const;
    void releaseFinished();

    std::uint32_t device_ = 0;
    std::string driver_ = "null";
    int sampleRate_ = 44100;
    bool sdlAudioStarted_ = false;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    // Ended voices wait here so their clips and mixers are released on the main thread, not the audio one.
    std::vector<Voice> finished_;
    VoiceId nextId_ = 1;

    double carry_ = 0;
    // The voices as the last advance() found them and the frames it covered, until lastMix() mixes them.
    mutable std::vector<Voice> unmixed_;
    mutable long long unmixedFrames_ = 0;
    mutable std::vector<float> lastMix_;
};

}  // namespace engine
