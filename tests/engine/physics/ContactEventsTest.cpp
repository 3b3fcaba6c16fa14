// Trigger and collision calls, recorded with the step they came in and compared as whole sequences.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

using namespace physics_test;

VAULTRUN_COMPONENT_NAMED(physics_test::ContactRecorder, "ContactRecorder");

namespace {

std::vector<std::string> range(int from, int to, const std::string& what) {
    std::vector<std::string> out;
    for (int s = from; s <= to; ++s) out.push_back(std::to_string(s) + " " + what);
    return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Destroys whatever enters, like a fall zone, then checks that queries still work inside the call.
class Eraser : public Component {
public:
    void onTriggerEnter(Collider& other) override {
        runtime().destroy(&other.sceneObject());
        other.setEnabled(false);
        Physics::raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
    }
};

// Switches its own collider off on the first arrival, like a one-shot finish platform.
class OneShot : public Component {
public:
    void onTriggerEnter(Collider& other) override { getComponent<Collider>()->setEnabled(false); }
};

}  // namespace

// A kinematic ball moved through a static trigger by its transform, 0.25 per step: it overlaps the
// zone (|x - 5| < 1) from x = 4.1 (step 16) to x = 5.85 (step 23).
TEST_F(PhysicsTest, TriggerEnterStayExitOnExactSteps) {
    SceneObject* zone = box("Zone", {5, 0, 0}, {1, 1, 1}, 0, true);
    zone->addComponent<ContactRecorder>();
    SceneObject* mover = ball("Ball", {0.1f, 0, 0}, 0.5f, true);
    mover->addComponent<ContactRecorder>();
    host.setBeforeFrame([&](long long frame) { mover->transform().setPosition({0.25f * frame + 0.1f, 0, 0}); });
    host.runFrames(30);
    EXPECT_EQ(takeLog(), concat({{"16 Zone.trigger-enter Ball", "16 Ball.trigger-enter Zone"},
                                 [] {
                                     std::vector<std::string> v;
                                     for (int s = 17; s <= 23; ++s) {
                                         v.push_back(std::to_string(s) + " Zone.trigger-stay Ball");
                                         v.push_back(std::to_string(s) + " Ball.trigger-stay Zone");
                                     }
                                     return v;
                                 }(),
                                 {"24 Zone.trigger-exit Ball", "24 Ball.trigger-exit Zone"}}));
}

// A ball driven at 4 units/s (0.08 per step) towards a wall whose face is at x = 5. Contacts are found
// at the pose a step starts from: x = 4.56 (after step 57) is the first within reach, so the enter
// comes in step 58. A teleport away before step 70 ends the pair in that step.
TEST_F(PhysicsTest, CollisionEnterStayExitOnExactSteps) {
    SceneObject* wall = box("Wall", {5.5f, 0, 0}, {1, 4, 4});
    wall->addComponent<ContactRecorder>();
    SceneObject* mover = ball("Ball", {0, 0, 0}, 0.5f);
    auto* rb = mover->getComponent<RigidBody>();
    host.setBeforeFrame([&](long long frame) {
        if (frame == 70) mover->transform().setPosition({0, 0, 0});
        rb->setVelocity({frame < 70 ? 4.0f : 0.0f, 0, 0});
    });
    host.runFrames(72);
    EXPECT_EQ(takeLog(), concat({{"58 Wall.collision-enter Ball"}, range(59, 69, "Wall.collision-stay Ball"),
                                 {"70 Wall.collision-exit Ball"}}));
}

TEST_F(PhysicsTest, CollisionRecordDescribesTheOtherSide) {
    box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* drop = ball("Drop", {0, 0.6f, 0}, 0.5f);
    drop->getComponent<RigidBody>()->setUseGravity(true);
    struct Probe : Component {
        std::vector<Collision> seen;
        void onCollisionEnter(const Collision& c) override { seen.push_back(c); }
    };
    auto* probe = drop->addComponent<Probe>();
    host.runFrames(20);
    ASSERT_EQ(probe->seen.size(), 1u);
    const Collision& c = probe->seen.front();
    EXPECT_EQ(&c.sceneObject(), rt.find("Floor"));
    EXPECT_EQ(c.rigidBody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.02f);
    EXPECT_LT(c.relativeVelocity.y, 0.0f);  // the ball was falling onto the floor
}

// Which pairs report at all: one side needs a rigid body; solid pairs need a non-kinematic one.
TEST_F(PhysicsTest, PairsReportOnlyWithARigidBody) {
    struct Case {
        const char* name;
        bool bodyTrigger;
        bool bodyKinematic;
        bool withBody;
        bool expectEvents;
    } cases[] = {
        {"static trigger over static box", true, false, false, false},
        {"kinematic solid in static box", false, true, true, false},
        {"kinematic trigger in static box", true, true, true, true},
        {"dynamic solid in static box", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecorder::log().clear();
        SceneObject* fixed = box("Fixed", {0, 0, 0}, {2, 2, 2});
        fixed->addComponent<ContactRecorder>();
        SceneObject* other = rt.createObject("Other");
        other->transform().setPosition({0.5f, 0, 0});
        other->addComponent<SphereCollider>()->setIsTrigger(c.bodyTrigger);
        if (c.withBody) {
            auto* rb = other->addComponent<RigidBody>();
            rb->setIsKinematic(c.bodyKinematic);
            rb->setUseGravity(false);
        }
        host.runFrames(2);
        EXPECT_EQ(!takeLog().empty(), c.expectEvents);
        rt.destroy(fixed);
        rt.destroy(other);
        host.runFrames(1);
    }
}

// A collider on a child of the body's object is part of the body; its calls also reach the body's object.
TEST_F(PhysicsTest, ChildColliderIsPartOfItsBodyAndTellsTheBodyObject) {
    SceneObject* zone = box("Zone", {0, 0, 3}, {2, 2, 1}, 0, true);
    zone->addComponent<ContactRecorder>();
    SceneObject* runnerRoot = rt.createObject("Runner");
    auto* rb = runnerRoot->addComponent<RigidBody>();
    rb->setIsKinematic(true);
    runnerRoot->addComponent<ContactRecorder>();
    SceneObject* feet = rt.createObject("Feet", &runnerRoot->transform());
    feet->transform().setLocalPosition({0, 0, 1});
    feet->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    feet->addComponent<ContactRecorder>();
    host.runFrames(1);
    EXPECT_TRUE(takeLog().empty());
    runnerRoot->transform().setPosition({0, 0, 1.5f});  // feet now at z = 2.5, inside the zone
    host.runFrames(1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"2 Zone.trigger-enter Feet", "2 Feet.trigger-enter Zone",
                                                   "2 Runner.trigger-enter Zone"}));
    EXPECT_EQ(feet->getComponent<Collider>()->attachedRigidBody(), rb);
}

// Both balls fall 0.2 per step from y = 3.05 and reach their zones (top at 0.5) after step 11.
TEST_F(PhysicsTest, DestroyOrDisableInsideAHandlerIsSafeAndEndsThePairSilently) {
    SceneObject* pit = box("Pit", {0, 0, 0}, {4, 1, 4}, 0, true);
    pit->addComponent<ContactRecorder>();
    pit->addComponent<Eraser>();
    SceneObject* finish = box("Finish", {10, 0, 0}, {4, 1, 4}, 0, true);
    finish->addComponent<ContactRecorder>();
    finish->addComponent<OneShot>();
    for (auto [name, x] : {std::pair{"Faller", 0.0f}, std::pair{"Arrival", 10.0f}}) {
        SceneObject* o = ball(name, {x, 3.05f, 0}, 0.5f);
        o->addComponent<ContactRecorder>();
        o->getComponent<RigidBody>()->setVelocity({0, -10, 0});
    }
    host.runFrames(30);
    // Each handler ran after the recorder on its object; the other side of each pair, and every later
    // call of the pair (stay, exit), never came.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"12 Pit.trigger-enter Faller", "12 Finish.trigger-enter Arrival"}));
    EXPECT_EQ(rt.find("Faller"), nullptr);
    EXPECT_FALSE(finish->getComponent<Collider>()->inWorld());
    EXPECT_LT(rt.find("Arrival")->transform().position().y, -1.0f);  // fell on through the closed zone
}

TEST_F(PhysicsTest, ColliderSwitchedBackOnInsideATriggerEntersAgain) {
    SceneObject* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    zone->addComponent<ContactRecorder>();
    SceneObject* guest = ball("Guest", {0, 0, 0}, 0.5f, true);
    host.runFrames(2);
    guest->getComponent<Collider>()->setEnabled(false);
    host.runFrames(2);
    guest->getComponent<Collider>()->setEnabled(true);
    host.runFrames(1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"1 Zone.trigger-enter Guest", "2 Zone.trigger-stay Guest",
                                                   "5 Zone.trigger-enter Guest"}));
}

TEST_F(PhysicsTest, DeactivatedObjectLeavesWithoutExitAndReceivesNothing) {
    SceneObject* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    zone->addComponent<ContactRecorder>();
    SceneObject* guest = ball("Guest", {0, 0, 0}, 0.5f, true);
    guest->addComponent<ContactRecorder>();
    host.runFrames(1);
    zone->setActive(false);
    host.runFrames(2);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"1 Zone.trigger-enter Guest", "1 Guest.trigger-enter Zone"}));
}

// Two colliders of one body; only the nose reaches the wall, and the call says so on both sides.
TEST_F(PhysicsTest, ContactNamesTheChildColliderThatTouched) {
    SceneObject* wall = box("Wall", {0, 0, 5.5f}, {10, 10, 1});
    wall->addComponent<ContactRecorder>();
    SceneObject* cart = rt.createObject("Cart");
    auto* rb = cart->addComponent<RigidBody>();
    rb->setUseGravity(false);
    cart->addComponent<ContactRecorder>();
    SceneObject* tail = rt.createObject("Tail", &cart->transform());
    tail->transform().setLocalPosition({0, 0, -2});
    tail->addComponent<BoxCollider>();
    SceneObject* nose = rt.createObject("Nose", &cart->transform());
    nose->transform().setLocalPosition({0, 0, 2});
    nose->addComponent<BoxCollider>();
    cart->transform().setPosition({0, 0, 2.5f + 0.01f});  // nose 0.01 into the wall
    host.runFrames(1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"1 Wall.collision-enter Nose", "1 Cart.collision-enter Wall"}));
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherTouchNorReport) {
    Physics::ignoreLayerCollision(4, 6);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(6, 4));
    SceneObject* wall = box("Wall", {5.5f, 0, 0}, {1, 4, 4}, 6);
    wall->addComponent<ContactRecorder>();
    SceneObject* ghost = ball("Ghost", {0, 0, 0}, 0.5f);
    ghost->setLayer(4);
    ghost->getComponent<RigidBody>()->setVelocity({5, 0, 0});
    host.runFrames(100);  // ten units: straight through
    EXPECT_TRUE(takeLog().empty());
    EXPECT_GT(ghost->transform().position().x, 9.0f);
    Physics::ignoreLayerCollision(4, 6, false);
    ghost->getComponent<RigidBody>()->setPosition({0, 0, 0});
    host.runFrames(100);
    EXPECT_LT(ghost->transform().position().x, 5.1f);
    EXPECT_FALSE(takeLog().empty());
}

TEST_F(PhysicsTest, TurningATriggerSolidExitsOneKindAndEntersTheOther) {
    SceneObject* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zone->addComponent<ContactRecorder>();
    ball("Ball", {0, 1.2f, 0}, 0.5f);  // its lower half inside the zone
    host.runFrames(1);
    zone->getComponent<Collider>()->setIsTrigger(false);
    host.runFrames(1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"1 Zone.trigger-enter Ball", "2 Zone.trigger-exit Ball",
                                                   "2 Zone.collision-enter Ball"}));
}
