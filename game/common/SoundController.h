#pragma once
#include "engine/core/Ref.h"
#include "game/framework/Singleton.h"

namespace engine {
class AudioSource;
}

// The one holder of the user-interface click sound (see CommonFunctions::AddBtnSound).
class SoundController : public Utility::Singleton<SoundController> {
public:
    engine::Ref<engine::AudioSource> btnClickAudioSource;

    void describe(engine::Fields& f) override;
};
