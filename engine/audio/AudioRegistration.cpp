/*
 * Makes audio sources known to the component registry by name and sets up clip and mixer loading,
 * in one call.
 */
#include "engine/audio/AudioRegistration.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void registerAudioTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<AudioSource>("AudioSource");
    registerAudioClipLoader();
    registerAudioMixerLoader();
}

}  // namespace engine
