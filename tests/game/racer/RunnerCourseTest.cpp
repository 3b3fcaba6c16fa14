// A racer released on the runner course (tests/fixtures/runner/Course.json) runs it on its own:
// real template, real animator graph and clips, real physics.
#include <algorithm>
#include <string>
#include <vector>

#include "RunnerFixture.h"

using namespace runner_test;

namespace {

// The course's landmarks along z.
constexpr float kGap = 30, kLowBox = 50, kBar = 72, kWallsStart = 94, kWallsEnd = 110, kClimbWall = 148, kEnd = 180;

struct Visit {
    std::string state;
    float z;
};

struct CourseRun {
    std::vector<Visit> visits;  // each state entered, where
    float lowestY = 1e9f;
    float widestX = 0;
    bool slidingAtBar = false;  // whether the racer was sliding when it passed under the bar
    bool reachedEnd = false;
    int frames = 0;
};

CourseRun runCourse(RunnerWorld& w, PlayerControl& racer, int maxFrames) {
    CourseRun run;
    std::string last;
    bool pastBar = false;
    for (; run.frames < maxFrames; ++run.frames) {
        w.frames(1);
        const engine::vec3 p = racer.transform().position();
        const std::string& state = racer.anim->currentStateName();
        if (state != last) run.visits.push_back({state, p.z});
        last = state;
        run.lowestY = std::min(run.lowestY, p.y);
        run.widestX = std::max(run.widestX, std::abs(p.x));
        if (!pastBar && p.z > kBar) {
            pastBar = true;
            run.slidingAtBar = state == "SlideDown";
        }
        if (p.z >= kEnd) {
            run.reachedEnd = true;
            break;
        }
    }
    return run;
}

std::string describe(const CourseRun& run) {
    std::string out;
    for (const Visit& v : run.visits) out += v.state + "@" + std::to_string(static_cast<int>(v.z)) + " ";
    return out;
}

// The first visit of `state` at or after `from` in the list, with its z; -1 when there is none.
float firstVisit(const CourseRun& run, const std::string& state, size_t& from) {
    for (size_t i = from; i < run.visits.size(); ++i)
        if (run.visits[i].state == state) {
            from = i + 1;
            return run.visits[i].z;
        }
    return -1;
}

}  // namespace

TEST(RunnerCourse, BaseSpeedRacerPassesEveryObstacleInTurn) {
    RunnerWorld w;
    w.loadCourse();
    PlayerControl* racer = w.spawn({0, 0, 0});
    ASSERT_NE(racer, nullptr);
    ASSERT_TRUE(racer->anim);
    w.frames(30);  // standing in the idle state
    EXPECT_EQ(racer->anim->currentStateName(), "Idle");
    EXPECT_NEAR(racer->transform().position().z, 0.0f, 1e-3f);
    RunnerWorld::release(*racer);

    CourseRun run = runCourse(w, *racer, 60 * 25);
    SCOPED_TRACE(describe(run));
    ASSERT_TRUE(run.reachedEnd);
    EXPECT_GT(run.lowestY, -1.5f);  // never fell off
    EXPECT_LT(run.widestX, 3.0f);   // never left the track sideways

    // Each obstacle met by its own move, in course order.
    struct Expect {
        const char* state;
        float from, to;
    };
    const Expect moves[] = {
        {"Jump", kGap - 4, kGap + 1},
        {"JumpOver", kLowBox - 5, kLowBox},
        {"SlideDown", kBar - 5, kBar},
        {"WallSlideRight", kWallsStart - 1, kWallsEnd},
        {"Climb", kClimbWall - 4, kClimbWall},
        {"FinishClimb", kClimbWall - 4, kClimbWall + 4},
    };
    size_t cursor = 0;
    for (const Expect& m : moves) {
        SCOPED_TRACE(m.state);
        float z = firstVisit(run, m.state, cursor);
        EXPECT_GE(z, m.from);
        EXPECT_LE(z, m.to);
    }
    EXPECT_TRUE(run.slidingAtBar);

    // The vaulted box was a "SmallObstacle": passed through, its collider gone.
    engine::SceneObject* box = w.runtime.find("Low Box");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->getComponent<engine::BoxCollider>()->enabled());

    // Back to running on the ground at the end.
    w.frames(30);
    EXPECT_EQ(racer->anim->currentStateName(), "Run");
    EXPECT_TRUE(racer->anim->getBool("Grounded"));
    EXPECT_FLOAT_EQ(racer->rb->velocity().z, 10.0f);
    EXPECT_EQ(static_cast<int>(racer->rb->constraints()), 112);
    EXPECT_FLOAT_EQ(racer->getComponent<engine::CapsuleCollider>()->height(), 4.3f);
}

// With the game started the speed factor grows every frame and the sensors look further ahead; the
// racer still gets to the end on its feet.
TEST(RunnerCourse, AcceleratingRacerStillReachesTheEnd) {
    RunnerWorld w;
    w.loadCourse();
    w.gameManager(true);
    PlayerControl* racer = w.spawn({0, 0, 0});
    ASSERT_NE(racer, nullptr);
    RunnerWorld::release(*racer);

    CourseRun run = runCourse(w, *racer, 60 * 15);
    SCOPED_TRACE(describe(run));
    ASSERT_TRUE(run.reachedEnd);
    EXPECT_GT(run.lowestY, -1.5f);
    EXPECT_LT(run.widestX, 3.0f);
    EXPECT_NEAR(racer->speedComponent()->speedAdjust, 1 + 0.005f * static_cast<float>(run.frames + 2), 0.02f);
    EXPECT_GT(racer->rb->velocity().z, 25.0f);  // 2.5 x speed 10
}
