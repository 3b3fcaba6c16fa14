/*
 * Steers a bot by writing horMove on its PlayerControl. The laterUpdateOptimised routine copies
 * the current state, asks steer for a step, lets MovingPieceAdvice have its say, stores the result
 * and sleeps for as long as the step asks. steer works only from its arguments: sensors and
 * mistakes reach it as callables, so the rules stay apart from the scene. A missing sensor or
 * PlayerControl ends the routine, which onEnable starts again.
 */
#include "game/racer/AIMoving.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"
#include "game/racer/MovingPieceAdvice.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaycastObservor.h"

namespace {

constexpr float kStrongWait = 0.2f;
constexpr float kGentleWait = 0.1f;
// The share of the distance to the target covered in one step. With factor 1 and target 300, the
// strong rate takes horMove from 0 to 60 and then 108, while the gentle one takes it from 0 to
// 0.6.
constexpr float kStrongRate = 0.2f;
constexpr float kGentleRate = 0.002f;
constexpr float kSideTarget = 300;
constexpr float kCollectTarget = 100;
constexpr double kSpeedRaiseInterval = 1.5;
constexpr int kSpeedRaises = 20;
constexpr double kFactorInterval = 3;
// A pass of the same hazard within this time is the same meeting (passes come every 0.2 s there).
constexpr double kSameMeeting = 0.45;

// The first of the two sensors that hits, read lazily; nothing when a read meets a missing sensor.
std::optional<bool> eitherHits(const AIMoving::SensorRead& read, AIMoving::Sensor first,
                               AIMoving::Sensor second) {
    std::optional<bool> a = read(first);
    // A hit on the first sensor settles it, so a missing second sensor matters only when the first
    // sees nothing.
    if (!a || *a) return a;
    return read(second);
}

}  // namespace

// Draws at most once per meeting with a hazard. Passes at 0, 0.2 and 0.4 s in the same branch are
// one meeting and share one draw; a pass at 1.0 s starts another. A draw that succeeds opens a
// window of a third to the whole of `hesitation`, and until it closes the answer is yes for any
// branch.
bool AIMoving::Mistakes::hesitate(int branch, double now) {
    if (rate <= 0) return false;
    const bool newMeeting = branch != lastBranch_ || now - lastSeen_ > kSameMeeting;
    // Noted on every pass, also inside the window, so a long stay at one hazard is not drawn again
    // when the window closes.
    lastBranch_ = branch;
    lastSeen_ = now;
    if (now < until_) return true;
    if (!newMeeting) return false;
    if (engine::Random::value() >= rate) return false;
    until_ = now + engine::Random::range(hesitation / 3, hesitation);
    ++made_;
    return true;
}

// The cases stand in order of priority, and the first that applies returns. The last number in a
// step is its case, 1 to 4; hesitate gets the same number to tell one hazard from another. An
// empty result means a sensor that was needed is missing.
std::optional<AIMoving::SteeringStep> AIMoving::steer(const SteeringState& s, const SensorRead& read,
                                                      const Hesitation& hesitate) {
    float h = s.horMove;
    const float factor = s.randomHorMovSpeed;
    if (s.directToFinish) return SteeringStep{0, kStrongWait, 1};
    if (s.collect) {
        // A misjudged zone: the bot drifts off the booster's line instead of onto it.
        const float side = hesitate && hesitate(2) ? -1.0f : 1.0f;
        // With factor 1, direction 1 and horMove 0 the target is 100 and the step gives 20; a
        // misjudged zone gives -20.
        h += (factor * kCollectTarget * side * static_cast<float>(s.collectDirection) - h) * kStrongRate;
        return SteeringStep{h, kStrongWait, 2};
    }

    std::optional<bool> ground = read(Sensor::ForwardDown);
    if (!ground) return std::nullopt;
    if (!*ground) {
        // Over a gap: steer to the side where a wall stands, the priority side first.
        const bool rightFirst = s.priorityDirection == 1;
        struct Side {
            Sensor beside, near;
            float target;
        };
        const Side right{Sensor::Right, Sensor::RightForwardNear, kSideTarget};
        const Side left{Sensor::Left, Sensor::LeftForwardNear, -kSideTarget};
        const Side order[2] = {rightFirst ? right : left, rightFirst ? left : right};
        // The first side with a wall wins, even if the other has one too. When neither has, the
        // bot goes on to the gentle correction below.
        for (const Side& side : order) {
            std::optional<bool> hit = eitherHits(read, side.beside, side.near);
            if (!hit) return std::nullopt;
            if (*hit) {
                // A misjudged side: away from the wall, into the hole.
                const float target = hesitate && hesitate(3) ? -side.target : side.target;
                h += (factor * target - h) * kStrongRate;
                return SteeringStep{h, kStrongWait, 3};
            }
        }
    }

    // A gentle correction: cancel any steering to the other side, then only a slight drift.
    std::optional<bool> leftAhead = read(Sensor::LeftForward);
    if (!leftAhead) return std::nullopt;
    if (*leftAhead) {
        // With factor 1, a horMove of 40 drops to 0 and then to -0.6. Without the reset the slow
        // rate would keep the bot moving right for many steps.
        if (h > 0) h = 0;
        h += (factor * -kSideTarget - h) * kGentleRate;
    } else {
        std::optional<bool> rightAhead = read(Sensor::RightForward);
        if (!rightAhead) return std::nullopt;
        if (*rightAhead) {
            if (h < 0) h = 0;
            h += (factor * kSideTarget - h) * kGentleRate;
        }
    }
    // With nothing ahead on either side horMove comes back unchanged, so the bot holds its course.
    return SteeringStep{h, kGentleWait, 4};
}

// These are the names under which describe registers the fields, so a name in the log can be found
// in the scene data.
const char* AIMoving::sensorName(Sensor sensor) {
    switch (sensor) {
        case Sensor::ForwardDown:
            return "rayForwardDown";
        case Sensor::Right:
            return "rayRight";
        case Sensor::RightForward:
            return "rayRightForward";
        case Sensor::RightForwardNear:
            return "rayRightForwardNear";
        case Sensor::Left:
            return "rayLeft";
        case Sensor::LeftForward:
            return "rayLeftForward";
        case Sensor::LeftForwardNear:
            return "rayLeftForwardNear";
    }
    return "?";
}

RaycastObservor* AIMoving::sensor(Sensor which) const {
    switch (which) {
        case Sensor::ForwardDown:
            return rayForwardDown.get();
        case Sensor::Right:
            return rayRight.get();
        case Sensor::RightForward:
            return rayRightForward.get();
        case Sensor::RightForwardNear:
            return rayRightForwardNear.get();
        case Sensor::Left:
            return rayLeft.get();
        case Sensor::LeftForward:
            return rayLeftForward.get();
        case Sensor::LeftForwardNear:
            return rayLeftForwardNear.get();
    }
    return nullptr;
}

std::optional<bool> AIMoving::readSensor(Sensor which) {
    RaycastObservor* s = sensor(which);
    if (!s) {
        engine::Log::error("AIMoving on '" + sceneObject().name() + "' has no " + sensorName(which));
        // Empty rather than false: a missing sensor must not pass for one that sees nothing, which
        // over ForwardDown would mean a gap.
        return std::nullopt;
    }
    return s->Hitted();
}

void AIMoving::describe(engine::Fields& f) {
    f.field("rayForwardDown", rayForwardDown)
        .field("rayRight", rayRight)
        .field("rayRightForward", rayRightForward);
    f.field("rayRightForwardNear", rayRightForwardNear).field("rayLeft", rayLeft);
    f.field("rayLeftForward", rayLeftForward).field("rayLeftForwardNear", rayLeftForwardNear);
    f.field("priorityDirection", priorityDirection).field("changingPriority", changingPriority);
    f.field("timeBetweenChanges", timeBetweenChanges);
    f.field("collect", collect)
        .field("collectDirection", collectDirection)
        .field("directToFinish", directToFinish);
    f.field("mistakeRate", mistakeRate).field("mistakeHesitation", mistakeHesitation);
    f.property("mistakesMade", [this] { return engine::json(mistakes_.made()); });
    f.property("randomHorMovSpeed", [this] { return engine::json(randomHorMovSpeed); });
    f.method("startChangingPriority", &AIMoving::startChangingPriority);
}

void AIMoving::startChangingPriority() {
    // While changingPriority is set the side is held, and the call does nothing.
    if (!changingPriority) priorityDirection = -priorityDirection;
}

void AIMoving::onCreate() {
    if (engine::Random::range(0, 2) == 1) priorityDirection = -1;
    playerControl = getComponent<PlayerControl>();
    if (playerControl)
        playerControl->NOT_CONTROLLING = true;
    else
        engine::Log::error("AIMoving on '" + sceneObject().name() + "' has no PlayerControl");
    for (engine::TrailRenderer* trail : getComponentsInChildren<engine::TrailRenderer>())
        trail->sceneObject().setActive(false);
    if (playerControl && playerControl->vfxParent) playerControl->vfxParent->setActive(false);
    startRoutine("changePriorityByTime", changePriorityByTime());
    startRoutine("RandomiseHorMoveSpeed", RandomiseHorMoveSpeed());
}

void AIMoving::onEnable() {
    stopAllRoutines();
    startRoutine("IncreaseSpeedAI", IncreaseSpeedAI());
    startRoutine("laterUpdateOptimised", laterUpdateOptimised());
}

engine::Routine AIMoving::laterUpdateOptimised() {
    while (true) {
        // Fetched anew on each pass, as the component may have gone during the wait.
        PlayerControl* control = playerControl.get();
        if (!control) {
            engine::Log::error("AIMoving on '" + sceneObject().name() + "' steers no PlayerControl");
            co_return;
        }
        SteeringState state{control->horMove, priorityDirection, randomHorMovSpeed,
                            directToFinish,   collect,           collectDirection};
        // Copied on each pass, so a change to either field counts from the next decision.
        mistakes_.rate = mistakeRate;
        mistakes_.hesitation = mistakeHesitation;
        std::optional<SteeringStep> step = steer(
            state, [this](Sensor s) { return readSensor(s); },
            [this](int branch) { return mistakes_.hesitate(branch, engine::Time::timeAsDouble()); });
        if (!step) co_return;
        // When the advice steps in, the bot looks again after 0.1 s, even if the step asked for
        // 0.2. On the way to the finish it is not consulted, which keeps the run straight.
        if (!directToFinish && MovingPieceAdvice::steer(*control, step->horMove)) step->wait = kGentleWait;
        control->horMove = step->horMove;
        co_await engine::waitSeconds(step->wait);
    }
}

engine::Routine AIMoving::changePriorityByTime() {
    if (changingPriority) co_return;
    while (true) {
        priorityDirection = -priorityDirection;
        co_await engine::waitSeconds(timeBetweenChanges);
        while (changingPriority) co_await engine::endOfFrame();
    }
}

engine::Routine AIMoving::RandomiseHorMoveSpeed() {
    while (true) {
        // The factor scales the side target: 300 becomes 150 at 0.5 and nearly 420 at the top of
        // the range.
        randomHorMovSpeed = engine::Random::range(0.5f, 1.4f);
        co_await engine::waitSeconds(kFactorInterval);
    }
}

engine::Routine AIMoving::IncreaseSpeedAI() {
    int counter = 0;
    while (counter < kSpeedRaises) {
        // The wait comes before the raise, so the first comes after 1.5 s and all twenty take
        // about 30 s.
        co_await engine::waitSeconds(kSpeedRaiseInterval);
        PlayerSpeedAdjust* speed = getComponent<PlayerSpeedAdjust>();
        if (!speed) {
            engine::Log::error("AIMoving on '" + sceneObject().name() + "' has no PlayerSpeedAdjust");
            co_return;
        }
        speed->FakePlusSpeed();
        ++counter;
    }
}
