/*
 * Turns a slow moment into an arrow and an attack. OnTimeSlow stores the target and the direction,
 * then sends that direction through the swipe controller; it comes back to OnSwipe, matches, and
 * starts the attack. The target lasts as long as the moment: OnDoneTimeSlow clears it, and without
 * it onUpdate stops watching for an enemy left behind.
 */
#include "game/fight/AttackUI.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/SwipeController.h"
#include "game/fight/TimeManager.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

namespace {
constexpr float kLevelTolerance = 0.5f;
const engine::vec2 kArrowStart{0, -200};
// As long as the arrow's slide: then the attack it hinted is over.
constexpr float kHintSeconds = 1;

PlayerControl* localRacer() {
    GameManager* game = GameManager::Instance();
    return game ? game->player.get() : nullptr;
}

// Keeps the index inside the four-entry tables: NULL_ (4) falls back to 0, the entry for RIGHT.
size_t slot(DIRECTION d) {
    return static_cast<size_t>(d) < 4 ? static_cast<size_t>(d) : 0;
}
}  // namespace

void AttackUI::describe(engine::Fields& f) {
    f.field("swipeController", swipeController).field("direction", direction).field("slowUI", slowUI);
    f.field("directionImg", directionImg);
}

void AttackUI::onStart() {
    if (TimeManager* time = TimeManager::Instance()) {
        time->OnTimeSlow.AddListener(this, &AttackUI::OnTimeSlow);
        time->OnDoneTimeSlow.AddListener(this, &AttackUI::OnDoneTimeSlow);
    } else {
        engine::Log::error("AttackUI on '" + sceneObject().name() + "': no TimeManager in the level");
    }
    if (swipeController)
        swipeController->OnSwipe.AddListener(this, &AttackUI::OnSwipe);
    else
        engine::Log::error("AttackUI on '" + sceneObject().name() + "': no swipeController");
}

// Height is tested before side, so an enemy 1 below and 2 to the left gives DOWN. A difference of
// exactly 0.5 still counts as level, and RIGHT also covers an enemy straight ahead.
DIRECTION AttackUI::HintDirection(const engine::vec3& racer, const engine::vec3& enemy) {
    if (enemy.y - racer.y < -kLevelTolerance) return DIRECTION::DOWN;
    if (enemy.y - racer.y > kLevelTolerance) return DIRECTION::UP;
    if (enemy.x - racer.x < -kLevelTolerance) return DIRECTION::LEFT;
    return DIRECTION::RIGHT;
}

void AttackUI::OnTimeSlow(engine::Transform* source) {
    target = source;
    if (slowUI) slowUI->setActive(true);
    if (directionImg) {
        directionImg->sceneObject().setActive(true);
        // The previous slide left the arrow at its end point, so it is put back before each new
        // one.
        directionImg->setAnchoredPosition(kArrowStart);
        hintLeft = kHintSeconds;
    }
    PlayerControl* racer = localRacer();
    direction = (target && racer) ? HintDirection(racer->transform().position(), target->position())
                                  : DIRECTION::RIGHT;
    if (directionImg) {
        engine::Tween::anchorPos(*directionImg, moveDir[slot(direction)], 1);
        directionImg->transform().setLocalEulerAngles(engine::vec3(0, 0, rotZ[slot(direction)]));
    }
    // Sent last, because OnSwipe compares against direction and attacks target, and both must
    // already be set.
    if (swipeController) swipeController->OnSwipe.Send(direction, sceneObject().name());
}

void AttackUI::OnSwipe(DIRECTION swiped, std::string) {
    TimeManager* time = TimeManager::Instance();
    if (swiped == direction) {
        PlayerControl* racer = localRacer();
        // The attack must come before RestTime: ending the moment clears target, and Attack does
        // nothing without one.
        if (racer && racer->attackAbility) racer->attackAbility->Attack(target.get(), swiped);
        if (time) time->RestTime(false);
    } else if (time) {
        time->RestTime(true);
    }
}

// The arrow is left showing; its own countdown hides it, so it outlasts a moment that the hint's
// own swipe ends at once.
void AttackUI::OnDoneTimeSlow(bool) {
    if (slowUI) slowUI->setActive(false);
    target.reset();
}

void AttackUI::onUpdate() {
    if (hintLeft > 0) {
        // Unscaled time keeps the hint at one real second; at a time scale of 0.1, scaled time
        // would stretch it to ten.
        hintLeft -= engine::Time::unscaledDeltaTime();
        if (hintLeft <= 0 && directionImg) directionImg->sceneObject().setActive(false);
    }
    PlayerControl* racer = localRacer();
    if (!target || !racer) return;
    if (target->position().z < racer->transform().position().z)
        if (TimeManager* time = TimeManager::Instance()) time->RestTime(true);
}
