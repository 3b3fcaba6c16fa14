#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/Message.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Material;
class ParticleSystem;
class RigidBody;
class VirtualCamera;
}  // namespace engine
class AttackAbility;
class PlayerSpeedAdjust;
class RaycastObservor;
class WeaponStas;

// The one controller of every racer (the local one, bots, remote players). Its per-frame tick reads
// the ray sensors and the finger, decides the next move and says so through animator parameters, and
// sets the sideways velocity; the movement states of the skin's animator carry the moves out and call
// back here for the shared steps (Running, Jump, ...).
//
// The class is spread over several sources by feature: PlayerControl.cpp (start-up and the per-frame
// rules), PlayerControlMoves.cpp (the shared steps and the finish approach), PlayerControlSkin.cpp
// (skin and weapon display), PlayerControlCamera.cpp (camera target moves), PlayerControlStandings.cpp
// (standings feedback). Health, falls and revive go into a source of their own.
class PlayerControl : public engine::Component {
public:
    // ----- scene data and state, in the order the scene files know them -----
    float speed = 0;
    float movingSpeed = 0;
    engine::Ref<AttackAbility> attackAbility;
    int swipeSpeed = 0;
    float jumpForce = 0;
    bool isStart = false;
    bool isStuck = false;
    float jumpOverForce = 0;
    engine::Ref<engine::ParticleSystem> fallVfx;
    engine::Ref<engine::ParticleSystem> distortionVfx;
    engine::Ref<engine::ParticleSystem> chargeEffect;
    engine::Ref<engine::SceneObject> vfxParent;
    engine::Ref<engine::SceneObject> trail;
    engine::Ref<engine::SceneObject> trail1;
    engine::Ref<engine::Animator> anim;
    engine::Ref<WeaponStas> weaponStas;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> jumpClip;
    std::shared_ptr<engine::AudioClip> landClip;  // the local racer's touch-down after a real flight
    engine::Ref<engine::Transform> skinParent;
    std::shared_ptr<engine::Material> whiteMaterial;
    float startX = 0;
    float horMove = 0;
    // How far, as a share of the screen width, a steering key drags a finger: a gentle, steady line.
    static constexpr float kHeldDragWidth = 0.125f;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<RaycastObservor> rayJump;
    engine::Ref<RaycastObservor> rayGround;
    engine::Ref<RaycastObservor> rayWall;
    engine::Ref<RaycastObservor> rayWallRight;
    engine::Ref<RaycastObservor> rayWallLeft;
    engine::Ref<RaycastObservor> rayWallDisGround;
    engine::Ref<RaycastObservor> raySlidLeft;
    engine::Ref<RaycastObservor> raySlidRight;
    engine::Ref<RaycastObservor> raySlidJumpOne;
    engine::Ref<RaycastObservor> raySlidJumpTwo;
    engine::Ref<RaycastObservor> rayObstacleMedium;
    engine::Ref<RaycastObservor> rayObstacleHigh;
    engine::Ref<RaycastObservor> rayObstacleSmall;
    float currentHP = 0;
    engine::vec3 pushForce{0};
    bool running = false;
    bool jumping = false;
    bool jumpingOver = false;
    bool sliding = false;
    bool climbing = false;
    bool slidingDown = false;
    float climbUp = 0;
    float climbForceForward = 0;
    float speedSliding = 0;
    float stickToWallForce = 0;
    engine::Ref<engine::Transform> lookAtF;
    engine::Ref<engine::VirtualCamera> finishCamera;

private:
    engine::Ref<PlayerSpeedAdjust> speedAdjust;

public:
    bool NOT_CONTROLLING = false;

private:
    bool rotatingTowardFinish = false;
    float airborneSince = -1;  // game time of the last take-off; -1 on the ground

public:
    engine::Ref<engine::SceneObject> revivePos;

private:
    engine::vec3 lastRevivingPos{0};
    int revivingTimeOnsamPlace = 0;
    bool isRotate = false;

public:
    // ----- shared steps, called by the movement states and by course elements -----
    // Forward velocity speed x speed factor, and the skin turned to the steering direction.
    void Running();
    // Sound, "Jump", an upward impulse of jumpForce x strenghtModify, the dust effect.
    void Jump(float strenghtModify);
    void JumpOver();
    // -1: the tucked capsule of a vault; anything else: the normal capsule.
    void JumpCollider(int minimise);
    void resetJumpBool();
    // Leaving a wall slide: the sensor of the wall just left is off for 0.2 s. isLeft true after a
    // slide on a right-hand wall (the wall-slide state passes it that way).
    void stopSliding(bool isLeft);
    // isStuck for 0.1 s, which forces a climb.
    void TriggerCollider();
    void fixFinishClimbPos();
    void RemoveKinematic();
    void PlaySound(std::shared_ptr<engine::AudioClip> clip);
    void PlayHitUIAnim();
    void PlayPlusUIAnim();
    // Whether this device drives the racer; always true offline.
    bool IsMine() const { return true; }

    // ----- events for the features standing on the racer -----
    // A new skin is in place (its root), before the outfit moves onto it.
    Generic::Message<engine::SceneObject*> OnSkinShown;
    // Half a second after the racer was knocked out, just before the controller switches off.
    Generic::Message<> OnKnockedOut;

    // Finish approach: steer to the finish point's X and face it until finishRotatingTowardsFinish().
    void startRotatingTowardsFinish(engine::Transform* t);
    void finishRotatingTowardsFinish();

    // ----- camera target moves (PlayerControlCamera.cpp) -----
    void downFollow();
    void resetFollow();
    void lookAtChangePos(int x);
    void ClimbingMoveCam();
    void ClimbingResetCam();
    void Camerafinish();

    // ----- health, falls and revive (PlayerControlHealth.cpp) -----
    float HP() const { return currentHP; }
    // Every write shakes the camera, pushes the racer off and ends the game; at 0 or less the
    // controller is also switched off half a second later.
    void setHP(float value);
    void TakeDamage(float damage);
    void CreateRevivePos();
    // Stops every routine of the controller and puts the racer back above and behind its revive point.
    void Revive();

    PlayerSpeedAdjust* speedComponent() const { return speedAdjust.get(); }
    // The upward impulse that Jump and JumpOver have given so far, to tell a move's lift from a
    // contact's.
    float liftGiven() const { return liftGiven_; }
    bool rotatingTowardsFinish() const { return rotatingTowardFinish; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    // Start-up steps owned by other features; each runs in start-up order (PlayerControlSkin.cpp,
    // PlayerControlCamera.cpp).
    void ShowSkin();
    void ShowWeapon();
    void followPlayerHook();
    // Standings feedback on the racer's overhead canvas (PlayerControlStandings.cpp).
    void playHitCanvasAnim();
    void playPlusCanvasAnim();

    engine::Routine rotateTowardsCo(engine::Ref<engine::Transform> finishPos);
    engine::Routine slidingReleaseCo(engine::Ref<RaycastObservor> sensor);
    engine::Routine stuckCo();
    // Health, falls and revive (PlayerControlHealth.cpp).
    void Push();
    engine::Routine reviveCo();
    engine::Routine killedCo();

    void applyRunnerRules();
    void readFinger();
    // -1..1 of kHeldDragWidth from the steering keys and the left stick.
    static float heldDrag();
    bool steeringHeld = false;
    void turnSkinToVelocity();
    float liftGiven_ = 0;
};
