/*
 * Connects an enemy's watch to the game's events and runs the subclass's Act every frame. onStart
 * subscribes to the end of slow time and to the game start, and the latter supplies the target.
 * Until then the target is whatever the scene or SetTarget gave, possibly none, so Act has to cope
 * with an empty one.
 */
#include "game/fight/TargetSelector.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "game/fight/NearbyAnimator.h"
#include "game/fight/TimeManager.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

void TargetSelector::SetTarget(PlayerControl* racer) {
    target = racer;
}

void TargetSelector::describe(engine::Fields& f) {
    // "type" names the component itself in scene data, so the shape goes by another key.
    f.field("selectorType", type)
        .field("attackDistance", attackDistance)
        .field("watchDistance", watchDistance);
    f.field("target", target).field("actionTrigger", actionTrigger).field("isActed", isActed);
    f.field("nextTimeCanAction", nextTimeCanAction).field("actionDelay", actionDelay);
}

void TargetSelector::onStart() {
    if (TimeManager* time = TimeManager::Instance())
        time->OnDoneTimeSlow.AddListener(this, &TargetSelector::OnSlowTimeDone);
    if (GameManager* game = GameManager::Instance())
        game->OnGameStart.AddListener(this, &TargetSelector::onGameStart);
}

void TargetSelector::onGameStart() {
    // Replaces a target set earlier through the scene or SetTarget.
    if (GameManager* game = GameManager::Instance()) target = game->player;
}

void TargetSelector::onUpdate() {
    Act();
}

engine::Animator* TargetSelector::Animator() {
    // Only a successful lookup is kept; while none is found, each call searches again.
    if (!animator) animator = nearbyAnimator(*this);
    return animator.get();
}
