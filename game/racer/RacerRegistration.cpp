/*
 * Puts the racer's concrete types into two global registries, each type under a string equal to
 * its class name. Components go into one registry, behaviours of animator states into the other.
 * The interfaces RaceMusic, RaceSession and RacerLabel have pure virtual methods and cannot be
 * created themselves, so they have no entry here.
 */
#include "game/racer/RacerRegistration.h"

#include "engine/animation/StateBehaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "game/racer/AIMoving.h"
#include "game/racer/BoosterBotDetectionSc.h"
#include "game/racer/CameraPlayerTransparent.h"
#include "game/racer/CameraRacerFade.h"
#include "game/racer/CameraShake.h"
#include "game/racer/CanvasPlayerFollow.h"
#include "game/racer/PlayerClimbingState.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerFinishClimbingState.h"
#include "game/racer/PlayerJumpOverState.h"
#include "game/racer/PlayerJumpState.h"
#include "game/racer/PlayerRunningState.h"
#include "game/racer/PlayerSlidingDownState.h"
#include "game/racer/PlayerSlidingState.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/PlayerUpdateStates.h"
#include "game/racer/RacerRiseLimit.h"
#include "game/racer/RacerSoundState.h"
#include "game/racer/RacerSounds.h"
#include "game/racer/RacerUnstick.h"
#include "game/racer/RaycastObservor.h"
#include "game/racer/RunnerMarker.h"
#include "game/racer/RunnerTestRecorder.h"
#include "game/racer/UIWorldSpace.h"
#include "game/racer/WeaponStas.h"

// Each type named here has its header included above, so a new one takes two edits: the include,
// and an add call on the registry that fits its base class.
void registerRacerTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<AIMoving>("AIMoving");
    components.add<BoosterBotDetectionSc>("BoosterBotDetectionSc");
    components.add<CameraPlayerTransparent>("CameraPlayerTransparent");
    components.add<CameraRacerFade>("CameraRacerFade");
    components.add<CameraShake>("CameraShake");
    components.add<CanvasPlayerFollow>("CanvasPlayerFollow");
    components.add<PlayerControl>("PlayerControl");
    components.add<PlayerSpeedAdjust>("PlayerSpeedAdjust");
    components.add<PlayerUpdateStates>("PlayerUpdateStates");
    components.add<RacerRiseLimit>("RacerRiseLimit");
    components.add<RacerSounds>("RacerSounds");
    components.add<RacerUnstick>("RacerUnstick");
    components.add<RaycastObservor>("RaycastObservor");
    components.add<RunnerMarker>("RunnerMarker");
    components.add<RunnerTestRecorder>("RunnerTestRecorder");
    components.add<UIWorldSpace>("UIWorldSpace");
    components.add<WeaponStas>("WeaponStas");
    // The base class decides the registry, not the sound of the name: PlayerUpdateStates is an
    // engine::Component and belongs above, while RacerSoundState derives from
    // engine::StateBehaviour and belongs here, apart from RacerSounds, the component it calls.
    auto& behaviours = ::engine::StateBehaviourRegistry::global();
    behaviours.add<PlayerClimbingState>("PlayerClimbingState");
    behaviours.add<PlayerFinishClimbingState>("PlayerFinishClimbingState");
    behaviours.add<PlayerJumpOverState>("PlayerJumpOverState");
    behaviours.add<PlayerJumpState>("PlayerJumpState");
    behaviours.add<PlayerRunningState>("PlayerRunningState");
    behaviours.add<PlayerSlidingDownState>("PlayerSlidingDownState");
    behaviours.add<PlayerSlidingState>("PlayerSlidingState");
    behaviours.add<RacerSoundState>("RacerSoundState");
}
