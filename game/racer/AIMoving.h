#pragma once
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PlayerControl;
class RaycastObservor;

// A bot's finger: decides the sideways steering value `horMove` of the racer's PlayerControl from
// seven sensors of its own and the flags that course elements set (booster zones, the finish
// approach). The decision runs in one endless routine, a new one 0.2 s after a strong step and 0.1 s
// after a gentle one, and in the first half minute after enabling the bot's speed factor is raised
// twenty times.
//
// A bot misjudges now and then (mistakeRate, from the course): at a booster zone or a side over a gap
// it has just met it may misjudge it for a while: drift off the booster's line, or steer away from the
// wall it should run along and drop into the hole.
//
// Creation draws the bot's priority side and steering factor and takes the finger away from the
// controller; enabling (the template has the component enabled, so also right after creation) stops
// every routine of the component and starts the steering loop and the speed raises. Switching the
// component off stops nothing: the finish line and the fall zone do so and the bot goes on steering.
class AIMoving : public engine::Component {
public:
    // The sensors, by the names the scene data uses.
    enum class Sensor {
        ForwardDown,
        Right,
        RightForward,
        RightForwardNear,
        Left,
        LeftForward,
        LeftForwardNear
    };

    // What one pass of the steering loop reads besides the sensors.
    struct SteeringState {
        float horMove = 0;
        int priorityDirection = 1;
        float randomHorMovSpeed = 1;
        bool directToFinish = false;
        bool collect = false;
        int collectDirection = 1;
    };
    // What one pass decided: the new steering value and how long the loop waits before the next.
    struct SteeringStep {
        float horMove = 0;
        float wait = 0;
        int branch = 0;  // 1 finish approach, 2 booster zone, 3 side over a gap, 4 gentle correction
    };
    // A sensor read: its Hitted answer, or nothing when the sensor is missing (a set-up fault).
    using SensorRead = std::function<std::optional<bool>(Sensor)>;
    // Asked before the booster zone (2) or the side over a gap (3) steers: true misjudges it, steering
    // away from the zone's centre line or from the wall found.
    using Hesitation = std::function<bool(int branch)>;

    // One pass of the steering loop. Sensors are read lazily, in the order the rules name them, at
    // most eight reads. Nothing when a read meets a missing sensor.
    static std::optional<SteeringStep> steer(const SteeringState& state, const SensorRead& read,
                                             const Hesitation& hesitate = {});

    // Misjudgements, shared with the autopilot that races the local racer as a bot. Each new meeting
    // with a booster zone or a side over a gap draws whether this one goes wrong and, if so, for how
    // long (a third of `hesitation` up to all of it). Nothing is drawn while the rate is 0, so a course
    // without mistakes races exactly as before.
    class Mistakes {
    public:
        float rate = 0;
        float hesitation = 0.8f;
        bool hesitate(int branch, double now);
        int made() const { return made_; }

    private:
        double until_ = -1;
        double lastSeen_ = -1e9;
        int lastBranch_ = 0;
        int made_ = 0;
    };
    static const char* sensorName(Sensor sensor);

    // ----- scene data and state, in declaration order -----
private:
    engine::Ref<PlayerControl> playerControl;

public:
    engine::Ref<RaycastObservor> rayForwardDown;
    engine::Ref<RaycastObservor> rayRight;
    engine::Ref<RaycastObservor> rayRightForward;
    engine::Ref<RaycastObservor> rayRightForwardNear;
    engine::Ref<RaycastObservor> rayLeft;
    engine::Ref<RaycastObservor> rayLeftForward;
    engine::Ref<RaycastObservor> rayLeftForwardNear;
    int priorityDirection = 1;
    bool changingPriority = false;

private:
    float timeBetweenChanges = 4;

public:
    bool collect = false;
    int collectDirection = 1;

private:
    float randomHorMovSpeed = 1;

public:
    bool directToFinish = false;
    // The chance that a meeting with a booster zone or a gap goes wrong, and the longest hesitation.
    float mistakeRate = 0;
    float mistakeHesitation = 0.8f;

    // Flips the priority side unless changingPriority holds.
    void startChangingPriority();

    float steeringFactor() const { return randomHorMovSpeed; }
    RaycastObservor* sensor(Sensor which) const;
    // The sensor's Hitted answer; nothing (and an error line) when the sensor is missing.
    std::optional<bool> readSensor(Sensor which);

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onEnable() override;

private:
    Mistakes mistakes_;

    engine::Routine laterUpdateOptimised();
    engine::Routine changePriorityByTime();
    engine::Routine RandomiseHorMoveSpeed();
    engine::Routine IncreaseSpeedAI();
};
