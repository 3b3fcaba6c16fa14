#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/racer/RaceMusic.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The level's music player, beside the music's AudioSource: the race track plays from the start, and
// the fight on the finish platform crossfades to fightClip. The fade runs in real time, so the fight's
// slow motion does not stretch it.
class LevelMusic : public engine::Component, public RaceMusic {
public:
    engine::Ref<engine::AudioSource> source;  // default: the AudioSource beside this component
    std::shared_ptr<engine::AudioClip> fightClip;
    float fadeSeconds = 0.8f;

    void PlayFight() override;

    void describe(engine::Fields& f) override;
    void onCreate() override;

private:
    engine::Routine crossfadeCo();

    bool fighting = false;
};
