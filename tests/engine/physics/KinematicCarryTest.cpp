// Moving floors: a runner whose velocity is set every frame still rides a sliding platform and goes
// round with a turning disc; one beside a moving block, or on one that carries no riders, is not.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class KinematicCarryTest : public PhysicsTest {
protected:
    // A kinematic slab, 8 x 1 x 8, its top at y = 0.
    SceneObject* platform(const vec3& at) {
        SceneObject* o = box("Platform", at + vec3(0, -0.5f, 0), {8, 1, 8});
        auto* rb = o->addComponent<RigidBody>();
        rb->setIsKinematic(true);
        rb->setCarriesRiders(true);
        return o;
    }
    // Game code keeps the runner's own sideways and forward speed at zero, as a steering racer would.
    void holdStill(SceneObject* r) {
        auto* rb = r->getComponent<RigidBody>();
        rb->setVelocity({0, rb->velocity().y, 0});
    }
};

}  // namespace

TEST_F(KinematicCarryTest, RunnerRidesASlidingPlatform) {
    SceneObject* floor = platform({0, 0, 0});
    SceneObject* r = runner("Runner", {0, 0.01f, 0});
    // Landed first; then the platform slides 0.04 a step sideways and 0.02 forward.
    host.setBeforeFrame([&](long long frame) {
        const float t = static_cast<float>(std::max(frame - 10, 0LL));
        floor->transform().setPosition({0.04f * t, -0.5f, 0.02f * t});
        holdStill(r);
    });
    host.runFrames(10);
    const vec3 before = r->transform().position() - floor->transform().position();
    host.runFrames(60);
    const vec3 after = r->transform().position() - floor->transform().position();
    EXPECT_GT(floor->transform().position().x, 2.3f);
    EXPECT_NEAR(after.x, before.x, 0.05f);
    EXPECT_NEAR(after.z, before.z, 0.05f);
    EXPECT_NEAR(after.y, before.y, 0.05f) << "still standing on it";
}

TEST_F(KinematicCarryTest, RunnerGoesRoundWithATurningDisc) {
    SceneObject* disc = platform({0, 0, 0});
    SceneObject* r = runner("Runner", {2, 0.01f, 0});
    // Landed first; then a quarter turn about the vertical over 50 steps.
    host.setBeforeFrame([&](long long frame) {
        const float t = std::clamp(static_cast<float>(frame - 10), 0.0f, 50.0f);
        disc->transform().setRotation(glm::angleAxis(glm::radians(90.0f) * t / 50.0f, vec3(0, 1, 0)));
        holdStill(r);
    });
    host.runFrames(65);
    // Turning +90 degrees about y takes +x to -z.
    const vec3 p = r->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 0.1f);
    EXPECT_NEAR(p.z, -2.0f, 0.1f);
}

TEST_F(KinematicCarryTest, ABodyBesideAMovingBlockIsNotCarried) {
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* block = platform({0, 0, 0});
    block->transform().setPosition({0, 1, 6});
    SceneObject* r = runner("Runner", {0, 0.01f, 0});
    host.setBeforeFrame([&](long long frame) {
        block->transform().setPosition({0.05f * static_cast<float>(frame), 1, 6});
        holdStill(r);
    });
    host.runFrames(40);
    EXPECT_NEAR(r->transform().position().x, 0.0f, 0.02f);
    EXPECT_NEAR(r->transform().position().z, 0.0f, 0.02f);
}

TEST_F(KinematicCarryTest, AKinematicBodyThatCarriesNoRidersLeavesThemBehind) {
    SceneObject* bar = platform({0, 0, 0});
    bar->getComponent<RigidBody>()->setCarriesRiders(false);
    SceneObject* r = runner("Runner", {0, 0.01f, 0});
    host.setBeforeFrame([&](long long frame) {
        bar->transform().setPosition({0.04f * static_cast<float>(std::max(frame - 10, 0LL)), -0.5f, 0});
        holdStill(r);
    });
    host.runFrames(40);
    EXPECT_NEAR(r->transform().position().x, 0.0f, 0.05f);
}
