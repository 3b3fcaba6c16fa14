/*
 * Runs the scoring and the ending of an endless run. Each update, once the race has started,
 * applies due speed raises, moves the chaser, measures the racer's distance and its gap to the
 * pack, and then tests the three ways to end. Ending latches over_, which stops later updates, so
 * the record is written and the result shown once.
 */
#include "game/course/EndlessRun.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/course/EndlessRecord.h"
#include "game/course/FinishLineSc.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaceSession.h"

namespace {
// Where the course starts counting: the start platform's edge.
constexpr float kStartZ = 0;
// As the bots' start (AIMoving): a raise every second and a half, twenty of them.
constexpr double kRaiseInterval = 1.5;
// Twenty raises 1.5 seconds apart: the last falls due 30 seconds into the run.
constexpr int kRaises = 20;
}  // namespace

void EndlessRun::describe(engine::Fields& f) {
    f.field("seed", seed).field("behindLimit", behindLimit).field("chaseSpeed", chaseSpeed);
    f.field("chaseGain", chaseGain);
    f.field("distanceText", distanceText).field("resultPanel", resultPanel).field("resultText", resultText);
    f.property("over", [this] { return engine::json(over_); });
    f.property("distance", [this] { return engine::json(distance_); });
    f.property("best", [this] { return engine::json(best_); });
    f.property("chaserZ", [this] { return engine::json(chaserZ_); });
    f.method("Home", &EndlessRun::Home);
}

void EndlessRun::onStart() {
    // Without a finish line finishZ_ keeps its huge default, so only the pack or the chaser can
    // end the run.
    if (auto* line = runtime().findObjectOfType<FinishLineSc>()) finishZ_ = line->transform().position().z;
    if (resultPanel) resultPanel->setActive(false);
    best_ = EndlessRecord::best();
}

void EndlessRun::onUpdate() {
    RaceSession* race = RaceSession::current();
    PlayerControl* racer = race ? race->localRacer() : nullptr;
    if (over_ || !race || !racer || !race->raceStarted()) return;
    const double now = engine::Time::timeAsDouble();
    // A negative value means not started; the first update after the race start sets the zero
    // point for the raises and the chaser.
    if (startedAt_ < 0) startedAt_ = now;
    // Raise number n falls due at 1.5 * n seconds. One update gives at most one, so after a long
    // frame the overdue ones follow in the next updates.
    if (raises_ < kRaises && now - startedAt_ >= kRaiseInterval * (raises_ + 1)) {
        ++raises_;
        if (PlayerSpeedAdjust* speed = racer->speedComponent()) speed->FakePlusSpeed();
    }
    const double run = now - startedAt_;
    // Distance under constant acceleration, worked out from the run time and not summed per frame.
    // With the defaults, after 10 seconds: -80 + 80 + 0.5 * 0.14 * 100 = 7.
    chaserZ_ = kStartZ - behindLimit +
               static_cast<float>(chaseSpeed * run + 0.5 * static_cast<double>(chaseGain) * run * run);
    const float z = racer->transform().position().z;
    // Whole units, rounded down, and never shrinking: a racer at 12.7 scores 12 and keeps it when
    // thrown back to 9.
    distance_ = std::max(distance_, static_cast<int>(std::floor(std::max(z - kStartZ, 0.0f))));
    if (distanceText) distanceText->setText(std::to_string(distance_) + " m");

    std::vector<float> bots;
    for (engine::SceneObject* bot : runtime().findAllWithTag("Bot"))
        if (bot->activeInHierarchy()) bots.push_back(bot->transform().position().z);
    if (!bots.empty()) {
        // Only the middle element has to be in its sorted place. With an even count this is the
        // upper middle: of four bots, the third from the back.
        std::nth_element(bots.begin(), bots.begin() + static_cast<std::ptrdiff_t>(bots.size() / 2),
                         bots.end());
        // With no active bot this is skipped and the last gap stands.
        behind_ = bots[bots.size() / 2] - z;
    }
    if (behind_ > behindLimit || z < chaserZ_ || z >= finishZ_) end();
}

void EndlessRun::end() {
    over_ = true;
    // Taken before record replaces best_, since newBest_ compares against the old value.
    const int before = best_;
    best_ = EndlessRecord::record(distance_);
    newBest_ = distance_ > before;
    if (PlayerControl* racer = RaceSession::current() ? RaceSession::current()->localRacer() : nullptr) {
        // Disabling the control alone would leave the body its speed, so the velocity is cleared
        // as well.
        racer->setEnabled(false);
        if (auto* body = racer->getComponent<engine::RigidBody>()) body->setVelocity(engine::vec3(0));
    }
    if (resultText)
        resultText->setText(std::string(newBest_ ? "NEW BEST!\n" : "") + std::to_string(distance_) +
                            " m\nBEST " + std::to_string(best_) + " m");
    if (resultPanel) resultPanel->setActive(true);
}

void EndlessRun::Home() {
    runtime().loadScene("_PreLoadScene");
}
