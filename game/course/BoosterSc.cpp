#include "game/course/BoosterSc.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"

void BoosterSc::describe(engine::Fields& f) {
    f.field("isReduceSpeed", isReduceSpeed).field("boostTime", boostTime).field("boostForce", boostForce);
    f.field("boostActiveEffect", boostActiveEffect);
    f.property("previousSpeedAdjust", [this] { return engine::json(previousSpeedAdjust); });
}

void BoosterSc::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& racer = other.sceneObject();
    const bool bot = racer.compareTag("Bot");
    if (!bot && !racer.compareTag("Player")) return;
    auto* speed = racer.getComponent<PlayerSpeedAdjust>();
    if (!speed) {
        engine::Log::error("BoosterSc: racer '" + racer.name() + "' has no PlayerSpeedAdjust");
        return;
    }
    // Only the local racer's boosts are heard; a pack of bots would drown everything else.
    if (!bot)
        if (auto* sound = getComponent<engine::AudioSource>()) sound->play();
    startRoutine(bot ? botBoost(speed) : playerBoost(speed));
}

engine::Routine BoosterSc::botBoost(engine::Ref<PlayerSpeedAdjust> racer) {
    if (boostActiveEffect) boostActiveEffect->play();
    previousSpeedAdjust = racer->speedAdjust;
    racer->AdjustSpeed(boostForce * racer->speedAdjust, true);
    // The bot's state machine takes the boost as a jump over and a jump.
    if (auto* control = racer->getComponent<PlayerControl>(); control && control->anim) {
        control->anim->setBool("JumpOver", true);
        control->anim->setBool("Jump", true);
    }
    co_await engine::waitSeconds(boostTime);
    // The booster's value now: a bot that entered meanwhile decides what this one is set back to.
    if (racer) racer->AdjustSpeed(previousSpeedAdjust, false);
}

engine::Routine BoosterSc::playerBoost(engine::Ref<PlayerSpeedAdjust> racer) {
    if (boostActiveEffect) boostActiveEffect->play();
    const float target = previousSpeedAdjust * boostForce;
    const float delta = target - racer->speedAdjust;
    if (auto* control = racer->getComponent<PlayerControl>(); control && control->distortionVfx)
        control->distortionVfx->play();
    racer->AdjustSpeed(target, true);
    co_await engine::waitSeconds(boostTime);
    if (isReduceSpeed && racer) racer->AdjustSpeed(racer->speedAdjust - delta + 0.05f, false);
}
