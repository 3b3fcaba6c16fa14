// Moving course pieces with the real racer template: a racer rides a sliding platform, a sweeper bar
// shoves a racer and costs it speed once per cooldown, and the motion depends only on the clock.
#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/course/MovingObstacleSc.h"
#include "game/racer/PlayerSpeedAdjust.h"

namespace {

using course_test::CourseWorld;

class MovingObstacle : public ::testing::Test, public CourseWorld {
protected:
    // A kinematic piece at `at` with one solid box, `size`, centred `offset` from it.
    MovingObstacleSc* piece(engine::vec3 at, engine::vec3 offset, engine::vec3 size) {
        engine::SceneObject* o = runtime.createObject("Piece");
        o->transform().setPosition(at);
        auto* body = o->addComponent<engine::RigidBody>();
        body->setIsKinematic(true);
        body->setUseGravity(false);
        body->setCarriesRiders(true);
        engine::SceneObject* solid = runtime.createObject("Solid", &o->transform());
        solid->transform().setLocalPosition(offset);
        solid->addComponent<engine::BoxCollider>()->setSize(size);
        return o->addComponent<MovingObstacleSc>();
    }
    static float factor(PlayerControl* r) { return r->getComponent<PlayerSpeedAdjust>()->speedAdjust; }
};

}  // namespace

TEST_F(MovingObstacle, ARacerStandingOnASlidingPlatformRidesIt) {
    MovingObstacleSc* platform = piece({0, 0, 0}, {0, -0.5f, 0}, {6, 1, 8});
    platform->motion = "slide";
    platform->axis = {1, 0, 0};
    platform->amplitude = 2;
    platform->period = 4;
    PlayerControl* runner = racer("templates/Racer", {0, 0.05f, 0}, true);
    ASSERT_NE(runner, nullptr);
    seconds(0.5);
    const float before = runner->transform().position().x - platform->transform().position().x;
    // A quarter of the period: the platform is out at its full travel.
    seconds(0.5);
    const float platformX = platform->transform().position().x;
    EXPECT_GT(platformX, 1.9f);
    EXPECT_NEAR(runner->transform().position().x - platformX, before, 0.2f);
    EXPECT_GT(runner->transform().position().y, -0.5f) << "still on the deck";
}

TEST_F(MovingObstacle, ASweeperShovesARacerAndCostsItSpeedOncePerCooldown) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // A bar 7 long at knee height turning about the origin once in two seconds; the racer stands in
    // its sweep, 2 to the side.
    MovingObstacleSc* sweeper = piece({0, 0, 0}, {0, 0.8f, 0}, {7, 0.5f, 0.5f});
    sweeper->motion = "spin";
    sweeper->period = 2;
    sweeper->phase = 0.2f;
    sweeper->hitsRacers = true;
    sweeper->hitCooldown = 5;
    PlayerControl* runner = racer("templates/Racer", {0, 0.05f, 2}, true);
    ASSERT_NE(runner, nullptr);
    runner->getComponent<PlayerSpeedAdjust>()->AdjustSpeed(2);
    const engine::vec3 start = runner->transform().position();
    seconds(1.5);
    EXPECT_GT(glm::length(runner->transform().position() - start), 0.5f) << "shoved by the bar";
    EXPECT_NEAR(factor(runner), 2 * sweeper->speedKept, 1e-4f);
    seconds(2);
    // Swept again within the cooldown: no further loss.
    EXPECT_NEAR(factor(runner), 2 * sweeper->speedKept, 1e-4f);
}

TEST_F(MovingObstacle, ThePoseIsAFunctionOfTheClockAlone) {
    struct Case {
        const char* motion;
        engine::vec3 axis;
        float amplitude, period, phase;
        double clock;
        engine::vec3 offset;
        float degrees;  // turn about the axis
    };
    const Case cases[] = {
        {"spin", {0, 1, 0}, 0, 4, 0, 1, {0, 0, 0}, 90},
        {"spin", {0, 1, 0}, 0, 4, 0.5f, 1, {0, 0, 0}, 270},
        {"swing", {0, 0, 1}, 50, 4, 0, 1, {0, 0, 0}, 50},
        {"swing", {0, 0, 1}, 50, 4, 0, 2, {0, 0, 0}, 0},
        {"slide", {1, 0, 0}, 2, 4, 0, 1, {2, 0, 0}, 0},
        {"slide", {1, 0, 0}, 2, 4, 0.25f, 1, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.motion) + " at " + std::to_string(c.clock));
        MovingObstacleSc m;
        m.motion = c.motion;
        m.axis = c.axis;
        m.amplitude = c.amplitude;
        m.period = c.period;
        m.phase = c.phase;
        const engine::vec3 off = m.offsetAt(c.clock);
        EXPECT_NEAR(glm::length(off - c.offset), 0.0f, 1e-4f);
        const engine::quat expected = glm::angleAxis(glm::radians(c.degrees), glm::normalize(c.axis));
        EXPECT_NEAR(std::abs(glm::dot(m.turnAt(c.clock), expected)), 1.0f, 1e-4f);
    }
}
