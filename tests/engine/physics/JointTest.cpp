// Ball joints: a body hangs from a hook, limbs of a ragdoll keep together through a fall, and a joint
// lets go when either body goes.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

using namespace physics_test;

namespace {

// Adds hanging bodies and distance checks to the physics fixture. A joint lives on the hung ball
// and points to the body it hangs from.
class JointTest : public PhysicsTest {
protected:
    // A dynamic ball under gravity, joined to `to` at the world point `at`.
    Joint* hang(const std::string& name, const vec3& position, RigidBody* to, const vec3& at) {
        SceneObject* o = ball(name, position, 0.3f);
        // ball() switches gravity off, so it is turned on again here.
        o->getComponent<RigidBody>()->setUseGravity(true);
        auto* j = o->addComponent<Joint>();
        j->setConnectedBody(to);
        // The anchor is in the ball's own space. A plain difference is enough because ball() sets
        // no rotation or scale: a ball at {2, 5, 0} hung at {0, 5, 0} gets the anchor {-2, 0, 0}.
        j->setAnchor(at - position);
        return j;
    }
    static RigidBody* body(SceneObject* o) { return o->getComponent<RigidBody>(); }
    static float distance(SceneObject* a, SceneObject* b) {
        return glm::distance(a->transform().position(), b->transform().position());
    }
    // How far apart the joint's point has come in its two bodies (it started as one point).
    static float gap(const Joint& j, const vec3& pointInConnected) {
        // Needs a live connected body, since it is dereferenced; pointInConnected is in that
        // body's local space.
        const vec3 own = j.transform().transformPoint(j.anchor());
        return glm::distance(own, j.connectedBody()->transform().transformPoint(pointInConnected));
    }
};

}  // namespace

TEST_F(JointTest, ABodyJoinedToAHookSwingsAtItsDistanceWhileAFreeOneFalls) {
    SceneObject* hook = ball("Hook", {0, 5, 0}, 0.2f, true);
    Joint* joint = hang("Bob", {2, 5, 0}, body(hook), {0, 5, 0});
    SceneObject* bob = &joint->sceneObject();
    SceneObject* free = ball("Free", {6, 5, 0}, 0.3f);
    body(free)->setUseGravity(true);

    float lowest = 5;
    for (int i = 0; i < 150; ++i) {
        host.runFrames(1);
        lowest = std::min(lowest, bob->transform().position().y);
        // Checked after every frame, so a stretch that later springs back is caught too.
        ASSERT_NEAR(distance(bob, hook), 2.0f, 0.1f) << "frame " << i;
    }
    EXPECT_TRUE(joint->active());
    // The bottom of the swing is 5 - 2 = 3, which leaves 0.2 to spare.
    EXPECT_LT(lowest, 3.2f) << "it swung down";
    EXPECT_LT(free->transform().position().y, -20.0f);
}

TEST_F(JointTest, KinematicLimbsWaitAndAFreedRagdollFallsInOnePiece) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* hips = ball("Hips", {0, 3, 0}, 0.3f, true);
    // The arm's joint point lies at {0.3, 0, 0} from the hips and the leg's at {0, -0.3, 0}; the
    // gap checks below use these same offsets.
    Joint* arm = hang("Arm", {0.6f, 3, 0}, body(hips), {0.3f, 3, 0});
    Joint* leg = hang("Leg", {0, 2.3f, 0}, body(hips), {0, 2.7f, 0});
    // hang() makes dynamic balls, so the limbs are made kinematic before the first step.
    body(&arm->sceneObject())->setIsKinematic(true);
    body(&leg->sceneObject())->setIsKinematic(true);
    host.runFrames(5);
    EXPECT_FALSE(arm->active()) << "two bodies that cannot move";

    // The limbs have gravity from hang(), but the hips came straight from ball() without it.
    body(hips)->setUseGravity(true);
    for (RigidBody* b : {body(hips), body(&arm->sceneObject()), body(&leg->sceneObject())}) b->setIsKinematic(false);
    // The push follows the release because a force does not move a kinematic body.
    body(hips)->addForce({300, 100, 0});
    host.runFrames(200);
    EXPECT_TRUE(arm->active());
    EXPECT_TRUE(leg->active());
    EXPECT_LT(gap(*arm, {0.3f, 0, 0}), 0.05f);
    EXPECT_LT(gap(*leg, {0, -0.3f, 0}), 0.05f);
    // Both centres sit 0.3 from the shared point, so they can be at most 0.6 apart while the joint
    // holds; 0.05 is left for drift.
    EXPECT_LT(distance(&arm->sceneObject(), hips), 0.65f);
    EXPECT_LT(hips->transform().position().y, 1.0f) << "it came down on the floor";
    EXPECT_GT(hips->transform().position().y, 0.0f);
}

TEST_F(JointTest, AJointLetsGoWhenEitherBodyGoes) {
    SceneObject* hook = ball("Hook", {0, 5, 0}, 0.2f, true);
    Joint* first = hang("First", {1, 5, 0}, body(hook), {0, 5, 0});
    Joint* second = hang("Second", {-1, 5, 0}, body(hook), {0, 5, 0});
    host.runFrames(10);
    ASSERT_TRUE(first->active());

    // Only the hook goes. The ball and its Joint component stay, so the joint can still be asked
    // whether it is active.
    rt.destroy(hook);
    host.runFrames(60);
    EXPECT_FALSE(first->active());
    EXPECT_LT(first->transform().position().y, 0.0f) << "falls free once its hook is gone";

    SceneObject* anchor = ball("Anchor", {-1, -10, 0}, 0.2f, true);
    // The second joint lost its hook as well, so it gets a new body and one step before its own
    // side is destroyed.
    second->setConnectedBody(body(anchor));
    host.runFrames(1);
    // The joint goes with its object, so second is not used after this.
    rt.destroy(&second->sceneObject());
    host.runFrames(5);
    SUCCEED() << "a destroyed jointed body leaves the world cleanly";
}
