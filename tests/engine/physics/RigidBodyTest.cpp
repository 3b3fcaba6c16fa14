// Rigid bodies: constraints, velocities, forces and torques, kinematic moves, gravity, drag, resizing.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

using namespace physics_test;

namespace {

// Sets the forward velocity every frame, keeping the rest, as a runner's controller does.
class Cruise : public Component {
public:
    float speed = 5;
    // Only z is overwritten. Writing x and y back as read keeps the fall speed and any sideways
    // push the physics steps have built up, which a fixed {0, 0, speed} would cancel every frame.
    void onUpdate() override {
        auto* rb = getComponent<RigidBody>();
        vec3 v = rb->velocity();
        rb->setVelocity({v.x, v.y, speed});
    }
};
VAULTRUN_COMPONENT_NAMED(Cruise, "PhysicsTestCruise");

// The rotation angle is twice the arc cosine of the quaternions' dot product. The absolute value
// is needed because q and -q are the same rotation, and the clamp stops rounding from handing acos
// a value above 1, which would give NaN. For a quarter turn against identity the dot is 0.7071,
// acos gives 0.785 and the result is 1.571.
float angleBetweenRotations(const quat& a, const quat& b) {
    return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b)))));
}

}  // namespace

// A free-floating body is hit by a heavy ball from a diagonal, kicked with impulses on every axis and
// spun with torque: whatever its constraint set freezes must not move.
TEST_F(PhysicsTest, ConstraintSetsHoldUnderPushes) {
    using C = RigidBodyConstraints;
    // The flags are bits that add up: 2, 4 and 8 freeze x, y and z, and 112 freezes rotation. So
    // 116 is 112 + 4, and 126 is 112 + 2 + 4 + 8.
    struct Case {
        int flags;
        bool frozenPosition[3];
        bool rotationFrozen;
    } cases[] = {
        {0, {false, false, false}, false},
        {2, {true, false, false}, false},
        {4, {false, true, false}, false},
        {8, {false, false, true}, false},
        {112, {false, false, false}, true},
        {116, {false, true, false}, true},
        {126, {true, true, true}, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("constraints " + std::to_string(c.flags));
        SceneObject* target = rt.createObject("Target");
        target->transform().setPosition({x, 0, 0});
        target->addComponent<BoxCollider>();
        auto* rb = target->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setConstraints(c.flags);
        EXPECT_EQ(static_cast<int>(rb->constraints()), c.flags);
        // The shot starts 2 units back on every axis and covers 6 x 0.02 = 0.12 units per axis
        // each frame, so it would reach the centre of a target that stays put in about 17 frames,
        // well inside the 40 run below.
        SceneObject* shot = ball("Shot", {x - 2, -2, -2}, 0.4f);
        auto* shotBody = shot->getComponent<RigidBody>();
        shotBody->setMass(20);
        shotBody->setVelocity({6, 6, 6});
        host.runFrames(1);
        // Impulse, torque and a directly written velocity are three separate ways to set the body
        // moving, and a frozen axis has to hold against each of them.
        rb->addForce({3, 4, 5}, ForceMode::Impulse);
        rb->addTorque({1, 2, 3}, ForceMode::VelocityChange);
        rb->setVelocity(rb->velocity() + vec3(1, 1, 1));
        host.runFrames(40);
        const vec3 p = target->transform().position() - vec3(x, 0, 0);
        for (int axis = 0; axis < 3; ++axis) {
            // Free axes are checked too, otherwise a body that never moves would pass every case.
            // The added 1 unit/s alone carries an undragged body 0.8 units in 40 frames, far
            // beyond the 0.1 asked for.
            if (c.frozenPosition[axis]) EXPECT_NEAR(p[axis], 0.0f, 1e-4f) << "axis " << axis;
            else EXPECT_GT(std::abs(p[axis]), 0.1f) << "axis " << axis;
        }
        // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is the identity, the
        // rotation the target started with.
        const float turned = angleBetweenRotations(target->transform().rotation(), quat(1, 0, 0, 0));
        if (c.rotationFrozen) EXPECT_NEAR(turned, 0.0f, 1e-4f);
        else EXPECT_GT(turned, 0.05f);
        (void)C::None;
        rt.destroy(target);
        rt.destroy(shot);
        host.runFrames(1);
        // Each case is set up 50 units further along x, which is why the displacement above is
        // measured from x and not from the origin.
        x += 50;
    }
}

// Steps follow the physics step read at every frame; the set velocity is what the body travels.
TEST_F(PhysicsTest, VelocitySetEachFrameTravelsItsDistanceInOneSecond) {
    // Neither step divides the 1/60 s frame used below. At 0.02 a frame holds 0.83 steps, so some
    // frames run none; at 0.01 it holds 1.67, so frames run one or two.
    for (float fixedStep : {0.02f, 0.01f}) {
        SCOPED_TRACE(fixedStep);
        rt.timeState().fixedDeltaTime = fixedStep;
        SceneObject* floor = box("Floor", {0, -0.5f, 0}, {10, 1, 100});
        // Friction would brake the body in the steps between one setVelocity and the next, and the
        // distance would fall short of 5 units.
        floor->getComponent<Collider>()->setFriction(0);
        SceneObject* r = runner("Runner", {0, 0, 0});
        host.runFrames(10);  // settle on the floor
        r->addComponent<Cruise>();
        host.runFrames(1);  // the first onUpdate sets the speed after this frame's steps
        const float startZ = r->transform().position().z;
        const long long startSteps = world().stepCount();
        // A second host drives the same runtime with shorter frames, so the measured second is 60
        // frames while the settling above used the fixture's own frame length.
        HeadlessHost sixty(rt, 1.0f / 60);
        sixty.runFrames(60);
        // The count must match exactly: 50 steps at 0.02 and 100 at 0.01. Rounding matters because
        // the float quotient can land just below the whole number, where truncation would lose a
        // step.
        EXPECT_EQ(world().stepCount() - startSteps, static_cast<long long>(std::lround(1.0f / fixedStep)));
        // One step travels 0.1 units at 0.02 s and 0.05 at 0.01 s, so the 0.02 tolerance is tight
        // enough to catch a single lost or extra step.
        EXPECT_NEAR(r->transform().position().z - startZ, 5.0f, 0.02f);
        rt.destroy(floor);
        rt.destroy(r);
        host.runFrames(1);
    }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    // A push of 10 on a mass of 2 gives four different results. Force and Acceleration wait for
    // the step and end at 0.1 and 0.2; Impulse and VelocityChange act within the call and give 5
    // and 10. A mass of 1 would make the modes that divide by mass look like those that don't.
    struct Case {
        ForceMode mode;
        float afterCall;  // velocity right after the call
        float afterStep;  // and after one 0.02 s step
    } cases[] = {
        {ForceMode::Force, 0, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 0, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2, 10.0f / 2},
        {ForceMode::VelocityChange, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SceneObject* o = ball("Mass", {0, 0, 0}, 0.5f);
        auto* rb = o->getComponent<RigidBody>();
        rb->setMass(2);
        rb->setAngularDrag(0);
        host.runFrames(1);
        rb->addForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(rb->velocity().x, c.afterCall, 1e-5f);
        host.runFrames(1);
        EXPECT_NEAR(rb->velocity().x, c.afterStep, 1e-5f);
        host.runFrames(1);
        EXPECT_NEAR(rb->velocity().x, c.afterStep, 1e-5f);  // continuous modes last one step only
        rt.destroy(o);
        host.runFrames(1);
    }
}

TEST_F(PhysicsTest, TorqueInWorldAndOwnAxes) {
    SceneObject* o = ball("Spinner", {0, 0, 0}, 0.5f);
    o->transform().setRotation(glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0)));  // own x = world -z
    auto* rb = o->getComponent<RigidBody>();
    rb->setAngularDrag(0);
    host.runFrames(1);
    rb->addTorque({1, 0, 0}, ForceMode::VelocityChange);
    // VelocityChange adds straight to the angular velocity without going through inertia. The
    // result lies on world x even though the body is turned, which is what separates addTorque
    // from addRelativeTorque.
    EXPECT_NEAR(glm::distance(rb->angularVelocity(), vec3(1, 0, 0)), 0.0f, 1e-5f);
    // Angular velocity accumulates, so it is cleared before the second call; otherwise the result
    // would be (1, 0, -1).
    rb->setAngularVelocity(vec3(0));
    rb->addRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(glm::distance(rb->angularVelocity(), vec3(0, 0, -1)), 0.0f, 1e-5f);
    // Continuous torque turns the body during the next step only.
    rb->setAngularVelocity(vec3(0));
    // With no mode given the torque acts over the step. The body is turned about y, so its own y
    // axis is also world y and the spin must show up there alone.
    rb->addRelativeTorque({0, 5, 0});
    host.runFrames(1);
    const vec3 w = rb->angularVelocity();
    EXPECT_GT(w.y, 0.0f);
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    host.runFrames(1);
    // With angular drag at 0 nothing slows the spin, so an equal value one frame later shows that
    // the torque was used up by a single step.
    EXPECT_NEAR(rb->angularVelocity().y, w.y, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    SceneObject* pusher = ball("Pusher", {0, 0, 0}, 0.5f, true);
    auto* kin = pusher->getComponent<RigidBody>();
    kin->setUseGravity(true);
    SceneObject* target = ball("Target", {2, 0, 0}, 0.5f);
    // Forces, gravity and velocities do nothing to a kinematic body.
    kin->setVelocity({0, 5, 0});
    kin->addForce({0, 100, 0}, ForceMode::Impulse);
    // The callback runs before each frame and moves the pusher 0.1 units, which at 0.02 s per
    // frame is the 5 units/s the target should pick up. The last of the 30 frames puts it at x =
    // 3.
    host.setBeforeFrame([&](long long frame) { pusher->transform().setPosition({0.1f * frame, 0, 0}); });
    host.runFrames(30);
    EXPECT_NEAR(pusher->transform().position().y, 0.0f, 1e-6f);
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-5f);
    // The target was shoved along at roughly the pusher's speed (5 units/s).
    EXPECT_GT(target->transform().position().x, 3.4f);
    // Two spheres of radius 0.5 touch at a centre distance of 1, so with the pusher at 3 the
    // target belongs near 4. The limits of 3.4 for position and 3 for speed leave room for how the
    // contact is resolved.
    EXPECT_GT(target->getComponent<RigidBody>()->velocity().x, 3.0f);
}

TEST_F(PhysicsTest, GravityPerBodyAndWorldSetting) {
    SceneObject* floater = ball("Floater", {0, 10, 0}, 0.5f);
    SceneObject* faller = ball("Faller", {5, 10, 0}, 0.5f);
    // A body from ball() doesn't fall unless gravity is switched on, so the floater beside this
    // one must stay at exactly its height.
    faller->getComponent<RigidBody>()->setUseGravity(true);
    // Speed is updated before position, so step n moves the faller n x 9.81 x 0.02 x 0.02. Over 50
    // steps the n add up to 1275, giving a fall of 5.003 and a height of about 4.997.
    host.runFrames(50);  // one second
    EXPECT_NEAR(floater->transform().position().y, 10.0f, 1e-5f);
    // Semi-implicit steps: 0.5 g t^2 plus half a step of velocity.
    EXPECT_NEAR(faller->transform().position().y, 10 - 0.5f * 9.81f * (1 + 0.02f), 1e-3f);
    Physics::setGravity({0, 0, 0});
    // This is the speed the fall has built up. Without world gravity it has to stay as it is,
    // neither growing nor dropping back to zero, although the body still has gravity switched on.
    const float v = faller->getComponent<RigidBody>()->velocity().y;
    host.runFrames(5);
    EXPECT_NEAR(faller->getComponent<RigidBody>()->velocity().y, v, 1e-5f);
    EXPECT_EQ(Physics::gravity(), vec3(0));
}

TEST_F(PhysicsTest, DragSlowsByItsStepFactor) {
    SceneObject* o = ball("Slider", {0, 0, 0}, 0.5f);
    auto* rb = o->getComponent<RigidBody>();
    rb->setDrag(5);
    rb->setVelocity({10, 0, 0});
    host.runFrames(1);
    // The velocity is divided by 1 + step x drag, here 10 / 1.1 = 9.0909. The tolerance is fine
    // enough to tell this from multiplying by 1 - 0.1, which would give 9.
    EXPECT_NEAR(rb->velocity().x, 10 / (1 + 0.02f * 5), 1e-4f);
}

TEST_F(PhysicsTest, TeleportKeepsVelocityAndSetPositionMovesAtOnce) {
    SceneObject* o = ball("Jumper", {0, 0, 0}, 0.5f);
    auto* rb = o->getComponent<RigidBody>();
    rb->setVelocity({0, 0, 3});
    host.runFrames(1);
    // Writing the transform between frames moves the body there without counting as motion, so the
    // z speed of 3 must come through unchanged.
    o->transform().setPosition({10, 0, 0});
    host.runFrames(1);
    EXPECT_NEAR(o->transform().position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-5f);
    // No frame runs between this call and the ray. The ray passes x = 20, ten units from where the
    // ball was, so it can only hit if queries see the new position at once.
    rb->setPosition({20, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({20, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.rigidBody.get(), rb);
}

// A runner sliding under a bar: at full height it stops at the bar; shrunk to height 1 it passes,
// and every resize is in effect for the very next query.
TEST_F(PhysicsTest, CapsuleResizeLetsARunnerPassUnderABar) {
    for (bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "sliding" : "standing");
        SceneObject* floor = box("Floor", {0, -0.5f, 0}, {10, 1, 100});
        floor->getComponent<Collider>()->setFriction(0);
        SceneObject* bar = box("Bar", {0, 2, 8}, {10, 1, 1});  // bottom at 1.5
        SceneObject* r = runner("Runner", {0, 0, 0});
        auto* capsule = r->getComponent<CapsuleCollider>();
        host.runFrames(10);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
        // The capsule is 4.3 high around a centre at 2.2, so its top lies at 2.2 + 2.15 = 4.35
        // above the runner's origin.
        EXPECT_NEAR(hit.point.y, r->transform().position().y + 4.35f, 1e-2f);
        if (slide) {
            // 116 freezes height and rotation. Shrinking the capsule lifts its bottom from 0.05 to
            // 0.15 above the origin, and with y frozen the runner doesn't drop into that gap.
            r->getComponent<RigidBody>()->setConstraints(116);
            capsule->setHeight(1);
            // Height and centre have to change together: the top is now at 0.65 + 0.5 = 1.15,
            // which clears the bar's underside at 1.5.
            capsule->setCenter({0, 0.65f, 0});
            ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
            EXPECT_NEAR(hit.point.y, r->transform().position().y + 1.15f, 1e-2f);
        }
        r->addComponent<Cruise>();
        host.runFrames(150);  // three seconds at 5 units/s
        const float z = r->transform().position().z;
        // The bar spans z from 7.5 to 8.5. Unhindered, the runner covers about 15 units, so 12
        // means it is well past the bar, while 7.6 means it never got beyond the front face.
        if (slide) EXPECT_GT(z, 12.0f);
        else EXPECT_LT(z, 7.6f);
        if (slide) {
            capsule->setHeight(4.3f);
            capsule->setCenter({0, 2.2f, 0});
            // The ray is cast at the runner's present z, since it has left the origin. It is past
            // the bar by now, so the regrown capsule has nothing above it to run into.
            ASSERT_TRUE(Physics::raycast({0, 10, z}, {0, -1, 0}, hit, 20));
            EXPECT_NEAR(hit.point.y, r->transform().position().y + 4.35f, 1e-2f);
        }
        rt.destroy(floor);
        rt.destroy(bar);
        rt.destroy(r);
        host.runFrames(1);
    }
}

TEST_F(PhysicsTest, ColliderReparentedUnderABodyMovesWithIt) {
    SceneObject* cart = ball("Cart", {0, 0, 0}, 0.5f);
    auto* rb = cart->getComponent<RigidBody>();
    SceneObject* flag = box("Flag", {0, 3, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 3, -5}, {0, 0, 1}, hit, 10));
    EXPECT_FALSE(hit.rigidBody);
    // The cart stands at the origin, so the flag's place is (0, 3, 0) both in the world and
    // relative to its parent.
    flag->transform().setParent(&cart->transform());
    rb->setVelocity({0, 0, 5});
    host.runFrames(50);
    // The ray comes from ahead and looks back, so it meets the flag's far face: 50 frames at 5
    // units/s bring the centre to z = 5, and half the box adds 0.5.
    ASSERT_TRUE(Physics::raycast({0, 3, 10}, {0, 0, -1}, hit, 10));
    EXPECT_EQ(hit.rigidBody.get(), rb);
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-2f);
    // Switching the body off leaves the flag behind as a static collider.
    rb->setEnabled(false);
    // The ray still hits, so the flag's collider remains in the world, but it must no longer
    // report a body, and that without a frame in between.
    ASSERT_TRUE(Physics::raycast({0, 3, 10}, {0, 0, -1}, hit, 10));
    EXPECT_FALSE(hit.rigidBody);
    EXPECT_EQ(flag->getComponent<Collider>()->attachedRigidBody(), nullptr);
}

TEST_F(PhysicsTest, KinematicSwitchAtRunTime) {
    SceneObject* o = ball("Climber", {0, 0, 0}, 0.5f);
    auto* rb = o->getComponent<RigidBody>();
    rb->setUseGravity(true);
    rb->setIsKinematic(true);
    host.runFrames(10);
    EXPECT_NEAR(o->transform().position().y, 0.0f, 1e-6f);
    rb->setIsKinematic(false);
    // Ten steps of free fall give 9.81 x 0.0004 x 55 = 0.216 units and a speed of 1.96, so both
    // limits below are passed with room to spare.
    host.runFrames(10);
    EXPECT_LT(o->transform().position().y, -0.1f);
    EXPECT_LT(rb->velocity().y, -1.0f);
}

TEST_F(PhysicsTest, ForceRightAfterLeavingKinematicIsKept) {
    SceneObject* o = ball("Ragdoll limb", {0, 0, 0}, 0.5f);
    auto* rb = o->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setIsKinematic(true);
    host.runFrames(2);
    // The push follows the switch directly, with no frame between them, so it must not be lost
    // while the body changes from kinematic to dynamic.
    rb->setIsKinematic(false);
    rb->addForce({0, 0, 4}, ForceMode::VelocityChange);
    host.runFrames(1);
    EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, MotionGivenToABodyCreatedThisFrameIsKept) {
    SceneObject* o = ball("Bullet", {0, 0, 0}, 0.1f);
    auto* rb = o->getComponent<RigidBody>();
    // Both pushes arrive before the body has been through any frame. One acts at once and the
    // other over a step, and each has to reach the first step intact.
    rb->addForce({0, 0, 3}, ForceMode::Impulse);  // mass 1
    rb->addForce({0, 150, 0});                     // one step of force: 150 x 0.02
    host.runFrames(1);
    EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-4f);
}
