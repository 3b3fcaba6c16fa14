/*
 * Holds process-wide device options in a function-local static and builds the device from them on
 * the first device() call. Later changes to the options leave an already opened device as it is.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

namespace engine {

namespace {

std::optional<AudioDeviceOptions>& defaultOptions() {
    static std::optional<AudioDeviceOptions> options;
    return options;
}

}  // namespace

void AudioSystem::setDefaultDeviceOptions(std::optional<AudioDeviceOptions> options) {
    defaultOptions() = std::move(options);
}

AudioDevice& AudioSystem::device() {
    if (!device_) {
        AudioDeviceOptions options;
        // Given options replace the automatic choice as a whole, so their own forceNull counts and
        // SDL is not asked.
        if (defaultOptions())
            options = *defaultOptions();
        else
            options.forceNull = SDL_WasInit(SDL_INIT_VIDEO) == 0;
        device_ = std::make_unique<AudioDevice>(options);
    }
    return *device_;
}

void AudioSystem::advanceAudio(float unscaledDt) {
    // A null device keeps pace with the frame's real time.
    if (device_ && device_->isNull()) device_->advance(unscaledDt);
}

}  // namespace engine
