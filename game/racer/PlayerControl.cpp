#include "game/racer/PlayerControl.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/profile/PlayerPreferences.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaycastObservor.h"

void PlayerControl::describe(engine::Fields& f) {
    f.field("speed", speed).field("movingSpeed", movingSpeed);
    f.field("swipeSpeed", swipeSpeed)
        .field("jumpForce", jumpForce)
        .field("isStart", isStart)
        .field("isStuck", isStuck);
    f.field("jumpOverForce", jumpOverForce).field("fallVfx", fallVfx).field("distortionVfx", distortionVfx);
    f.field("chargeEffect", chargeEffect)
        .field("vfxParent", vfxParent)
        .field("trail", trail)
        .field("trail1", trail1);
    f.field("anim", anim).field("audioSource", audioSource).field("jumpClip", jumpClip);
    f.field("landClip", landClip);
    f.field("skinParent", skinParent).field("whiteMaterial", whiteMaterial).field("startX", startX);
    f.field("horMove", horMove).field("rb", rb);
    f.field("rayJump", rayJump).field("rayGround", rayGround).field("rayWall", rayWall);
    f.field("rayWallRight", rayWallRight)
        .field("rayWallLeft", rayWallLeft)
        .field("rayWallDisGround", rayWallDisGround);
    f.field("raySlidLeft", raySlidLeft).field("raySlidRight", raySlidRight);
    f.field("raySlidJumpOne", raySlidJumpOne).field("raySlidJumpTwo", raySlidJumpTwo);
    f.field("rayObstacleMedium", rayObstacleMedium).field("rayObstacleHigh", rayObstacleHigh);
    f.field("rayObstacleSmall", rayObstacleSmall);
    f.field("currentHP", currentHP).field("pushForce", pushForce);
    f.field("running", running).field("jumping", jumping).field("jumpingOver", jumpingOver);
    f.field("sliding", sliding).field("climbing", climbing).field("slidingDown", slidingDown);
    f.field("climbUp", climbUp)
        .field("climbForceForward", climbForceForward)
        .field("speedSliding", speedSliding);
    f.field("stickToWallForce", stickToWallForce)
        .field("lookAtF", lookAtF)
        .field("finishCamera", finishCamera);
    f.field("NOT_CONTROLLING", NOT_CONTROLLING).field("revivePos", revivePos);

    // Animation events and scripted calls.
    f.method("Jump", &PlayerControl::Jump).method("JumpOver", &PlayerControl::JumpOver);
    f.method("JumpCollider", &PlayerControl::JumpCollider)
        .method("resetJumpBool", &PlayerControl::resetJumpBool);
    f.method("RemoveKinematic", &PlayerControl::RemoveKinematic).method("Running", &PlayerControl::Running);
    f.method("TriggerCollider", &PlayerControl::TriggerCollider);
    f.method("fixFinishClimbPos", &PlayerControl::fixFinishClimbPos);
    f.method("PlayHitUIAnim", &PlayerControl::PlayHitUIAnim)
        .method("PlayPlusUIAnim", &PlayerControl::PlayPlusUIAnim);
    f.method("stopSliding", &PlayerControl::stopSliding);
    f.method("finishRotatingTowardsFinish", &PlayerControl::finishRotatingTowardsFinish);
    f.method("Camerafinish", &PlayerControl::Camerafinish);
}

void PlayerControl::onStart() {
    rb = getComponent<engine::RigidBody>();
    // Racers run through one another. Bunched at a wall, one racer's finish climb (a kinematic lift)
    // would sweep the racer standing above it up at thirty units a second and off the course.
    engine::Physics::ignoreLayerCollision(sceneObject().layer(), sceneObject().layer());
    ShowSkin();
    // Until a skin is shown, the template's placeholder character animates the racer.
    if (!anim && skinParent && skinParent->childCount() > 0)
        anim = skinParent->child(0)->sceneObject().getComponentInChildren<engine::Animator>(true);
    ShowWeapon();
    if (sceneObject().compareTag("Player")) followPlayerHook();
    speedAdjust = getComponent<PlayerSpeedAdjust>();
}

void PlayerControl::onUpdate() {
    if (!isStart) return;
    applyRunnerRules();
}

namespace {

bool present(std::initializer_list<const engine::Ref<RaycastObservor>*> sensors) {
    for (auto* s : sensors)
        if (!*s) return false;
    return true;
}

}  // namespace

// The rules run in this order every frame; a later rule sees what an earlier one set. A missing
// sensor stops only the rules that read it.
void PlayerControl::applyRunnerRules() {
    engine::Animator* a = anim.get();
    if (!a) return;
    auto hits = [](engine::Ref<RaycastObservor>& s) { return s->Hitted(); };

    // 1. Wall beside: on the ground a hop, in the air a wall slide with the view moved off the wall.
    if (present({&rayGround})) {
        struct Side {
            engine::Ref<RaycastObservor>* sensor;
            int side;
            float cameraOffset;
        };
        for (const Side& s : {Side{&raySlidLeft, -1, 5.0f}, Side{&raySlidRight, 1, -5.0f}}) {
            if (!*s.sensor) continue;
            if (hits(*s.sensor) && !sliding) {
                if (hits(rayGround)) {
                    a->setBool("Jump", true);
                } else {
                    a->setInteger("Sliding", s.side);
                    if (lookAtF) engine::Tween::localMoveX(*lookAtF, s.cameraOffset, 0.5f);
                }
            }
        }
    }

    // 2. Wall slide end.
    if (present({&raySlidJumpOne, &raySlidJumpTwo}) && sliding && !hits(raySlidJumpOne) &&
        !hits(raySlidJumpTwo))
        a->setInteger("Sliding", 0);

    // 3. Slide down under an obstacle with free space below it.
    if (present({&rayObstacleMedium, &rayObstacleHigh, &rayObstacleSmall, &rayGround}) &&
        (hits(rayObstacleMedium) || hits(rayObstacleHigh)) && !hits(rayObstacleSmall) && !slidingDown &&
        !climbing && hits(rayGround))
        a->setBool("SlideDown", true);

    // 4. Jump over a low obstacle; a "SmallObstacle" is passed through.
    if (present({&rayObstacleSmall, &rayObstacleMedium, &rayObstacleHigh, &rayGround}) &&
        hits(rayObstacleSmall) && hits(rayObstacleMedium) && !hits(rayObstacleHigh) && !jumpingOver &&
        hits(rayGround)) {
        jumpingOver = true;
        a->setBool("JumpOver", true);
        if (rayObstacleMedium->targetNeeded && rayObstacleMedium->target &&
            rayObstacleMedium->target->sceneObject().compareTag("SmallObstacle"))
            if (auto* c = rayObstacleMedium->target->sceneObject().getComponent<engine::Collider>())
                c->setEnabled(false);
    }

    // 5. Gap ahead.
    if (present({&rayJump}) && !hits(rayJump) && !climbing && !jumping) a->setBool("Jump", true);

    // 6. Running flag.
    if (present({&rayGround}) && hits(rayGround) && !sliding && !climbing && !slidingDown && !jumping)
        running = true;

    // 7. Finger.
    if (!NOT_CONTROLLING) readFinger();

    // 8. Climb edges: jump as soon as only one side still sees the wall.
    if (present({&rayWallRight, &rayWallLeft}) && climbing) {
        if (!hits(rayWallRight) && hits(rayWallLeft) && !jumping) a->setBool("Jump", true);
        if (!hits(rayWallLeft) && hits(rayWallRight) && !jumping) a->setBool("Jump", true);
    }

    // 9. Sideways velocity; on a wall a drag towards it climbs, a drag away leaps off.
    if (engine::RigidBody* body = rb.get()) {
        engine::vec3 v = body->velocity();
        if (sliding) {
            float side = static_cast<float>(a->getInteger("Sliding"));
            body->setVelocity(engine::vec3(v.x, movingSpeed * horMove * side * 0.25f, v.z));
            if (horMove != 0 && horMove * side <= 0) {
                a->setBool("Jump", true);
                a->setInteger("Sliding", 0);
            }
        } else {
            body->setVelocity(engine::vec3(horMove * movingSpeed, v.y, v.z));
        }
    }

    // 10. Grounded; the revive point follows each take-off.
    if (present({&rayGround})) {
        bool ground = hits(rayGround);
        if (ground != a->getBool("Grounded")) {
            if (!ground && revivePos) revivePos->transform().setPosition(transform().position());
            a->setBool("Grounded", ground);
            // A ray flickering over a seam is no landing.
            constexpr float kFlight = 0.25f;
            if (!ground)
                airborneSince = engine::Time::time();
            else if (airborneSince >= 0 && engine::Time::time() - airborneSince >= kFlight &&
                     compareTag("Player"))
                PlaySound(landClip);
            if (ground) airborneSince = -1;
        }
    }

    // 11. Climb end.
    if (present({&rayWall}) && !hits(rayWall) && !isStuck && climbing) {
        climbing = false;
        a->setBool("Climbing", false);
    }

    // 12. Climb start.
    bool wallAhead = present({&rayWall}) && hits(rayWall) &&
                     (!jumpingOver || (rayObstacleMedium && hits(rayObstacleMedium))) && !climbing &&
                     !slidingDown;
    if (isStuck || wallAhead) {
        climbing = true;
        a->setBool("Climbing", true);
    }
}

// A virtual stick anchored where the finger touched down; no dead zone, no clamp.
void PlayerControl::readFinger() {
    const float width = static_cast<float>(engine::Screen::width());
    if (width <= 0) return;
    if (engine::Input::getMouseButtonDown(0)) startX = engine::Input::mousePosition().x;
    if (engine::Input::getMouseButton(0))
        horMove = (engine::Input::mousePosition().x - startX) / width * static_cast<float>(swipeSpeed);
    if (engine::Input::getMouseButtonUp(0)) horMove = 0;
    if (engine::Input::getMouseButton(0) || engine::Input::getMouseButtonUp(0)) return;
    // Keys and the left stick stand in for a finger held to one side, so the steering rules stay.
    const float drag = heldDrag();
    if (drag != 0 || steeringHeld) horMove = drag * static_cast<float>(swipeSpeed);
    steeringHeld = drag != 0;
}

float PlayerControl::heldDrag() {
    const PlayerPreferences& prefs = PlayerPreferences::current();
    float drag = 0;
    if (prefs.held(GameAction::SteerLeft)) drag -= 1;
    if (prefs.held(GameAction::SteerRight)) drag += 1;
    const float stick = engine::Input::getPadAxis(engine::PadAxis::LeftX);
    const float dz = PlayerPreferences::kStickDeadZone;
    if (std::abs(stick) > dz) drag += (stick - std::copysign(dz, stick)) / (1 - dz);
    return std::clamp(drag, -1.0f, 1.0f) * kHeldDragWidth;
}
