#include "game/fight/TimeManager.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

void TimeManager::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("slowdownFactor", slowdownFactor).field("slowdownLength", slowdownLength);
    f.method("DoSlowmotion", &TimeManager::doSlowmotionPlain).method("RestTime", &TimeManager::RestTime);
}

void TimeManager::DoSlowmotion(engine::Transform* source) {
    if (slowTrigger) return;
    target = source;
    OnTimeSlow.Send(source);
    // Set only after the send, so a moment ended inside it reads as under way until the next tick.
    slowTrigger = true;
    momentFrame = engine::Time::frameCount();
}

void TimeManager::DoSlowmotion() {
    if (slowTrigger) return;
    target.reset();
    engine::Time::setTimeScale(slowdownFactor);
    engine::Time::setFixedDeltaTime(engine::Time::timeScale() * kPhysicsStep);
    slowTrigger = true;
}

void TimeManager::HoldMoment(float scale, float realSeconds) {
    if (realSeconds <= 0) return;
    const float held = std::clamp(scale, 0.01f, 1.0f);
    // A hold already running at a lower scale is not lifted by a milder one.
    if (holdLeft > 0 && engine::Time::timeScale() < held) {
        holdLeft = std::max(holdLeft, realSeconds);
        return;
    }
    holdLeft = realSeconds;
    engine::Time::setTimeScale(held);
    engine::Time::setFixedDeltaTime(held * kPhysicsStep);
}

void TimeManager::RestTime(bool isTimeout) {
    holdLeft = 0;
    engine::Time::setTimeScale(1);
    engine::Time::setFixedDeltaTime(kPhysicsStep);
    slowTrigger = false;
    OnDoneTimeSlow.Send(isTimeout);
}

void TimeManager::onUpdate() {
    if (holdLeft > 0) {
        holdLeft -= engine::Time::unscaledDeltaTime();
        if (holdLeft > 0) return;
        holdLeft = 0;
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(kPhysicsStep);
    }
    const float scale = engine::Time::timeScale() + (1 / slowdownLength) * engine::Time::unscaledDeltaTime();
    engine::Time::setTimeScale(std::clamp(scale, 0.0f, 1.0f));
    if (slowTrigger && target && engine::Time::timeScale() >= 1 && engine::Time::frameCount() > momentFrame) {
        slowTrigger = false;
        OnDoneTimeSlow.Send(true);
    }
}
