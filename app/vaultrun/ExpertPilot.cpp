#include "ExpertPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/course/BoosterSc.h"
#include "game/course/BuffJump.h"
#include "game/course/EndlessRun.h"
#include "game/course/MovingObstacleSc.h"
#include "game/course/MovingPieceLane.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/PointController.h"
#include "game/fight/ShereTargetSelector.h"
#include "game/guns/CollectableSc.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

namespace {

// Inside the curbs with the racer's half width and a little to spare.
constexpr float kEdge = 2.4f;
// How far ahead a goal starts to pull: far enough to cross the whole track at kMaxSideways.
constexpr float kHorizon = 45.0f;
constexpr float kMaxSideways = 9.0f;  // units a second; faster and a flick throws the racer
constexpr float kGain = 4.0f;         // sideways speed per unit off the line

float across(float x) {
    return std::clamp(x, -kEdge, kEdge);
}

}  // namespace

void ExpertPilot::readCourse(engine::Runtime& runtime, PlayerControl& racer) {
    read_ = true;
    goals_.clear();
    // A strip or pad is a goal from a little before it to its far end.
    auto volume = [&](engine::Component& c, float lead) {
        const engine::vec3 p = c.transform().position();
        float depth = 2;
        if (auto* box = c.getComponent<engine::BoxCollider>())
            depth = box->size().z * c.transform().lossyScale().z;
        goals_.push_back({across(p.x), p.z - depth / 2 - lead, p.z + depth / 2, {}});
    };
    for (BoosterSc* b : runtime.findObjectsOfType<BoosterSc>()) volume(*b, 2);
    for (BuffJump* j : runtime.findObjectsOfType<BuffJump>()) volume(*j, 2);
    for (CollectableSc* g : runtime.findObjectsOfType<CollectableSc>()) volume(*g, 1);
    // An enemy beside the track kicks back only at a racer within its reach: pass on its side.
    const FinishLine* finish = FinishLine::Instance();
    const bool endless = runtime.findObjectOfType<EndlessRun>() != nullptr;
    for (EnemyController* e : runtime.findObjectsOfType<EnemyController>()) {
        if (e->isBoss || (finish && e->transform().isChildOf(&finish->transform()))) continue;
        auto* selector = e->getComponent<ShereTargetSelector>();
        const float reach = selector ? selector->attackDistance : 10.0f;
        const engine::vec3 p = e->transform().position();
        const float side = p.x < 0 ? -1.0f : 1.0f;
        // Close enough for the kick, not so close that the wall-side sensor takes the enemy for a wall
        // (then it holds back, and on the ground the racer hops).
        const float x = p.x - side * std::min(std::fabs(p.x), std::max(0.0f, reach - 0.6f));
        // An endless run has no fight at its end: a kick only costs time, so pass on the far side.
        if (endless) {
            goals_.push_back({-side * kEdge, p.z - reach, p.z, {}});
            continue;
        }
        goals_.push_back({across(x), p.z - reach, p.z, e});
    }
    pieces_.clear();
    for (MovingObstacleSc* m : runtime.findObjectsOfType<MovingObstacleSc>()) pieces_.emplace_back(m);
    std::sort(goals_.begin(), goals_.end(), [](const Goal& a, const Goal& b) { return a.zStart < b.zStart; });
    racer_ = racer.getComponent<PointController>();
}

float ExpertPilot::lineAt(float z) const {
    for (const Goal& g : goals_) {
        if (g.zEnd <= z || g.zStart - z >= kHorizon) continue;
        // One worth more than the racer would throw it back and end the race: keep out of its reach.
        if (EnemyController* enemy = g.enemy.get()) {
            auto* mine = racer_.get();
            auto* theirs = enemy->getComponent<PointController>();
            if (enemy->HP() <= 0) continue;
            if (mine && theirs && theirs->point > mine->point) return g.x > 0 ? -kEdge : kEdge;
        }
        return g.x;
    }
    return 0;
}

void ExpertPilot::lift(engine::Runtime& runtime) {
    if (!held_) return;
    runtime.input().setPointer(false, engine::vec2(anchorX_, anchorY_));
    held_ = false;
}

void ExpertPilot::beforeFrame(engine::Runtime& runtime) {
    // The level's own racer: online the opponent's copy is tagged "Player" as well.
    GameManager* game = GameManager::Instance();
    PlayerControl* racer = game ? game->localRacer() : nullptr;
    // Before the start, at the finish approach and after the line the finger has nothing to do.
    if (!racer || !racer->isStart || !racer->enabled() || racer->NOT_CONTROLLING ||
        racer->rotatingTowardsFinish()) {
        lift(runtime);
        return;
    }
    if (!read_) readCourse(runtime, *racer);
    // On a wall, and in the air after it, the finger only spoils the run: a drag towards the wall
    // climbs it, any other leaps off high. In the air the racer keeps its line anyway.
    engine::Animator* anim = racer->anim.get();
    const bool grounded = anim && anim->getBool("Grounded");
    if (racer->sliding || (anim && anim->getInteger("Sliding") != 0) || !grounded) {
        lift(runtime);
        return;
    }
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (width <= 0 || racer->swipeSpeed == 0 || racer->movingSpeed <= 0) return;

    const engine::vec3 at = racer->transform().position();
    float line = lineAt(at.z);
    MovingPieceLane::Racer seen;
    if (!pieces_.empty() && MovingPieceLane::read(*racer, seen)) {
        std::vector<const MovingObstacleSc*> all;
        for (const auto& p : pieces_)
            if (const MovingObstacleSc* piece = p.get()) all.push_back(piece);
        MovingPieceLane::Options options;
        options.maxSideways = kMaxSideways;
        options.gain = kGain;
        options.edge = kEdge;
        options.horizon = 2.4f;
        options.weave = true;
        if (auto clear =
                MovingPieceLane::line(MovingPieceLane::near(all, seen, options), seen, line, options))
            line = *clear;
    }
    const float sideways = std::clamp(kGain * (line - at.x), -kMaxSideways, kMaxSideways);
    const float horMove = sideways / racer->movingSpeed;
    if (!held_) {
        // Touch down where the stick is centred; the drag follows from the next frame on.
        anchorX_ = width / 2;
        anchorY_ = height * 0.4f;
        runtime.input().setPointer(true, engine::vec2(anchorX_, anchorY_));
        held_ = true;
        return;
    }
    const float x = anchorX_ + horMove * width / static_cast<float>(racer->swipeSpeed);
    runtime.input().movePointer(engine::vec2(x, anchorY_));
}
