// A racer pressed against an obstacle that none of its sensors sees steps back; one that runs, or has
// not been released, is left alone.
#include <algorithm>

#include "RunnerFixture.h"
#include "game/racer/RacerUnstick.h"

using namespace runner_test;

namespace {

struct Case {
    const char* name;
    bool release;
    bool wall;  // a wall across the track on a layer the sensors do not see
    bool stepsBack;
};

TEST(RacerUnstick, StepsBackOnlyWhenHeldInPlaceOnTheCourse) {
    const Case cases[] = {
        {"pressed against an unseen wall", true, true, true},
        {"running on a free floor", true, false, false},
        {"waiting for the start", false, true, false},
    };
    for (const Case& c : cases) {
        RunnerWorld w;
        w.box("Floor", {0, -0.5f, 50}, {7.4f, 1, 120});
        if (c.wall) w.box("Wall", {0, 2, 6}, {7.4f, 4, 1}, "Untagged", 2);
        PlayerControl* racer = w.spawn({0, 0, 0});
        ASSERT_TRUE(racer) << c.name;
        auto* unstick = racer->getComponent<RacerUnstick>();
        ASSERT_TRUE(unstick) << "the racer template carries it";
        if (c.release) RunnerWorld::release(*racer);
        float furthest = 0;
        for (int i = 0; i < 150; ++i) {
            w.frames(1);
            furthest = std::max(furthest, racer->transform().position().z);
        }
        EXPECT_EQ(unstick->stepsBack() > 0, c.stepsBack) << c.name;
        if (c.wall) {
            EXPECT_LT(furthest, 6.0f) << c.name << ": never through the wall";
        }
        if (c.stepsBack) {
            // Each step puts the racer 1.5 back, and it runs into the wall again.
            EXPECT_GE(unstick->stepsBack(), 2) << c.name;
            EXPECT_GT(racer->transform().position().z, 6.0f - 0.6f - 3.0f) << c.name;
        }
    }
}

}  // namespace
