#include <string>

#include "RunnerFixture.h"

using namespace runner_test;
using engine::vec3;

namespace {

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};

// A sensor on its own holder: start marker at `start`, end marker at `end` (world positions).
struct Sensor {
    engine::SceneObject* holder;
    engine::SceneObject* start;
    engine::SceneObject* end;
    RaycastObservor* ray;
};

Sensor makeSensor(RunnerWorld& w, vec3 start, vec3 end, bool targetNeeded = false) {
    Sensor s;
    s.holder = w.runtime.createObject("Holder");
    engine::SceneObject* o = w.runtime.createObject("Sensor", &s.holder->transform());
    s.start = w.runtime.createObject("Start", &o->transform());
    s.end = w.runtime.createObject("End", &o->transform());
    s.start->transform().setPosition(start);
    s.end->transform().setPosition(end);
    s.ray = o->addComponent<RaycastObservor>();
    s.ray->startRaycast = &s.start->transform();
    s.ray->endRaycast = &s.end->transform();
    s.ray->targetNeeded = targetNeeded;
    w.frames(1);  // start-up
    return s;
}

}  // namespace

// Only the nearest hit counts: an excluded collider in front hides the wall behind it.
TEST(RaycastObservor, ExcludedTagsAreSeeThroughAndHideWhatIsBehind) {
    struct Case {
        const char* tag;
        bool usable;
    };
    for (Case c : {Case{"Player", false}, Case{"Bot", false}, Case{"AttackBot", false}, Case{"DeadPlane", false},
                   Case{"FinishCube", false}, Case{"Untagged", true}, Case{"SmallObstacle", true}}) {
        SCOPED_TRACE(c.tag);
        RunnerWorld w;
        w.box("Wall", {0, 1, 6}, {4, 4, 1});
        engine::SceneObject* front = w.box("Front", {0, 1, 3}, {4, 4, 0.5f}, c.tag);
        Sensor s = makeSensor(w, {0, 1, 0}, {0, 1, 10}, true);
        s.ray->target = &s.holder->transform();  // left over from an earlier query

        EXPECT_EQ(s.ray->Hitted(), c.usable);
        EXPECT_EQ(s.ray->lastHitted(), c.usable);
        EXPECT_EQ(s.ray->currentRayColor(), c.usable ? kGreen : kRed);
        EXPECT_EQ(s.ray->target.get(), c.usable ? &front->transform() : nullptr);
        // The record is that of the nearest collider either way.
        ASSERT_TRUE(s.ray->rayHit.collider);
        EXPECT_EQ(&s.ray->rayHit.collider->sceneObject(), front);
        EXPECT_NEAR(s.ray->distanceToPointHit(), 2.75f, 1e-3f);
    }
}

TEST(RaycastObservor, InactiveSensorStillCastsAndRecords) {
    RunnerWorld w;
    engine::SceneObject* wall = w.box("Wall", {0, 1, 4}, {4, 4, 1});
    Sensor s = makeSensor(w, {0, 1, 0}, {0, 1, 10}, true);
    s.ray->isActive = false;

    EXPECT_FALSE(s.ray->Hitted());
    EXPECT_TRUE(s.ray->lastHitted());
    EXPECT_EQ(s.ray->currentRayColor(), kGreen);
    EXPECT_EQ(s.ray->target.get(), &wall->transform());
    EXPECT_NEAR(s.ray->distanceToPointHit(), 3.5f, 1e-3f);

    s.ray->isActive = true;
    EXPECT_TRUE(s.ray->Hitted());
}

// Direction and length come from the markers at start-up; later only the start marker's position moves
// the ray.
TEST(RaycastObservor, RayKeepsItsStartUpDirectionAndLength) {
    RunnerWorld w;
    w.box("Wall Ahead", {0, 1, 4}, {2, 4, 1});    // along +Z at start-up
    w.box("Wall Right", {4, 1, 0}, {1, 4, 2});    // where +Z points after a quarter turn
    Sensor s = makeSensor(w, {0, 1, 0}, {0, 1, 5});
    EXPECT_EQ(s.ray->direction(), vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(s.ray->length(), 5.0f);
    ASSERT_TRUE(s.ray->Hitted());

    s.holder->transform().setEulerAngles({0, 90, 0});     // the racer turns
    s.end->transform().setPosition({0, 1, -50});           // and a marker is moved
    s.holder->transform().setLocalScale({1, 1, 3});        // and the group stretched
    EXPECT_EQ(s.ray->direction(), vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(s.ray->length(), 5.0f);
    EXPECT_TRUE(s.ray->Hitted());
    ASSERT_TRUE(s.ray->rayHit.collider);
    EXPECT_EQ(s.ray->rayHit.collider->sceneObject().name(), "Wall Ahead");

    // The origin follows the start marker: moved past the wall, the ray finds nothing.
    s.holder->transform().setPosition({0, 0, 10});
    EXPECT_FALSE(s.ray->Hitted());
}

TEST(RaycastObservor, DistanceIsZeroBeforeAnyQueryAndAfterAMiss) {
    RunnerWorld w;
    engine::SceneObject* wall = w.box("Wall", {0, 1, 4}, {4, 4, 1});
    Sensor s = makeSensor(w, {0, 1, 0}, {0, 1, 10});
    EXPECT_FLOAT_EQ(s.ray->distanceToPointHit(), 0.0f);
    ASSERT_TRUE(s.ray->Hitted());
    EXPECT_NEAR(s.ray->distanceToPointHit(), 3.5f, 1e-3f);
    w.runtime.destroy(wall);
    w.frames(1);
    EXPECT_FALSE(s.ray->Hitted());
    EXPECT_FLOAT_EQ(s.ray->distanceToPointHit(), 0.0f);
    EXPECT_EQ(s.ray->currentRayColor(), kRed);
}

// Layers 0 and 3 are course geometry; other layers and triggers are not seen.
TEST(RaycastObservor, SeesOnlyCourseLayersAndSolidColliders) {
    struct Case {
        int layer;
        bool trigger;
        bool seen;
    };
    for (Case c : {Case{0, false, true}, Case{3, false, true}, Case{1, false, false}, Case{8, false, false},
                   Case{0, true, false}}) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + (c.trigger ? " trigger" : ""));
        RunnerWorld w;
        engine::SceneObject* wall = w.box("Wall", {0, 1, 4}, {4, 4, 1}, "Untagged", c.layer);
        wall->getComponent<engine::BoxCollider>()->setIsTrigger(c.trigger);
        Sensor s = makeSensor(w, {0, 1, 0}, {0, 1, 10});
        EXPECT_EQ(s.ray->Hitted(), c.seen);
    }
}

TEST(RaycastObservor, CoincidingOrMissingMarkersNeverHit) {
    RunnerWorld w;
    w.box("Wall", {0, 1, 0}, {10, 10, 10});
    Sensor same = makeSensor(w, {0, 1, -8}, {0, 1, -8});
    EXPECT_EQ(same.ray->direction(), vec3(0));
    EXPECT_FALSE(same.ray->Hitted());

    engine::SceneObject* bare = w.runtime.createObject("Bare");
    auto* ray = bare->addComponent<RaycastObservor>();
    w.frames(2);
    EXPECT_FALSE(ray->Hitted());
    EXPECT_TRUE(engine::Log::contains("RaycastObservor on 'Bare' has no start or end marker"));
}
