#pragma once
#include "engine/core/Ref.h"
#include "game/framework/Message.h"
#include "game/framework/Singleton.h"

namespace engine {
class Transform;
}

// The only code that changes the engine's time scale and physics step, and the keeper of the
// slow-time moment the attack hint answers.
//
// A moment asked for by a source (an enemy) is announced with OnTimeSlow and leaves the time scale
// alone; a listener usually ends it inside that call (RestTime), after which the moment reads as set
// again until the next per-frame tick, which sends OnDoneTimeSlow(true) once more. The plain
// slow-down (no source) lowers the time scale to slowdownFactor and the physics step with it; the time
// scale climbs back by 1 / slowdownLength per real second, the physics step only at RestTime.
//
// A knock-down holds a short slow moment of its own (HoldMoment): the time scale and the physics step
// stay at the given scale for a number of real seconds and then go back to 1, without the climb and
// without touching the source's moment. The pause stops game time outright (time scale 0) until it
// is lifted; what the moments would have set the time scale to meanwhile is kept and takes effect on
// resume.
class TimeManager : public Utility::Singleton<TimeManager> {
public:
    // true: the moment ran out; false: a matching swipe ended it.
    Generic::Message<bool> OnDoneTimeSlow;
    Generic::Message<engine::Transform*> OnTimeSlow;
    float slowdownFactor = 0.05f;
    float slowdownLength = 2;

    static constexpr float kPhysicsStep = 0.02f;

    void DoSlowmotion(engine::Transform* source);
    void DoSlowmotion();
    void RestTime(bool isTimeout);
    bool inMoment() const { return slowTrigger; }
    void HoldMoment(float scale, float realSeconds);
    bool holding() const { return holdLeft > 0; }

    void Pause();
    void Resume();
    bool Paused() const { return paused; }

    void describe(engine::Fields& f) override;
    void onUpdate() override;

private:
    // Scene-callable forms (DoSlowmotion has two).
    void doSlowmotionPlain() { DoSlowmotion(); }

    void setScale(float scale);

    bool slowTrigger = false;
    engine::Ref<engine::Transform> target;
    // The frame a source's moment was entered; its time-out is never sent in that same frame.
    long long momentFrame = -1;
    // Real seconds left of a knock-down's hold.
    float holdLeft = 0;
    bool paused = false;
    float scaleOnResume = 1;
};
