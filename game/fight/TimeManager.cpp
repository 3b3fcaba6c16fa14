/*
 * Runs slow-downs, short holds and the pause over one shared time scale. Requests set the scale
 * and the physics step, and onUpdate then counts down a hold or lets the scale climb, both in real
 * time. RestTime ends a slow-down and a hold together.
 */
#include "game/fight/TimeManager.h"

#include <algorithm>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"

void TimeManager::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("slowdownFactor", slowdownFactor).field("slowdownLength", slowdownLength);
    f.method("DoSlowmotion", &TimeManager::doSlowmotionPlain).method("RestTime", &TimeManager::RestTime);
    f.method("Pause", &TimeManager::Pause).method("Resume", &TimeManager::Resume);
    f.property("Paused", [this] { return engine::json(paused); });
}

void TimeManager::DoSlowmotion(engine::Transform* source) {
    // A request during a running moment is dropped, so the first source keeps it.
    if (slowTrigger) return;
    target = source;
    OnTimeSlow.Send(source);
    // Set only after the send, so a moment ended inside it reads as under way until the next tick.
    slowTrigger = true;
    momentFrame = engine::Time::frameCount();
}

void TimeManager::DoSlowmotion() {
    if (slowTrigger) return;
    // The empty target marks the plain form: onUpdate sends no time-out for it, and slowTrigger
    // stays set until RestTime.
    target.reset();
    setScale(slowdownFactor);
    // The step shrinks with the scale to keep the real tick rate: 0.05 * 0.02 is 0.001 game
    // seconds, which last 0.02 real seconds at scale 0.05.
    engine::Time::setFixedDeltaTime(slowdownFactor * kPhysicsStep);
    slowTrigger = true;
}

void TimeManager::setScale(float scale) {
    if (paused)
        scaleOnResume = scale;
    else
        engine::Time::setTimeScale(scale);
}

void TimeManager::Pause() {
    if (paused) return;
    // The early return above matters here: a second Pause would otherwise save 0, and Resume would
    // leave the game frozen.
    scaleOnResume = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
    paused = true;
}

void TimeManager::Resume() {
    if (!paused) return;
    paused = false;
    engine::Time::setTimeScale(scaleOnResume);
}

void TimeManager::HoldMoment(float scale, float realSeconds) {
    if (realSeconds <= 0) return;
    const float held = std::clamp(scale, 0.01f, 1.0f);
    const float current = paused ? scaleOnResume : engine::Time::timeScale();
    // A hold already running at a lower scale is not lifted by a milder one.
    if (holdLeft > 0 && current < held) {
        // With 0.1 s left at scale 0.2, a request for 0.5 over 0.3 s keeps 0.2 and extends the
        // hold to 0.3 s.
        holdLeft = std::max(holdLeft, realSeconds);
        return;
    }
    holdLeft = realSeconds;
    setScale(held);
    engine::Time::setFixedDeltaTime(held * kPhysicsStep);
}

void TimeManager::RestTime(bool isTimeout) {
    holdLeft = 0;
    setScale(1);
    engine::Time::setFixedDeltaTime(kPhysicsStep);
    // Cleared before the send, so a listener can ask for a new moment inside the call without
    // being turned away.
    slowTrigger = false;
    OnDoneTimeSlow.Send(isTimeout);
}

void TimeManager::onUpdate() {
    if (paused) return;
    if (holdLeft > 0) {
        // Counted in real time, since game time is itself slowed by the hold. Until it runs out,
        // the return below also keeps back the climb and the time-out.
        holdLeft -= engine::Time::unscaledDeltaTime();
        if (holdLeft > 0) return;
        holdLeft = 0;
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(kPhysicsStep);
    }
    // With slowdownLength 2 the scale gains 0.5 per real second, so the climb from 0.05 to 1 takes
    // 1.9 s.
    const float scale = engine::Time::timeScale() + (1 / slowdownLength) * engine::Time::unscaledDeltaTime();
    engine::Time::setTimeScale(std::clamp(scale, 0.0f, 1.0f));
    // The clamp lets the scale reach exactly 1, which this test relies on. If it is already 1, the
    // time-out goes out on the first tick of a later frame that is neither paused nor held.
    if (slowTrigger && target && engine::Time::timeScale() >= 1 && engine::Time::frameCount() > momentFrame) {
        slowTrigger = false;
        OnDoneTimeSlow.Send(true);
    }
}
