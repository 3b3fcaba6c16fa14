/*
 * Plays clips as a list of voices, which either SDL's audio thread mixes or, on the null device,
 * advance() moves forward by hand. Both work on the same list, guarded by mutex_. Voices that end
 * go to finished_, and releaseFinished() destroys them outside the lock, so the audio callback
 * does not have to free clips. On the null device advance() only moves positions and keeps a
 * snapshot, from which lastMix() produces samples on request.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kChunkFrames = 1024;
// Caps what lastMix() can produce for one advance(): 192000 frames, which is 4 seconds at 48000
// Hz.
constexpr size_t kMaxRecordedFrames = 4 * 48000;

bool envIs(const char* name, std::initializer_list<const char*> values) {
    const char* v = std::getenv(name);
    if (!v) return false;
    for (const char* x : values)
        if (SDL_strcasecmp(v, x) == 0) return true;
    return false;
}

AudioDevice::VoiceSettings sanitized(AudioDevice::VoiceSettings s) {
    // Only NaN differs from itself, and clamp would let it through; it becomes volume 0 or pitch
    // 1.
    s.volume = (s.volume == s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
    s.pitch = (s.pitch == s.pitch) ? std::clamp(s.pitch, 0.0f, 3.0f) : 1.0f;
    return s;
}

}  // namespace

bool AudioDevice::nullRequestedByEnvironment() {
    return envIs("VAULTRUN_AUDIO", {"null", "off", "none", "0"}) || envIs("SDL_AUDIODRIVER", {"dummy"});
}

AudioDevice::AudioDevice(const AudioDeviceOptions& options)
    : sampleRate_(std::clamp(options.sampleRate, 8000, 192000)) {
    // Returning before a device is opened leaves the null device, driven by advance().
    if (options.forceNull || nullRequestedByEnvironment()) return;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no sound output (") + SDL_GetError() + "); using the null device");
        return;
    }
    sdlAudioStarted_ = true;

    SDL_AudioSpec want{};
    want.freq = sampleRate_;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 8192));
    want.callback = &AudioDevice::sdlCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts format and channel count itself, so
    // the callback can count on floats in kChannels channels.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        Log::warning(std::string("audio: cannot open a sound device (") + SDL_GetError() +
                     "); using the null device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioStarted_ = false;
        return;
    }
    device_ = id;
    // The real rate must be stored before the device is unpaused below, since the callback starts
    // then and derives each voice's step from it.
    sampleRate_ = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "sdl";
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);  // joins the audio thread: no callback after this
    if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::sdlCallback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<AudioDevice*>(self);
    device->mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float) * kChannels));
}

AudioDevice::VoiceId AudioDevice::play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings,
                                       double startSeconds) {
    releaseFinished();
    if (!clip || clip->samples() == 0) return 0;
    Voice voice;
    voice.clip = std::move(clip);
    voice.settings = sanitized(settings);
    double start = (startSeconds == startSeconds) ? std::max(0.0, startSeconds) : 0.0;
    // Counted in clip frames: 1.5 s into a 44100 Hz clip is 66150. A start past the end is held at
    // the end, where a loop wraps to 0 and a one-shot ends at the next mix.
    voice.position = std::min(start * voice.clip->frequency(), static_cast<double>(voice.clip->samples()));

    // Declared outside the locked block, so a stolen voice's clip is released without holding up
    // the mixer.
    std::vector<Voice> dropped;
    VoiceId id;
    {
        std::lock_guard lock(mutex_);
        id = voice.id = nextId_++;
        if (static_cast<int>(voices_.size()) >= kMaxVoices) {
            // Steal the oldest one-shot sound; a loop (the music) only when nothing else is left.
            auto victim =
                std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.settings.loop; });
            // Voices join at the back and erase keeps their order, so the first match is the
            // oldest.
            if (victim == voices_.end()) victim = voices_.begin();
            dropped.push_back(std::move(*victim));
            voices_.erase(victim);
        }
        voices_.push_back(std::move(voice));
    }
    return id;
}

void AudioDevice::configure(VoiceId voice, const VoiceSettings& settings) {
    VoiceSettings clean = sanitized(settings);
    std::shared_ptr<AudioMixerGroup> previousOutput;  // released after the lock
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == voice) {
            previousOutput = std::move(v.settings.output);
            v.settings = clean;
        }
}

void AudioDevice::stop(VoiceId voice) {
    std::vector<Voice> stopped;
    {
        std::lock_guard lock(mutex_);
        auto it =
            std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
        if (it == voices_.end()) return;
        stopped.push_back(std::move(*it));
        voices_.erase(it);
    }
}

void AudioDevice::stopAll() {
    std::vector<Voice> stopped;
    {
        std::lock_guard lock(mutex_);
        stopped.swap(voices_);
    }
    releaseFinished();
}

bool AudioDevice::isPlaying(VoiceId voice) const {
    if (voice == 0) return false;
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

// Gives seconds within the clip, whatever the pitch; 0 also stands for an unknown or ended voice.
double AudioDevice::playbackTime(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == voice) return v.position / v.clip->frequency();
    return 0;
}

int AudioDevice::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioDevice::releaseFinished() {
    std::vector<Voice> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
}

void AudioDevice::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    mixVoices(voices_, finished_, out, frames);
}

// Works on whichever lists it is given, so lastMix() can mix its snapshot without touching the
// live voices.
void AudioDevice::mixVoices(std::vector<Voice>& voices, std::vector<Voice>& ended, float* out,
                            int frames) const {
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    for (size_t i = 0; i < voices.size();) {
        if (mixVoice(voices[i], out, frames)) {
            ++i;
        } else {
            ended.push_back(std::move(voices[i]));
            voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Limits the sum, not each voice: two at 0.8 make 1.6 and come out as 1. NaN becomes silence.
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i)
        out[i] = out[i] == out[i] ? std::clamp(out[i], -1.0f, 1.0f) : 0.0f;
}

// Moves a voice as mixVoice() would over the same frames, gain included, but produces no samples.
// A loop of 1000 frames at position 900, moved 300 frames at step 1, lands on 200. False means the
// voice has ended.
bool AudioDevice::skipVoice(Voice& voice, long long frames) const {
    const double length = voice.clip->samples();
    const double step = static_cast<double>(voice.clip->frequency()) / sampleRate_ * voice.settings.pitch;
    const bool loop = voice.settings.loop;
    if (voice.position >= length) {
        if (!loop) return false;
        voice.position = std::fmod(voice.position, length);
    }
    voice.position += step * static_cast<double>(frames);
    if (loop && voice.position >= length) voice.position = std::fmod(voice.position, length);
    float target = voice.settings.volume;
    if (voice.settings.output) target *= voice.settings.output->effectiveGain();
    voice.appliedGain = target;
    return loop || voice.position < length;
}

bool AudioDevice::mixVoice(Voice& voice, float* out, int frames) const {
    const AudioClip& clip = *voice.clip;
    const float* data = clip.data().data();
    const int channels = clip.channels();
    const double length = clip.samples();
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device at pitch 1 gives 0.5.
    // Pitch 0 holds the position still.
    const double step = static_cast<double>(clip.frequency()) / sampleRate_ * voice.settings.pitch;
    const bool loop = voice.settings.loop;

    float target = voice.settings.volume;
    if (voice.settings.output) target *= voice.settings.output->effectiveGain();
    // A gain change glides over one buffer instead of jumping, which would click.
    float gain = voice.appliedGain < 0 ? target : voice.appliedGain;
    // A negative appliedGain means there is no earlier gain to glide from, so the step is 0. Going
    // from 1 to 0.5 over 1000 frames, it is -0.0005.
    const float gainStep = (target - gain) / static_cast<float>(frames);

    for (int f = 0; f < frames; ++f) {
        if (voice.position >= length) {
            if (!loop) return false;
            voice.position = std::fmod(voice.position, length);
        }
        const auto i0 = static_cast<size_t>(voice.position);
        // Fraction between two clip frames: position 2.25 takes frame 2 plus a quarter of the way
        // to frame 3.
        const auto t = static_cast<float>(voice.position - static_cast<double>(i0));
        size_t i1 = i0 + 1;
        bool hasNext = true;
        if (i1 >= static_cast<size_t>(length)) {
            // Past the last frame a loop blends into its first, while a one-shot blends toward
            // zero.
            i1 = 0;
            hasNext = loop;
        }
        gain += gainStep;
        for (int c = 0; c < kChannels; ++c) {
            const int src = channels == 1 ? 0 : c;
            const float a = data[i0 * channels + src];
            const float b = hasNext ? data[i1 * channels + src] : 0.0f;
            out[f * kChannels + c] += (t == 0.0f ? a : a + (b - a) * t) * gain;
        }
        voice.position += step;
    }
    voice.appliedGain = target;
    return loop || voice.position < length;
}

void AudioDevice::advance(double seconds) {
    lastMix_.clear();
    unmixed_.clear();
    unmixedFrames_ = 0;
    if (!isNull() || !(seconds > 0)) return;
    releaseFinished();
    double exact = seconds * sampleRate_ + carry_;
    auto frames = static_cast<long long>(exact);
    // Keeps the fraction so that short steps add up: 4.41 frames now give 4, and 0.41 joins the
    // next call.
    carry_ = exact - static_cast<double>(frames);
    if (frames <= 0) return;
    {
        std::lock_guard lock(mutex_);
        // Taken before the voices move, so lastMix() starts where this step began. The copies
        // share the clips and keep them alive.
        unmixed_ = voices_;
        unmixedFrames_ = std::min<long long>(frames, kMaxRecordedFrames);
        for (size_t i = 0; i < voices_.size();) {
            if (skipVoice(voices_[i], frames)) {
                ++i;
            } else {
                finished_.push_back(std::move(voices_[i]));
                voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    releaseFinished();
}

const std::vector<float>& AudioDevice::lastMix() const {
    // Either already mixed or nothing to mix; repeated calls return the same samples until
    // advance() clears them.
    if (unmixedFrames_ <= 0) return lastMix_;
    // Mixed in the chunks advance() would have used, so gain glides land where a sound card's would.
    std::vector<Voice> ended;
    float chunk[kChunkFrames * kChannels];
    for (long long left = unmixedFrames_; left > 0;) {
        int n = static_cast<int>(std::min<long long>(left, kChunkFrames));
        mixVoices(unmixed_, ended, chunk, n);
        lastMix_.insert(lastMix_.end(), chunk, chunk + n * kChannels);
        left -= n;
    }
    // Lets go of the snapshot's clips. No lock is held here, so lastMix() and advance() must not
    // run at the same time.
    unmixed_.clear();
    unmixedFrames_ = 0;
    return lastMix_;
}

}  // namespace engine
