// A racer flung upwards never rises more than the limit above where it left the ground; a move's own
// rise is left alone. A runner held against the track's edge runs along it, low and on the course.
#include <algorithm>

#include "RunnerFixture.h"
#include "game/racer/RacerRiseLimit.h"

using namespace runner_test;

namespace {

struct Throw {
    const char* name;
    float upward;   // units a second, given at once
    float highest;  // the peak may not pass this
    float lowest;   // and reaches at least this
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

// A racer leaving a raised block (a climb wall's top, 4 high) may not rise a whole jump pad's arc
// above that block once it is over the lower track: the limit holds against the track under it.
struct Leap {
    const char* name;
    engine::vec3 from;  // feet; the take-off point
    float upward, forward;
    float highest, lowest;  // the peak over the track under the racer
    bool cut;
};

TEST(RacerRiseLimit, HoldsAgainstTheTrackUnderARacerLeavingARaisedBlock) {
    constexpr float kTop = 4;
    const Leap cases[] = {
        {"a fling off the block's top", {0, kTop, 11}, 40, 10, 13.1f, 12.4f, true},
        {"a jump off the block's top", {0, kTop, 11}, 6, 10, kTop + 2.0f, kTop + 1.6f, false},
        {"a jump pad's throw from the track", {0, 0, 2}, 15.5f, 10, 12.6f, 11.8f, false},
        {"a fling straight up over the block", {0, kTop, 10}, 40, 0, 13.1f, 12.4f, true},
    };
    for (const Leap& c : cases) {
        RunnerWorld w;
        w.box("Floor", {0, -0.5f, 40}, {7.4f, 1, 100});
        w.box("Block", {0, kTop / 2, 10}, {7.4f, kTop, 4});
        // Over the block's 4 of depth the track is its top, everywhere else the floor.
        auto trackUnder = [&](engine::vec3 p) { return std::abs(p.z - 10) < 2 ? kTop : 0.0f; };
        PlayerControl* racer = w.spawnRulesOnly(c.from + engine::vec3(0, 0.02f, 0), true);
        ASSERT_TRUE(racer) << c.name;
        auto* limit = racer->getComponent<RacerRiseLimit>();
        racer->isStart = false;  // no running: only the leap moves it
        racer->CreateRevivePos();
        racer->revivePos->transform().setPosition(c.from);
        racer->rb->setVelocity({0, c.upward, c.forward});
        float peak = 0;
        for (int i = 0; i < 240; ++i) {
            w.frames(1);
            const engine::vec3 p = racer->transform().position();
            peak = std::max(peak, p.y - trackUnder(p));
        }
        EXPECT_LE(peak, c.highest) << c.name;
        EXPECT_GE(peak, c.lowest) << c.name;
        EXPECT_EQ(limit->cuts() > 0, c.cut) << c.name;
    }
}

// Falling onto a raised block's front edge at a high speed factor, a racer rides up over the edge
// rather than being thrown off it: a contact leaves it no more than `maxThrow` of upward speed. A move
// made in the same frame (a jump pad's throw) is no contact's.
struct EdgeHit {
    const char* name;
    engine::vec3 from;  // feet
    engine::vec3 velocity;
    float jump;                  // strength of a Jump given at the start; 0 for none
    float fastestUp, slowestUp;  // the highest upward speed lies between
    bool thrownCut;
};

TEST(RacerRiseLimit, AContactOnAnEdgeThrowsNoHigherThanARideOverIt) {
    constexpr float kTop = 4;
    const EdgeHit cases[] = {
        {"a fast fall onto the front edge", {0, 4.2f, 6.4f}, {0, -8, 33}, 0, 10.05f, 9.5f, true},
        {"the same fall lower on the face", {0, 4.0f, 6.2f}, {0, -8, 33}, 0, 10.05f, 9.5f, true},
        {"a slow drop onto the front edge", {0, 4.2f, 7}, {0, -2, 10}, 0, 10.05f, -3, false},
        {"a landing on the top", {0, 5, 10}, {0, -8, 0}, 0, 0.5f, -9, false},
        {"a jump pad's throw off the floor", {0, 0, 0}, {0, 0, 10}, 3, 12.1f, 11.5f, false},
    };
    for (const EdgeHit& c : cases) {
        RunnerWorld w;
        w.box("Floor", {0, -0.5f, 40}, {7.4f, 1, 100});
        w.box("Block", {0, kTop / 2, 10}, {7.4f, kTop, 4});
        PlayerControl* racer = w.spawnRulesOnly(c.from, true);
        ASSERT_TRUE(racer) << c.name;
        auto* limit = racer->getComponent<RacerRiseLimit>();
        ASSERT_TRUE(limit);
        racer->isStart = false;
        racer->CreateRevivePos();
        racer->rb->setVelocity(c.velocity);
        if (c.jump > 0) racer->Jump(c.jump);
        float fastestUp = -100;
        for (int i = 0; i < 30; ++i) {
            w.frames(1);
            fastestUp = std::max(fastestUp, racer->rb->velocity().y);
            // The forward speed forced every frame, as running does.
            racer->rb->setVelocity({0, racer->rb->velocity().y, c.velocity.z});
        }
        EXPECT_LE(fastestUp, c.fastestUp) << c.name;
        EXPECT_GE(fastestUp, c.slowestUp) << c.name;
        EXPECT_EQ(limit->throwsCut() > 0, c.thrownCut) << c.name;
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
