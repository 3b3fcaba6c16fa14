// Ray queries: nearest hit, layer masks, triggers, the hit record, every-hit queries and lazy pushes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

using namespace physics_test;

namespace {

// Along +z from the origin: a trigger at z = 3, a box on layer 5 at z = 5, a wall on layer 0 at z = 10,
// a box on layer 3 at z = 20. Near faces at 2.5, 4.5, 9.5 and 19.5.
class RayCourse : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        box("Gate", {0, 0, 3}, {2, 2, 1}, 0, true);
        box("Crate", {0, 0, 5}, {2, 2, 1}, 5);
        box("Wall", {0, 0, 10}, {4, 4, 1}, 0);
        box("Far", {0, 0, 20}, {4, 4, 1}, 3);
    }
    static std::string nameOf(const RaycastHit& h) {
        return h.collider ? h.collider->sceneObject().name() : "-";
    }
};

}  // namespace

TEST_F(RayCourse, NearestHitHonoursMaskTriggersAndDistance) {
    struct Case {
        const char* name;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expected;  // "-" for no hit
        float distance;
    } cases[] = {
        {"every layer, triggers ignored", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, 100,
         "Crate", 4.5f},
        {"mask 9 skips layer 5", 9, QueryTriggerInteraction::UseGlobal, 100, "Wall", 9.5f},
        {"mask 8 only layer 3", 8, QueryTriggerInteraction::UseGlobal, 100, "Far", 19.5f},
        {"triggers asked for", Physics::kAllLayers, QueryTriggerInteraction::Collide, 100, "Gate", 2.5f},
        {"short ray", 9, QueryTriggerInteraction::UseGlobal, 9.0f, "-", 0},
        {"empty mask", 0, QueryTriggerInteraction::Collide, 100, "-", 0},
        {"infinite ray", 8, QueryTriggerInteraction::UseGlobal, Physics::kInfinity, "Far", 19.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(found, std::string(c.expected) != "-");
        EXPECT_EQ(nameOf(hit), c.expected);
        if (found) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

TEST_F(RayCourse, GlobalSettingMakesQueriesSeeTriggers) {
    RaycastHit hit;
    Physics::setQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Gate");
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(nameOf(hit), "Crate");
}

TEST_F(RayCourse, HitRecordCarriesPointNormalDistanceColliderAndTransform) {
    RaycastHit hit;
    // Slanted ray, unnormalised direction: the record still measures from the origin in world units.
    const vec3 origin(0.5f, 0.25f, 0), direction(0, 0, 2);
    ASSERT_TRUE(Physics::raycast(origin, direction, hit, 100, 9));
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    SceneObject* wall = rt.find("Wall");
    EXPECT_EQ(hit.collider.get(), wall->getComponent<Collider>());
    EXPECT_EQ(hit.transform.get(), &wall->transform());
    EXPECT_FALSE(hit.rigidBody);
    // The record outlives its target safely.
    rt.destroy(wall);
    host.runFrames(1);
    EXPECT_FALSE(hit.collider);
    EXPECT_FALSE(hit.transform);
    // A miss empties the record.
    EXPECT_FALSE(Physics::raycast(origin, {0, 1, 0}, hit, 100, 9));
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(RayCourse, RaycastAllListsEachColliderNearestFirst) {
    auto hits =
        Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(nameOf(h));
    EXPECT_EQ(names, (std::vector<std::string>{"Gate", "Crate", "Wall", "Far"}));
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, 9).size(), 2u);  // Wall and Far
}

TEST_F(RayCourse, BadRaysFindNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, -1));
    EXPECT_FALSE(Physics::raycast({0, 0, std::nanf("")}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::raycastAll({0, 0, 0}, {0, 0, 0}).empty());
}

TEST_F(PhysicsTest, RayStartingInsideAConvexColliderDoesNotReportIt) {
    SceneObject* racer = runner("Racer", {0, 0, 0});
    box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    RaycastHit hit;
    // From the racer's middle straight down: the racer's own capsule is not in the answer.
    ASSERT_TRUE(Physics::raycast({0, 2, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Floor");
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    (void)racer;
}

TEST_F(PhysicsTest, ShortRaysOntoALongBoxHitItWhereItIs) {
    // A floor box under a whole course, 850 long, and a racer's ground sensor: 2.45 down from 2.15 up.
    box("Floor", {0, -0.5f, 767}, {7.4f, 1, 850});
    // And a long wall turned a little, met from the side.
    SceneObject* wall = box("Wall", {20, 2, 767}, {1, 4, 850});
    wall->transform().setRotation(glm::angleAxis(glm::radians(10.0f), vec3(0, 0, 1)));
    int misses = 0;
    std::string first;
    auto expect = [&](vec3 from, vec3 dir, float length, const char* name, float distance) {
        RaycastHit hit;
        const bool found = Physics::raycast(from, dir, hit, length);
        if (found && hit.collider->sceneObject().name() == name && std::abs(hit.distance - distance) < 1e-3f)
            return;
        if (misses++ == 0)
            first = std::string(name) + " from z " + std::to_string(from.z) +
                    (found ? ": at " + std::to_string(hit.distance) : ": nothing");
    };
    for (float z = 342.5f; z < 1191.5f; z += 0.37f) {
        for (float x : {-3.5f, -0.35f, 0.0f, 2.5f}) expect({x, 2.15f, z}, {0, -1, 0}, 2.45f, "Floor", 2.15f);
        // The wall's near face leans: at height 2 it stands 0.5 / cos 10 from the wall's centre line.
        expect({17, 2, z}, {1, 0, 0}, 5, "Wall", 3 - 0.5f / std::cos(glm::radians(10.0f)));
    }
    EXPECT_EQ(misses, 0) << "first: " << first;
    // From inside a box nothing of it is reported, and a ray that stops short finds nothing.
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, -0.5f, 500}, {0, -1, 0}, hit, 0.4f));
    EXPECT_FALSE(Physics::raycast({0, 2.15f, 500}, {0, -1, 0}, hit, 2.1f));
}

TEST_F(PhysicsTest, MovedStaticColliderIsPushedBeforeTheNextQuery) {
    SceneObject* post = box("Post", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    post->transform().setPosition({0, 0, 8});  // no step in between
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // A parent move carries the child along.
    SceneObject* holder = rt.createObject("Holder");
    post->transform().setParent(&holder->transform());
    holder->transform().setPosition({0, 0, -4});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // A scale change rebuilds the shape.
    post->transform().setLocalScale({1, 1, 3});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

// Ray masks are tested on Bullet's group bits, which must follow a layer changed after placement,
// for a static collider and for a body's child shape alike.
TEST_F(PhysicsTest, LayerChangedAfterPlacementIsWhatRayMasksSee) {
    SceneObject* post = box("Post", {0, 0, 5}, {1, 1, 1});
    SceneObject* cart = rt.createObject("Cart");
    cart->addComponent<RigidBody>()->setUseGravity(false);
    cart->addComponent<BoxCollider>()->setSize({1, 1, 1});
    cart->transform().setPosition({0, 3, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20, 1));
    ASSERT_TRUE(Physics::raycast({0, 3, 0}, {0, 0, 1}, hit, 20, 1));
    post->setLayer(4);
    cart->setLayer(4);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20, 1));
    EXPECT_FALSE(Physics::raycast({0, 3, 0}, {0, 0, 1}, hit, 20, 1));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20, 1u << 4));
    EXPECT_TRUE(Physics::raycast({0, 3, 0}, {0, 0, 1}, hit, 20, 1u << 4));
}

TEST_F(PhysicsTest, HitOnABodyChildNamesTheChildColliderAndTheBodyTransform) {
    SceneObject* root = rt.createObject("Cart");
    auto* rb = root->addComponent<RigidBody>();
    rb->setUseGravity(false);
    root->addComponent<BoxCollider>()->setSize({1, 1, 1});
    SceneObject* mast = rt.createObject("Mast", &root->transform());
    mast->transform().setLocalPosition({0, 3, 0});
    mast->setLayer(3);
    mast->addComponent<BoxCollider>()->setSize({1, 1, 1});
    root->transform().setPosition({0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 3, 0}, {0, 0, 1}, hit, 20, Physics::kAllLayers));
    EXPECT_EQ(hit.collider.get(), mast->getComponent<Collider>());
    EXPECT_EQ(hit.transform.get(), &root->transform());
    EXPECT_EQ(hit.rigidBody.get(), rb);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The body's own box is on layer 0: a layer-3 mask misses it on the low ray.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20, 8));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20, 1));
}

TEST_F(PhysicsTest, MeshColliderIsHitFromEitherSideAndRefusesBadData) {
    SceneObject* ramp = rt.createObject("Ramp");
    ramp->transform().setPosition({0, 0, 5});
    auto* mesh = ramp->addComponent<MeshCollider>();
    // A 2 x 2 quad in the object's xy plane.
    mesh->setMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0.5f, -0.5f, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_NEAR(std::abs(hit.normal.z), 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::raycast({0.5f, -0.5f, 10}, {0, 0, -1}, hit, 20));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);

    Log::clear();
    mesh->setMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 1, 7});
    EXPECT_FALSE(Physics::raycast({0.5f, -0.5f, 0}, {0, 0, 1}, hit, 20));
    EXPECT_TRUE(
        Log::contains("MeshCollider on 'Ramp' has no shape: triangle index 7 is outside the 3 vertices"));
    EXPECT_EQ(world().colliderCount(), 0u);
}

// Thin boxes on a turning kinematic body (the strips of a spinning disc): long rays straight down
// past their edges at every angle either hit a box where it is or miss. Bullet's default ray test
// now and then reports such a graze far below the box.
TEST_F(PhysicsTest, RaysGrazingThinBoxesOnATurningBodyHitOnlyWhereTheBoxesAre) {
    SceneObject* disc = rt.createObject("Disc");
    disc->transform().setPosition({0, 0, 700});
    auto* body = disc->addComponent<RigidBody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    constexpr int kStrips = 7;
    constexpr float kRadius = 3.6f, kDepth = 2 * kRadius / kStrips, kThick = 0.6f;
    std::vector<vec3> sizes, centres;
    for (int i = 0; i < kStrips; ++i) {
        SceneObject* strip = rt.createObject("Strip", &disc->transform());
        const float z = -kRadius + kDepth * (i + 0.5f);
        const float edge = std::fabs(z) + kDepth / 2;
        const vec3 size(
            std::min(2 * std::sqrt(std::max(kRadius * kRadius - edge * edge, 0.0f)) + 0.4f, 2 * kRadius),
            kThick, kDepth);
        strip->transform().setLocalPosition({0, -kThick / 2, z});
        strip->addComponent<BoxCollider>()->setSize(size);
        sizes.push_back(size);
        centres.push_back({0, -kThick / 2, z});
    }
    std::uint32_t dice = 12345;
    auto next = [&] {
        dice = dice * 1664525u + 1013904223u;
        return static_cast<float>(dice >> 8) / static_cast<float>(1u << 24);
    };
    int hits = 0, stray = 0;
    for (int turn = 0; turn < 500; ++turn) {
        const quat q = glm::angleAxis(glm::radians(turn * 0.72f + next()), vec3(0, 1, 0));
        disc->transform().setRotation(q);
        host.runFrames(1);
        for (int ray = 0; ray < 200; ++ray) {
            // A point just inside or just outside one of a strip's side edges, seen from above.
            const size_t s = static_cast<size_t>(next() * kStrips) % kStrips;
            const vec3 half = sizes[s] / 2.0f;
            const float along = (next() * 2 - 1), out = (next() * 2 - 1) * 0.02f;
            vec3 local = next() < 0.5f ? vec3((next() < 0.5f ? -1 : 1) * (half.x + out), 0, along * half.z)
                                       : vec3(along * half.x, 0, (next() < 0.5f ? -1 : 1) * (half.z + out));
            const vec3 at = disc->transform().position() + q * (centres[s] + local);
            RaycastHit hit;
            if (!Physics::raycast({at.x, 40, at.z}, {0, -1, 0}, hit, 100)) continue;
            ++hits;
            if (hit.point.y < -kThick - 0.05f || hit.point.y > 0.05f) ++stray;
        }
    }
    EXPECT_GT(hits, 20000);
    EXPECT_EQ(stray, 0) << "of " << hits << " hits";
}
