#include "game/raceflow/FinishSpots.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/FinishPoint.h"

namespace {
// How quickly a racer closes on its spot (per second of the distance left), and the least speed it
// keeps while far from it, so a racer that finished slowly still walks over.
constexpr float kClosing = 2.5f;
constexpr float kLeastSpeed = 3;
constexpr float kArrived = 0.05f;
constexpr float kLeastClosing = 0.5f;
}  // namespace

engine::vec3 FinishSpots::spotFor(const engine::vec3& finishPoint, int place) {
    // Places 2, 3, 4, 5 take the first row: left, right, further left, further right; then the next
    // row back, each row half a place across from the one ahead, so nobody stands hidden right behind
    // another. The finish point itself stays free for the one who fights.
    const int index = std::max(place - 2, 0);
    const int row = index / kPerRow;
    const int inRow = index % kPerRow;
    const float side = inRow % 2 == 0 ? -1.0f : 1.0f;
    const float stagger = row % 2 == 1 ? kAcross / 2 : 0;
    const float across = kAcross * static_cast<float>(inRow / 2 + 1) - stagger;
    return finishPoint + engine::vec3(side * across, 0, kFirstRow - kRowGap * static_cast<float>(row));
}

void FinishSpots::send(engine::SceneObject& racer, int place) {
    if (place < 2) return;
    FinishPoint* finish = FinishPoint::current();
    engine::Transform* point = finish ? finish->finishPointTransform() : nullptr;
    if (!point) return;
    // A copy of another device's racer follows its owner's poses, which bring it to its own spot.
    if (auto* view = racer.getComponent<engine::net::NetworkView>(); view && !view->isMine()) return;
    auto* body = racer.getComponent<engine::RigidBody>();
    if (!body || body->isKinematic()) return;
    for (const Heading& h : headings)
        if (h.racer.get() == &racer) return;
    engine::vec3 spot = spotFor(point->position(), place);
    const engine::vec3 v = body->velocity();
    const float speed = std::max(std::hypot(v.x, v.z), kLeastSpeed);
    headings.push_back({engine::Ref<engine::SceneObject>(&racer), spot, speed, kGiveUpSeconds,
                        kWaitForPlatformSeconds, false});
}

void FinishSpots::stop(Heading& h) {
    h.done = true;
    auto* body = h.racer ? h.racer->getComponent<engine::RigidBody>() : nullptr;
    if (!body) return;
    body->setVelocity(engine::vec3(0, body->velocity().y, 0));
    // Standing: nothing flung about the fight shoves it into a neighbour.
    body->setConstraints(engine::RigidBodyConstraints::FreezePositionX |
                         engine::RigidBodyConstraints::FreezePositionZ |
                         engine::RigidBodyConstraints::FreezeRotation);
}

void FinishSpots::onFixedUpdate() {
    const float dt = engine::Time::fixedDeltaTime();
    for (Heading& h : headings) {
        if (h.done) continue;
        engine::SceneObject* racer = h.racer.get();
        if (!racer || !racer->activeInHierarchy()) {
            h.done = true;
            continue;
        }
        // Taken by the platform after all (the first finisher fell short of it): the platform holds it.
        FinishPoint* finish = FinishPoint::current();
        auto* body = racer->getComponent<engine::RigidBody>();
        if (!body || body->isKinematic() || (finish && finish->racerOnPoint() == racer)) {
            h.done = true;
            continue;
        }
        if (finish && !finish->racerOnPoint() && h.waitLeft > 0) {
            h.waitLeft -= dt;
            continue;
        }
        const engine::vec3 at = racer->transform().position();
        const engine::vec3 gap(h.spot.x - at.x, 0, h.spot.z - at.z);
        const float distance = std::hypot(gap.x, gap.z);
        h.timeLeft -= dt;
        if (distance < kArrived || h.timeLeft <= 0) {
            stop(h);
            continue;
        }
        // Never past the spot within one step.
        const float speed =
            std::min({h.topSpeed, std::max(distance * kClosing, kLeastClosing), distance / dt});
        const engine::vec3 v = body->velocity();
        body->setVelocity(engine::vec3(gap.x / distance * speed, v.y, gap.z / distance * speed));
    }
}
