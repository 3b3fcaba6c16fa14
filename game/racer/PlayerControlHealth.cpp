// PlayerControl: health, the push that ends the finish fight, falls and the revive.
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/racer/CameraShake.h"
#include "game/racer/FinishPoint.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaceSession.h"
#include "game/racer/RaycastObservor.h"
#include "game/racer/TrackProbe.h"

namespace {

const engine::vec3 kReviveOffset{0, 10, -25};

void shakeCamera(float intensity, float time) {
    if (CameraShake* shake = CameraShake::Instance()) shake->ShakeCamera(intensity, time);
}

// The z of the finish platform's finish point; none without a finish platform.
std::optional<float> finishPointZ() {
    FinishPoint* finish = FinishPoint::current();
    if (engine::Transform* point = finish ? finish->finishPointTransform() : nullptr)
        return point->position().z;
    return std::nullopt;
}

}  // namespace

void PlayerControl::setHP(float value) {
    currentHP = value;
    shakeCamera(80, 0.1f);
    if (anim) anim->setTrigger("Knocked");
    Push();
    if (currentHP <= 0) startRoutine(killedCo());
}

void PlayerControl::TakeDamage(float damage) {
    setHP(currentHP - damage);
}

// Thrown back by a stronger enemy: the follow camera lets go, the racer turns white and spins away,
// and the level ends, as a victory only past the finish point.
void PlayerControl::Push() {
    RaceSession* race = RaceSession::current();
    if (engine::SceneObject* camera = race ? race->followCamera() : nullptr)
        if (auto* follow = camera->getComponent<engine::VirtualCamera>()) {
            follow->setFollow(nullptr);
            follow->setLookAt(nullptr);
        }

    if (whiteMaterial)
        for (engine::Renderer* r : getComponentsInChildren<engine::Renderer>())
            if (r->enabled()) r->setMaterial(whiteMaterial);

    if (engine::RigidBody* body = rb.get()) {
        body->setConstraints(engine::RigidBodyConstraints::None);
        pushForce.x = static_cast<float>(engine::Random::range(-500, 500));
        body->addRelativeTorque(pushForce, engine::ForceMode::Force);
        body->addForce(pushForce, engine::ForceMode::Force);
    }

    std::optional<float> finishZ = finishPointZ();
    if (!race || !finishZ) {
        engine::Log::error("PlayerControl on '" + sceneObject().name() +
                           "': pushed without a finish platform in the level; the level does not end");
        return;
    }
    race->endRaceFor(this, transform().position().z > *finishZ);
}

engine::Routine PlayerControl::killedCo() {
    for (engine::ParticleSystem* p : getComponentsInChildren<engine::ParticleSystem>())
        if (p->isPlaying()) p->stop(false);
    co_await engine::waitSeconds(0.5);
    OnKnockedOut.Send();
    setEnabled(false);
}

void PlayerControl::CreateRevivePos() {
    if (revivePos) return;
    // At the world origin and not under the racer, so it stays where the racer took off.
    revivePos = runtime().createObject(sceneObject().name() + " RPoint");
}

void PlayerControl::Revive() {
    // Stopping the routines skips the second step of a pending wall-slide release and of a pending
    // stuck report. Nothing else switches a wall-side sensor off or sets isStuck, so undo both here:
    // no side stays unable to wall-slide and no climb stays forced.
    for (engine::Ref<RaycastObservor>* side : {&raySlidLeft, &raySlidRight})
        if (*side) (*side)->isActive = true;
    isStuck = false;
    // A bot's steering loop keeps its command when no sensor answers; one held from the fall (hard to
    // one side over a hole) would throw the revived racer straight off the course again.
    horMove = 0;
    stopAllRoutines();
    startRoutine(reviveCo());
}

engine::Routine PlayerControl::reviveCo() {
    if (!revivePos) {
        engine::Log::error("PlayerControl on '" + sceneObject().name() + "': no revive point to revive at");
        co_return;
    }
    engine::Transform& point = revivePos->transform();
    // Falling again without a take-off in between: each revive starts further back.
    if (glm::dot(lastRevivingPos - point.position(), lastRevivingPos - point.position()) < 1e-10f) {
        ++revivingTimeOnsamPlace;
        point.setPosition(point.position() -
                          engine::vec3(0, 0, 2.0f * static_cast<float>(revivingTimeOnsamPlace)));
    } else {
        revivingTimeOnsamPlace = 0;
    }
    jumping = false;
    // Never higher over the track below than over the revive point: a racer that took off from a climb
    // wall's top hangs over the lower track behind the wall, not a wall's height above the rest.
    engine::vec3 hang = point.position() + kReviveOffset;
    if (std::optional<float> track = trackHeightUnder(hang); track && *track < point.position().y)
        hang.y = *track + kReviveOffset.y;
    transform().setPosition(hang);
    if (rb) rb->setConstraints(engine::RigidBodyConstraints::FreezeAll);
    co_await engine::waitSeconds(1);
    jumping = true;
    if (rb) rb->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
    if (revivePos) lastRevivingPos = revivePos->transform().position();
}

void PlayerControl::onDestroy() {
    if (revivePos) runtime().destroy(revivePos.get());
}
