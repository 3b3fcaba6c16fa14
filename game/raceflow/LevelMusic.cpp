/*
 * Offers itself as the race music and, on the first usable PlayFight, fades one source out,
 * changes its clip and fades it back in.
 */
#include "game/raceflow/LevelMusic.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"

void LevelMusic::describe(engine::Fields& f) {
    f.field("source", source).field("fightClip", fightClip).field("fadeSeconds", fadeSeconds);
    f.method("PlayFight", &LevelMusic::PlayFight);
}

void LevelMusic::onCreate() {
    if (!source) source = getComponent<engine::AudioSource>();
    Utility::Published<RaceMusic>::publish(*this, *this);
}

void LevelMusic::PlayFight() {
    // A call without a source or clip leaves `fighting` unset, so a later one can still start the
    // fade.
    if (fighting || !source || !fightClip) return;
    fighting = true;
    startRoutine(crossfadeCo());
}

engine::Routine LevelMusic::crossfadeCo() {
    const float full = source->volume();
    // Half the time goes to each direction: 0.8 gives 0.4 and 0.4. The minimum keeps the divisions
    // below from dividing by zero.
    const float half = std::max(0.01f, fadeSeconds / 2);
    for (float t = 0; t < half && source; t += engine::Time::unscaledDeltaTime()) {
        source->setVolume(full * (1 - t / half));
        co_await engine::nextFrame();
    }
    if (!source) co_return;
    source->setClip(fightClip);
    source->setLoop(true);
    source->play();
    for (float t = 0; t < half && source; t += engine::Time::unscaledDeltaTime()) {
        source->setVolume(full * t / half);
        co_await engine::nextFrame();
    }
    // The loop ends before reaching full volume, so the original level is restored exactly here.
    if (source) source->setVolume(full);
}
