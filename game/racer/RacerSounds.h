#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The local racer's body sounds, asked for by name from the states of its animator (RacerSoundState):
// footsteps, the slide, a knock, the crowd at the finish (a cheer for the winner, applause for a
// runner in behind it, once a race), and the switch to the fight music. Other racers stay quiet: with
// every bot stepping, the player would hear only feet; only a racer marked `knocksHeard` (the other
// player's, online) is heard taking a blow. Sounds go on top of what the racer's source plays (jump,
// land), so a step never cuts a jump short.
class RacerSounds : public engine::Component {
public:
    engine::Ref<engine::AudioSource> source;
    // Taken in turn, left and right foot.
    std::vector<std::shared_ptr<engine::AudioClip>> footstepClips;
    float footstepVolume = 0.5f;
    std::shared_ptr<engine::AudioClip> slideClip;
    std::shared_ptr<engine::AudioClip> hitClip;
    std::shared_ptr<engine::AudioClip> cheerClip;
    std::shared_ptr<engine::AudioClip> applauseClip;
    // Its "Hit" is heard even when it is not the local racer.
    bool knocksHeard = false;

    // "Footstep", "Slide", "Hit", "Cheer", "Applause" or "FightMusic"; an unknown name is logged once.
    void Play(const std::string& sound);
    // Whether this is the racer the device's player hears: the level's local racer, or without a
    // level the one tagged "Player".
    bool isHeard() const;

    void describe(engine::Fields& f) override;

private:
    void playOnce(const std::shared_ptr<engine::AudioClip>& clip, float volume);

    size_t nextFoot = 0;
    bool crowdHeard = false;
    bool warnedUnknown = false;
};
