#pragma once
#include <memory>
#include <optional>

#include "engine/audio/AudioDevice.h"
#include "engine/core/RuntimeSystem.h"

namespace engine {

class Runtime;

// The runtime's sound output: one AudioDevice, opened on first use (the first sound played).
// Which device: the options given to setDefaultDeviceOptions() if any; otherwise a real SDL device
// when SDL video is up (a windowed run) and the null device when it is not (headless runs, tests).
// The null device is advanced by the frame's real time once per frame, in the audio step
// (Runtime::frame, step 12, after late ticks and cameras), so sounds end and loops wrap in headless
// runs as they would on a sound card.
class AudioSystem : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::AudioSystem;

    explicit AudioSystem(Runtime&) {}

    // Process-wide choice for devices opened from now on; nullopt restores the automatic choice.
    static void setDefaultDeviceOptions(std::optional<AudioDeviceOptions> options);

    AudioDevice& device();
    // The device if it has been opened, else null (nothing has played yet).
    AudioDevice* deviceIfOpen() { return device_.get(); }

    void advanceAudio(float unscaledDt) override;

private:
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
