// The line past moving pieces: clear of a piece that hits when the racer gets there, on a moving
// floor over a hole, and nothing to say when no piece is near.
#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/course/MovingObstacleSc.h"
#include "game/course/MovingPieceLane.h"

namespace {

using course_test::CourseWorld;

class MovingPieceLaneTest : public ::testing::Test, public CourseWorld {
protected:
    // A kinematic piece at `at` with one solid box of `size`; a floor when `floor`.
    MovingObstacleSc* piece(engine::vec3 at, engine::vec3 size, bool floor) {
        engine::SceneObject* o = runtime.createObject("Piece");
        o->transform().setPosition(at);
        auto* body = o->addComponent<engine::RigidBody>();
        body->setIsKinematic(true);
        body->setUseGravity(false);
        body->setCarriesRiders(floor);
        engine::SceneObject* solid = runtime.createObject("Solid", &o->transform());
        solid->addComponent<engine::BoxCollider>()->setSize(size);
        auto* m = o->addComponent<MovingObstacleSc>();
        m->motion = "slide";
        m->axis = {1, 0, 0};
        m->amplitude = 0;
        m->hitsRacers = !floor;
        return m;
    }

    // A runner at the course's start, 10 units a second along it.
    static MovingPieceLane::Racer runner(float x) {
        MovingPieceLane::Racer r;
        r.feet = {x, 0, 0};
        r.radius = 0.6f;
        r.height = 4.3f;
        r.forward = 10;
        return r;
    }

    std::optional<float> lineFor(const std::vector<const MovingObstacleSc*>& all, float x, float preferred) {
        const MovingPieceLane::Racer r = runner(x);
        MovingPieceLane::Options options;
        options.horizon = 2;
        return MovingPieceLane::line(MovingPieceLane::near(all, r, options), r, preferred, options);
    }
};

}  // namespace

TEST_F(MovingPieceLaneTest, ABarAcrossOneSideIsPassedOnTheOther) {
    const MovingObstacleSc* bar = piece({-1.5f, 1, 10}, {3.5f, 2, 0.5f}, false);
    host.runFrames(1);
    const std::optional<float> line = lineFor({bar}, -1.5f, -1.5f);
    ASSERT_TRUE(line);
    EXPECT_GE(*line, 0.25f + 0.6f) << "clear of the bar's inner end by the racer's radius";
}

TEST_F(MovingPieceLaneTest, ABlockSlidingAcrossIsPassedWhereItIsNotWhenTheRacerGetsThere) {
    struct Case {
        const char* name;
        float side;      // where the block stands as the racer reaches it
        bool keepsLine;  // the preferred line, at 2, is clear then
    };
    for (const Case c : {Case{"out at the right", 3, false}, Case{"out at the left", -3, true}}) {
        SCOPED_TRACE(c.name);
        MovingObstacleSc* block = piece({0, 1, 10}, {2, 2, 0.5f}, false);
        block->amplitude = 3;
        block->period = 4;
        host.runFrames(1);
        // The racer needs one second to reach the block: then it is out at `side`.
        block->phase =
            (c.side > 0 ? 0.25f : 0.75f) - static_cast<float>((block->clock() + 1) / block->period);
        host.runFrames(1);
        const std::optional<float> line = lineFor({block}, 2, 2);
        ASSERT_TRUE(line);
        if (c.keepsLine)
            EXPECT_FLOAT_EQ(*line, 2);
        else
            EXPECT_LE(*line, 3 - 1 - 0.6f);
        runtime.destroy(&block->sceneObject());
        host.runFrames(1);
    }
}

TEST_F(MovingPieceLaneTest, OverAHoleTheLineStaysOnTheMovingFloor) {
    // A narrow deck out at the right over the whole stretch ahead; the racer comes in on the left.
    const MovingObstacleSc* deck = piece({1.5f, -0.4f, 12}, {2.5f, 0.8f, 20}, true);
    host.runFrames(1);
    const std::optional<float> line = lineFor({deck}, -2, -2);
    ASSERT_TRUE(line);
    EXPECT_NEAR(*line, 1.5f, 1.25f - 0.15f);
}

TEST_F(MovingPieceLaneTest, NothingToSayWhenNoPieceIsNear) {
    const MovingObstacleSc* far = piece({0, 1, 200}, {7, 1, 1}, false);
    host.runFrames(1);
    EXPECT_FALSE(lineFor({far}, 0, 0));
}
