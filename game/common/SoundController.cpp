/*
 * Describes the click source as a field, after the Singleton base's own description.
 */
#include "game/common/SoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"

void SoundController::describe(engine::Fields& f) {
    Singleton<SoundController>::describe(f);
    f.field("btnClickAudioSource", btnClickAudioSource);
}
