/*
 * Plays a racer's sounds by name, after deciding whether this racer is to be heard at all. Play is
 * the single entry: it filters, picks the clip and hands it to playOnce, except for the fight
 * music, which goes to the published RaceMusic.
 */
#include "game/racer/RacerSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaceMusic.h"
#include "game/racer/RaceSession.h"

void RacerSounds::describe(engine::Fields& f) {
    f.field("source", source).field("footstepClips", footstepClips).field("footstepVolume", footstepVolume);
    f.field("slideClip", slideClip).field("hitClip", hitClip).field("cheerClip", cheerClip);
    f.field("applauseClip", applauseClip).field("knocksHeard", knocksHeard);
    f.method("Play", &RacerSounds::Play);
}

bool RacerSounds::isHeard() const {
    // A race that has not named its local racer yet falls through to the tag, as if there were no
    // race.
    if (RaceSession* race = RaceSession::current(); race && race->localRacer())
        return &race->localRacer()->sceneObject() == &sceneObject();
    return compareTag("Player");
}

void RacerSounds::Play(const std::string& sound) {
    // Comes before any state changes, so a request that is not heard neither advances the footstep
    // turn nor uses up the crowd's one reaction.
    if (!isHeard() && !(knocksHeard && sound == "Hit")) return;
    if (sound == "Footstep") {
        if (footstepClips.empty()) return;
        // The counter keeps growing and the remainder picks the clip: with two clips, 0, 1, 0, 1.
        // The empty check above keeps the division from being by zero.
        playOnce(footstepClips[nextFoot++ % footstepClips.size()], footstepVolume);
    } else if (sound == "Slide") {
        playOnce(slideClip, 1);
    } else if (sound == "Hit") {
        playOnce(hitClip, 1);
    } else if (sound == "Cheer" || sound == "Applause") {
        // The finishing poses repeat, and the winner's comes back after the fight: the crowd reacts
        // once a race, to the place the racer crossed the line in.
        if (crowdHeard) return;
        // One flag serves both names, so a cheer also rules out later applause; it is set even
        // when the clip is missing.
        crowdHeard = true;
        playOnce(sound == "Cheer" ? cheerClip : applauseClip, 1);
    } else if (sound == "FightMusic") {
        if (RaceMusic* music = RaceMusic::current()) music->PlayFight();
    } else if (!warnedUnknown) {
        warnedUnknown = true;
        engine::Log::warning("RacerSounds on '" + sceneObject().name() + "': no sound named \"" + sound + "\"");
    }
}

void RacerSounds::playOnce(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (source && clip) source->playOneShot(clip, volume);
}
