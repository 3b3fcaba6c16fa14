// A racer flung upwards never rises more than the limit above where it left the ground; a move's own
// rise is left alone. A runner held against the track's edge runs along it, low and on the course.
#include <algorithm>

#include "RunnerFixture.h"
#include "game/racer/RacerRiseLimit.h"

using namespace runner_test;

namespace {

struct Throw {
    const char* name;
    float upward;    // units a second, given at once
    float highest;   // the peak may not pass this
    float lowest;    // and reaches at least this
    bool cut;
};

TEST(RacerRiseLimit, AThrowBeyondAnyMoveIsCutAtTheLimit) {
    const Throw cases[] = {
        {"a jump's rise", 6, 2.0f, 1.6f, false},
        {"a jump pad's throw", 15.5f, 12.6f, 11.8f, false},
        {"a fling off an obstacle's edge", 40, 13.1f, 12.5f, true},
    };
    for (const Throw& c : cases) {
        RunnerWorld w;
        PlayerControl* racer = w.spawnRulesOnly({0, 0, 0}, true);
        ASSERT_TRUE(racer) << c.name;
        auto* limit = racer->getComponent<RacerRiseLimit>();
        ASSERT_TRUE(limit) << "the racer template carries it";
        EXPECT_FLOAT_EQ(limit->maxRise, 13);
        racer->isStart = false;  // no running: only the throw moves it
        racer->CreateRevivePos();
        racer->rb->setVelocity({0, c.upward, 0});
        float peak = 0;
        for (int i = 0; i < 240; ++i) {
            w.frames(1);
            peak = std::max(peak, racer->transform().position().y);
        }
        EXPECT_LE(peak, c.highest) << c.name;
        EXPECT_GE(peak, c.lowest) << c.name;
        EXPECT_EQ(limit->cuts() > 0, c.cut) << c.name;
    }
}

TEST(RacerRiseLimit, TheTrackEdgeHoldsARunnerSteeredIntoIt) {
    for (float side : {-1.0f, 1.0f}) {
        RunnerWorld w;
        for (int i = 0; i < 8; ++i) w.ContentWorld::spawn("templates/course/Track", {0, 0, 10.0f * i});
        w.box("Floor", {0, -0.5f, 40}, {7.4f, 1, 80});
        PlayerControl* racer = w.spawnRulesOnly({0, 0, 2});
        ASSERT_TRUE(racer);
        racer->anim->setEnabled(true);
        racer->NOT_CONTROLLING = true;
        float highest = 0, widest = 0;
        for (int i = 0; i < 180 && racer->transform().position().z < 70; ++i) {
            racer->horMove = side * 2;  // into the edge: a finger held a quarter of the screen off
            w.frames(1);
            const engine::vec3 p = racer->transform().position();
            highest = std::max(highest, p.y);
            widest = std::max(widest, std::abs(p.x));
        }
        EXPECT_GT(racer->transform().position().z, 25.0f) << side << ": runs on along the edge";
        EXPECT_LT(widest, 3.3f) << side << ": inside the rail";
        EXPECT_LT(highest, 1.0f) << side << ": never thrown up";
    }
}

}  // namespace
