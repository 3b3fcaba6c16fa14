/*
 * Turns WAV data into float clips that the mixer can read directly. Loading from a file and from
 * memory both open an SDL stream and then share one path: SDL decodes the container, the samples
 * become floats, a partial last frame is cut, and create() checks the result before building the
 * clip. Failures come back as null, with a text in the optional error string.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

void registerAudioClipLoader() {
    ::engine::Assets::registerLoader(
        typeid(AudioClip), [](const AssetRequest& request, std::string& error) -> std::shared_ptr<Asset> {
            return AudioClip::loadWav(request.file(".wav"), &error);
        });
}

namespace {

// Without an error string this just returns false, so callers can report a failure without
// checking the pointer first.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// SDL_LoadWAV hands back the file's own sample format; the mixer wants floats.
bool convertToFloat(const Uint8* bytes, Uint32 length, SDL_AudioFormat format, std::vector<float>& out,
                    std::string& why) {
    switch (format) {
        case AUDIO_U8:
            out.resize(length);
            // Unsigned 8-bit audio is silent at 128, so 0 becomes -1, 128 becomes 0 and 255
            // becomes about 0.992.
            for (Uint32 i = 0; i < length; ++i) out[i] = (static_cast<float>(bytes[i]) - 128.0f) / 128.0f;
            return true;
        case AUDIO_S16LSB:
            // Integer division drops an incomplete last sample: 7 bytes give 3 values.
            out.resize(length / 2);
            for (size_t i = 0; i < out.size(); ++i) {
                int16_t v;
                // Copying the bytes avoids a misaligned or wrongly typed read through the byte
                // pointer.
                std::memcpy(&v, bytes + 2 * i, 2);
                out[i] = static_cast<float>(v) / 32768.0f;
            }
            return true;
        case AUDIO_S32LSB:
            out.resize(length / 4);
            for (size_t i = 0; i < out.size(); ++i) {
                int32_t v;
                std::memcpy(&v, bytes + 4 * i, 4);
                // Dividing in double keeps all 32 bits until the single rounding to float.
                out[i] = static_cast<float>(static_cast<double>(v) / 2147483648.0);
            }
            return true;
        case AUDIO_F32LSB:
            out.resize(length / 4);
            for (size_t i = 0; i < out.size(); ++i) {
                float v;
                std::memcpy(&v, bytes + 4 * i, 4);
                out[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f)
                                          : 0.0f;  // a NaN in a file must not poison the mix
            }
            return true;
        default:
            why = "unsupported sample format";
            return false;
    }
}

std::shared_ptr<AudioClip> loadFromRw(SDL_RWops* rw, const std::string& name, std::string* error) {
    if (!rw) {
        fail(error, "cannot open audio file '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure too, so nothing here closes it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &bytes, &length)) {
        fail(error, "cannot read WAV file '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    std::vector<float> samples;
    std::string why;
    bool ok = convertToFloat(bytes, length, spec.format, samples, why);
    // The samples are already converted, so the buffer is freed before either outcome returns.
    SDL_FreeWAV(bytes);
    if (!ok) {
        fail(error, "cannot read WAV file '" + name + "': " + why);
        return nullptr;
    }
    // create() rejects partial frames, so a stereo file with 7 samples keeps 6. The test avoids a
    // modulo by zero and leaves a bad channel count for create() to report.
    if (spec.channels > 0) samples.resize(samples.size() - samples.size() % spec.channels);
    std::string createError;
    auto clip = AudioClip::create(name, std::move(samples), spec.channels, spec.freq, &createError);
    if (!clip) fail(error, "cannot read WAV file '" + name + "': " + createError);
    return clip;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::vector<float> interleaved, int channels,
                                             int frequency, std::string* error) {
    if (channels != 1 && channels != 2) {
        fail(error, "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)");
        return nullptr;
    }
    if (frequency < 1000 || frequency > 192000) {
        fail(error, "unsupported sample rate " + std::to_string(frequency) + " Hz");
        return nullptr;
    }
    // The channel check above rules out a zero divisor. An empty list passes and makes a clip of
    // length 0.
    if (interleaved.size() % static_cast<size_t>(channels) != 0) {
        fail(error, "sample count is not a whole number of frames");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(interleaved), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& file, std::string* error) {
    return loadFromRw(SDL_RWFromFile(file.c_str(), "rb"), file, error);
}

std::shared_ptr<AudioClip> AudioClip::loadWavFromMemory(const void* bytes, size_t size, std::string name,
                                                        std::string* error) {
    // SDL takes the size as an int, hence the upper bound. The buffer is decoded before this
    // returns, so the caller may free it afterwards.
    if (!bytes || size == 0 || size > 0x7fffffff) {
        fail(error, "cannot read WAV data '" + name + "': empty or oversized buffer");
        return nullptr;
    }
    return loadFromRw(SDL_RWFromConstMem(bytes, static_cast<int>(size)), name, error);
}

}  // namespace engine
