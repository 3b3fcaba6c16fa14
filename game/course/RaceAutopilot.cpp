/*
 * Drives a racer with the bots' steering rules by feeding its own sensor set into AIMoving::steer.
 * onStart settles the speed reference and mistake settings, attaches the sensors and launches the
 * steering routine, which then decides, writes horMove and waits, over and over. The command is
 * kept in bot units between rounds and scaled only when written to the racer. Settings drawn by
 * drawLikeABot are read afresh each round.
 */
#include "game/course/RaceAutopilot.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/racer/AIMoving.h"
#include "game/racer/MovingPieceAdvice.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaycastObservor.h"

void RaceAutopilot::describe(engine::Fields& f) {
    f.field("sensorTemplate", sensorTemplate).field("referenceMovingSpeed", referenceMovingSpeed);
    f.field("priorityDirection", priorityDirection).field("steeringFactor", steeringFactor);
    f.field("mistakeRate", mistakeRate).field("mistakeHesitation", mistakeHesitation);
    f.property("botHorMove", [this] { return engine::json(botHorMove_); });
    f.property("mistakesMade", [this] { return engine::json(mistakes_.made()); });
}

void RaceAutopilot::drawLikeABot() {
    priorityDirection = engine::Random::range(0, 2) == 1 ? 1 : -1;
    steeringFactor = engine::Random::range(0.5f, 1.4f);
}

void RaceAutopilot::onStart() {
    control_ = getComponent<PlayerControl>();
    if (!control_) {
        engine::Log::error("RaceAutopilot on '" + sceneObject().name() + "' has no PlayerControl");
        return;
    }
    engine::SceneObject* bot = runtime().findWithTag("Bot");
    if (referenceMovingSpeed <= 0 && bot)
        if (auto* botControl = bot->getComponent<PlayerControl>())
            referenceMovingSpeed = botControl->movingSpeed;
    const AIMoving* botSteering = bot ? bot->getComponent<AIMoving>() : nullptr;
    // Zero is a real setting that means no mistakes; only a negative value falls back to the
    // bot's. With no bot, the rate becomes 0 and the hesitation keeps its default.
    mistakes_.rate = mistakeRate >= 0 ? mistakeRate : botSteering ? botSteering->mistakeRate : 0;
    mistakes_.hesitation = mistakeHesitation >= 0 ? mistakeHesitation
                           : botSteering          ? botSteering->mistakeHesitation
                                                  : mistakes_.hesitation;
    engine::SceneObject* set =
        runtime().instantiate(sensorTemplate.path, std::nullopt, std::nullopt, &transform());
    if (!set) {
        engine::Log::error("RaceAutopilot: no sensor template '" + sensorTemplate.path + "'");
        return;
    }
    // Puts the sensors at the racer's own origin and heading, whatever pose the template carries.
    set->transform().setLocalPosition(engine::vec3(0));
    set->transform().setLocalRotation(engine::quat(1, 0, 0, 0));
    // A sensor not found here leaves its slot empty, which is reported only when the steering
    // rules first ask for it.
    for (int i = 0; i < 7; ++i) {
        const char* name = AIMoving::sensorName(static_cast<AIMoving::Sensor>(i));
        if (engine::Transform* t = set->transform().find(name))
            sensors_[size_t(i)] = t->sceneObject().getComponent<RaycastObservor>();
    }
    startRoutine("steering", steering());
}

engine::Routine RaceAutopilot::steering() {
    auto read = [this](AIMoving::Sensor s) -> std::optional<bool> {
        RaycastObservor* sensor = sensors_[static_cast<size_t>(s)].get();
        if (!sensor) {
            engine::Log::error(std::string("RaceAutopilot has no ") + AIMoving::sensorName(s));
            return std::nullopt;
        }
        return sensor->Hitted();
    };
    // Like a bot, whose steering is switched on at the start: a racer held on the start platform
    // never answers a command, so the bots' rules would only pile one up (beside an online opponent
    // waiting to start, enough to throw the racer off the course at the go).
    co_await engine::waitUntil([this] {
        PlayerControl* control = control_.get();
        return !control || control->isStart;
    });
    // The reference is fetched again after every wait because the racer may have gone meanwhile;
    // the loop then ends.
    while (PlayerControl* control = control_.get()) {
        AIMoving::SteeringState state;
        state.horMove = botHorMove_;
        state.priorityDirection = priorityDirection;
        state.randomHorMovSpeed = steeringFactor;
        // The finish approach holds the racer itself; a bot holds its command at 0 there.
        state.directToFinish = control->rotatingTowardsFinish();
        std::optional<AIMoving::SteeringStep> step = AIMoving::steer(state, read, [this](int branch) {
            return mistakes_.hesitate(branch, engine::Time::timeAsDouble());
        });
        if (!step) co_return;
        botHorMove_ = step->horMove;
        // Sideways speed follows movingSpeed, so with a reference of 10 and a racer at 12.5 a
        // command of 1 is written as 0.8. The factor is 1 if either speed is not positive, which
        // also keeps the divisions here and below off zero.
        const float scale = referenceMovingSpeed > 0 && control->movingSpeed > 0
                                ? referenceMovingSpeed / control->movingSpeed
                                : 1;
        control->horMove = botHorMove_ * scale;
        // Advice on moving pieces overrides the sensors' command in the racer's units. Dividing by
        // scale turns it back into bot units, so the next round starts from what was really
        // applied, and the short wait lets the plan keep up with the pieces.
        if (!state.directToFinish && MovingPieceAdvice::steer(*control, control->horMove)) {
            botHorMove_ = control->horMove / scale;
            step->wait = 0.1f;
        }
        co_await engine::waitSeconds(step->wait);
    }
}
