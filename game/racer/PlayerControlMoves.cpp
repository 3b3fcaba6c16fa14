// PlayerControl: the shared steps of the movement states, and the finish approach.
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaycastObservor.h"

namespace {

// The normal capsule and the tucked one of a vault.
constexpr float kCapsuleHeight = 4.3f;
const engine::vec3 kCapsuleCenter{0, 2.2f, 0};
constexpr float kTuckedHeight = 3.195641f;
// Half the tucked height below this centre is about 1.90, against 0.05 for the normal capsule, so
// the tuck takes its room from the legs and not from the head.
const engine::vec3 kTuckedCenter{0, 3.5f, 0};

}  // namespace

// Assigns the world z velocity outright and passes x and y through, so steering, gravity and jump
// impulses survive repeated calls. With speed 20 and a factor of 1.5 the racer moves at 30,
// however often this runs in a frame.
void PlayerControl::Running() {
    if (!isStart) return;
    engine::RigidBody* body = rb.get();
    PlayerSpeedAdjust* factor = speedAdjust.get();
    if (!body || !factor) return;
    engine::vec3 v = body->velocity();
    body->setVelocity(engine::vec3(v.x, v.y, speed * factor->speedAdjust));
    if (horMove != 0) {
        isRotate = true;
        turnSkinToVelocity();
    } else if (isRotate) {
        // Lowered at once so that the straightening tween starts a single time when steering ends,
        // not anew on each later frame.
        isRotate = false;
        if (anim) engine::Tween::rotate(anim->transform(), engine::vec3(0), 0.2f);
    }
}

// Only the skin turns; the root and its sensors keep facing +Z.
void PlayerControl::turnSkinToVelocity() {
    if (!anim || !rb) return;
    engine::vec3 v = rb->velocity();
    engine::vec3 flat(v.x, 0, v.z);
    // The angle is measured from +Z: x 10 and z 10 give 45 degrees, x -10 and z 10 give -45. A
    // racer without horizontal speed faces straight ahead.
    float yaw = glm::length(flat) < 1e-15f ? 0.0f : std::atan2(flat.x, flat.z) * engine::kRad2Deg;
    anim->transform().setRotation(engine::quatFromEuler(engine::vec3(0, yaw, 0)));
}

// The impulse adds to whatever vertical speed the body already has. Its world y part is summed in
// liftGiven_, and just when a body received it.
void PlayerControl::Jump(float strenghtModify) {
    PlaySound(jumpClip);
    if (anim) anim->setBool("Jump", true);
    if (rb) {
        const engine::vec3 impulse = transform().up() * (jumpForce * strenghtModify);
        rb->addForce(impulse, engine::ForceMode::Impulse);
        liftGiven_ += impulse.y;
    }
    if (fallVfx) fallVfx->play();
}

// Unlike Jump, leaves the sound and the "Jump" parameter alone.
void PlayerControl::JumpOver() {
    if (rb) {
        const engine::vec3 impulse = transform().up() * jumpOverForce;
        rb->addForce(impulse, engine::ForceMode::Impulse);
        liftGiven_ += impulse.y;
    }
    if (fallVfx) fallVfx->play();
}

// -1 tucks the capsule; other values restore the normal one, as PlayerJumpOverState does with 1 on
// exit.
void PlayerControl::JumpCollider(int minimise) {
    auto* capsule = getComponent<engine::CapsuleCollider>();
    if (!capsule) return;
    capsule->setHeight(minimise == -1 ? kTuckedHeight : kCapsuleHeight);
    capsule->setCenter(minimise == -1 ? kTuckedCenter : kCapsuleCenter);
}

void PlayerControl::resetJumpBool() {
    jumping = false;
}

// True picks raySlidRight: PlayerSlidingState passes true when its stored side is 1, the right
// wall.
void PlayerControl::stopSliding(bool isLeft) {
    startRoutine(slidingReleaseCo(isLeft ? raySlidRight : raySlidLeft));
}

// The sensor is tested again after the wait because it may have gone in those 0.2 seconds.
engine::Routine PlayerControl::slidingReleaseCo(engine::Ref<RaycastObservor> sensor) {
    if (sensor) sensor->isActive = false;
    sliding = false;
    co_await engine::waitSeconds(0.2);
    if (sensor) sensor->isActive = true;
}

void PlayerControl::TriggerCollider() {
    startRoutine(stuckCo());
}

// A pulse of 0.1 seconds. PlayerJumpState spaces its reports by more than a second, so its own
// pulses do not overlap.
engine::Routine PlayerControl::stuckCo() {
    isStuck = true;
    co_await engine::waitSeconds(0.1);
    isStuck = false;
}

// Nothing queries rayWallDisGround, so its recorded distance is that of an empty record, 0, and the
// racer rises by the full 4.27.
void PlayerControl::fixFinishClimbPos() {
    float distance = rayWallDisGround ? rayWallDisGround->distanceToPointHit() : 0.0f;
    engine::Tween::moveY(transform(), transform().position().y - distance + 4.27f, 0.2f);
}

void PlayerControl::RemoveKinematic() {
    if (rb) rb->setIsKinematic(false);
}

void PlayerControl::PlaySound(std::shared_ptr<engine::AudioClip> clip) {
    if (!audioSource) return;
    audioSource->setClip(std::move(clip));
    audioSource->play();
}

void PlayerControl::PlayHitUIAnim() {
    if (speedAdjust) speedAdjust->XSpeed();
    // A stumble only in a stride: in the air or on a wall the move goes on undisturbed.
    if (anim && running) anim->setTrigger("Hit");
    playHitCanvasAnim();
}

// The bonus equals five frames of growth at the default speedInc of 0.005.
void PlayerControl::PlayPlusUIAnim() {
    if (speedAdjust) speedAdjust->PlusSpeed(0.025f);
    playPlusCanvasAnim();
}

void PlayerControl::startRotatingTowardsFinish(engine::Transform* t) {
    if (t) startRoutine(rotateTowardsCo(engine::Ref<engine::Transform>(t)));
}

// Steers the racer to the finish until the flag drops. The caller has checked the target; should
// it vanish later, the last position read stays in use.
engine::Routine PlayerControl::rotateTowardsCo(engine::Ref<engine::Transform> finishPos) {
    engine::vec3 finish = finishPos->position();
    rotatingTowardFinish = true;
    engine::Tween::moveX(transform(), finish.x, 1.5f);
    for (;;) {
        if (!rotatingTowardFinish) {
            // Stops the sideways tween, which may still be running if the approach ends within its
            // 1.5 seconds.
            engine::Tween::pauseAll(transform());
            // A bot never gets the finger back.
            if (sceneObject().compareTag("Player")) NOT_CONTROLLING = false;
            co_return;
        }
        // Repeated each frame, so control handed back elsewhere in the meantime does not last.
        NOT_CONTROLLING = true;
        horMove = 0;
        if (finishPos) finish = finishPos->position();
        // Aiming at the racer's own height turns it sideways only; a higher or lower finish would
        // tilt it.
        transform().lookAt(engine::vec3(finish.x, transform().position().y, finish.z));
        if (rb) rb->addForce(transform().forward() * 10.0f, engine::ForceMode::Force);
        co_await engine::endOfFrame();
    }
}

// The loop tests the flag before it calls lookAt, so the straight rotation set here is not
// overwritten by another pass.
void PlayerControl::finishRotatingTowardsFinish() {
    transform().setRotation(engine::quat(1, 0, 0, 0));
    rotatingTowardFinish = false;
}
