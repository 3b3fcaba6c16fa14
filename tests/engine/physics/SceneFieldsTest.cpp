// Physics components read from and written to scene data.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "support/FixturePath.h"

using namespace physics_test;

namespace {
std::string fixture(const std::string& name) {
    return testsupport::fixturePath("physics/" + name);
}
}  // namespace

TEST_F(PhysicsTest, SceneDataSetsBodiesAndColliders) {
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow(fixture("BodyScene.json"), error)) << error;
    SceneObject* racer = rt.find("Racer");
    ASSERT_TRUE(racer);
    auto* rb = racer->getComponent<RigidBody>();
    EXPECT_EQ(rb->mass(), 2.0f);
    EXPECT_EQ(rb->angularDrag(), 0.5f);
    EXPECT_EQ(rb->constraints(), RigidBodyConstraints::FreezeRotation);
    EXPECT_EQ(rb->velocity(), vec3(0, 0, 4));
    auto* capsule = racer->getComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->height(), 4.3f);
    EXPECT_EQ(capsule->center(), vec3(0, 2.2f, 0));
    auto* sensor = rt.find("Pickup Sensor")->getComponent<SphereCollider>();
    EXPECT_TRUE(sensor->isTrigger());
    // The sensor has no body of its own to report: the one it is attached to sits on a different
    // object, the racer.
    EXPECT_EQ(sensor->attachedRigidBody(), rb);

    host.runFrames(50);
    EXPECT_NEAR(racer->transform().position().z, 4.0f, 0.05f);  // frictionless floor, no drag
    // The sensor counts as a collider but adds no body, so four colliders go with a single body.
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_EQ(world().colliderCount(), 4u);
    RaycastHit hit;
    // The last argument is a layer mask and 1 selects layer 0. The ray starts at z = 25 and
    // reaches to 35.
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 25}, {0, 0, 1}, hit, 10, 1));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Ramp");
    // This mask leaves out layers 3 and 0, so a ray straight down at the floor has to miss.
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit, 10, ~(1u << 3) & ~1u));  // floor on layer 3 only
}

TEST_F(PhysicsTest, ClonedBodyCarriesItsCurrentState) {
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow(fixture("BodyScene.json"), error)) << error;
    // Running first makes the racer a live body, so the copy is compared with the velocity it has
    // now rather than with the number in the scene file.
    host.runFrames(5);
    SceneObject* racer = rt.find("Racer");
    SceneObject* copy = rt.instantiate(*racer);
    ASSERT_TRUE(copy);
    auto* rb = copy->getComponent<RigidBody>();
    EXPECT_EQ(rb->mass(), 2.0f);
    EXPECT_EQ(rb->constraints(), RigidBodyConstraints::FreezeRotation);
    EXPECT_NEAR(rb->velocity().z, racer->getComponent<RigidBody>()->velocity().z, 1e-5f);
    // The scene-data form names every field.
    Fields out = Fields::writer(rb);
    // Given a writing Fields, describe() fills output() instead of reading from it. Only the
    // presence of each key is checked, not its value.
    rb->describe(out);
    for (const char* key : {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "velocity", "angularVelocity",
                            "constraints"})
        EXPECT_TRUE(out.output().contains(key)) << key;
}

TEST_F(PhysicsTest, BrokenFieldsAreReportedAndDefaultsKept) {
    std::string error;
    // A faulty field makes the load return false, yet the scene's objects are still created, which
    // is why the lookup below must succeed.
    EXPECT_FALSE(rt.loadSceneNow(fixture("BadBody.json"), error));
    EXPECT_NE(error.find("mass"), std::string::npos) << error;
    SceneObject* broken = rt.find("Broken");
    ASSERT_TRUE(broken);
    // The rejected fields fall back to a mass of 1 and a box size of 1 on each axis.
    EXPECT_EQ(broken->getComponent<RigidBody>()->mass(), 1.0f);
    EXPECT_EQ(broken->getComponent<BoxCollider>()->size(), vec3(1));
    host.runFrames(5);  // still simulates
}
