#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

// Decoded sound: 32-bit float PCM, interleaved when stereo. Immutable once made, so the audio
// thread reads the samples of a playing clip without locking; sources share clips by shared_ptr.
// Loaded by path through the engine's assets ("sounds/jump" -> content/sounds/jump.wav) or
// made from generated samples.
class AudioClip : public Asset {
public:
    // Null (and `error` set) unless 1 or 2 channels, a rate of 1000..192000 Hz and whole frames.
    static std::shared_ptr<AudioClip> create(std::string name, std::vector<float> interleaved, int channels,
                                             int frequency, std::string* error = nullptr);

    // Reads a RIFF/WAVE file (PCM 8/16/32-bit or float, mono or stereo). A missing or corrupt file
    // gives null and an error naming the file; it never throws. A data chunk cut short keeps the
    // whole frames that are there.
    static std::shared_ptr<AudioClip> loadWav(const std::string& file, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> loadWavFromMemory(const void* bytes, size_t size, std::string name,
                                                        std::string* error = nullptr);

    ~AudioClip() override = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Length in sample frames (one value per channel).
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    const std::vector<float>& data() const { return data_; }

private:
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency);

    std::string name_;
    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 44100;
};

}  // namespace engine

namespace engine {
// Lets the asset cache load clips (.wav); the folder's registration calls it once.
void registerAudioClipLoader();
}  // namespace engine
