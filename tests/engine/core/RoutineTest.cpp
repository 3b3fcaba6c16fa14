// Routine semantics: where they run, how long they wait, what ends them.
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Each body writes to log as it passes a point, so a test reads from the entries how far the
// routine got and how often it resumed.
struct Stepper : Component {
    std::vector<std::string> log;
    Routine counting(double wait) {
        log.push_back("first");
        co_await waitSeconds(wait);
        // The frame number is part of the entry, so a test can check on which frame the wait ended
        // and not only that it ended.
        log.push_back("after-wait@" + std::to_string(Time::frameCount()));
    }
    Routine forever() {
        for (;;) {
            log.push_back("tick");
            co_await nextFrame();
        }
    }
    Routine waitsFor(const bool* flag) {
        co_await waitUntil([flag] { return *flag; });
        log.push_back("flag");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // rt has to stay above host and s: members are initialised in declaration order and both of
    // them use it.
    Runtime rt{RuntimeOptions{"/nonexistent", 1}};
    HeadlessHost host{rt, 0.1f};
    Stepper* s = rt.createObject("S")->addComponent<Stepper>();
};
}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    s->startRoutine(s->counting(1));
    // No frame has run yet, so the entry can only come from the body running up to its first
    // co_await within startRoutine.
    EXPECT_EQ(s->log, std::vector<std::string>{"first"});
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScale) {
    Time::setTimeScale(0.5f);
    s->startRoutine(s->counting(0.5));  // 0.5 game seconds = 1 real second = 10 frames of 0.1
    // Nine frames give 9 * 0.1 * 0.5 = 0.45 game seconds, just short of 0.5; the tenth reaches it.
    host.runFrames(9);
    EXPECT_EQ(s->log.size(), 1u);
    host.runFrames(1);
    EXPECT_EQ(s->log.back(), "after-wait@10");
}

TEST_F(RoutineTest, ZeroSecondWaitResumesOnALaterFrame) {
    host.runFrames(1);
    s->startRoutine(s->counting(0));
    EXPECT_EQ(s->log.size(), 1u);
    host.runFrames(1);
    EXPECT_EQ(s->log.back(), "after-wait@2");
}

TEST_F(RoutineTest, StopByNameEndsOnlyThatRoutine) {
    s->startRoutine("a", s->forever());
    s->startRoutine("b", s->forever());
    host.runFrames(1);
    s->stopRoutine("a");
    host.runFrames(2);
    // Two ticks from the two starts, two from the first frame, then two from "b" alone.
    EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "tick"), 2 + 2 + 2);
    EXPECT_EQ(rt.routines().count(), 1u);
}

TEST_F(RoutineTest, DeactivatingTheOwnerEndsItButDisablingTheComponentDoesNot) {
    s->startRoutine(s->forever());
    s->setEnabled(false);
    host.runFrames(2);
    EXPECT_EQ(s->log.size(), 3u);
    s->sceneObject().setActive(false);
    host.runFrames(2);
    EXPECT_EQ(s->log.size(), 3u);
    // The routine is gone from the runtime's count, not merely paused until the object is active
    // again.
    EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItAndRunsLocalDestructors) {
    struct Probe {
        bool* flag;
        ~Probe() { *flag = true; }
    };
    bool destroyed = false;
    struct Holder : Component {
        Routine hold(bool* flag) {
            Probe p{flag};
            // The loop has no exit, so p is destroyed only when the suspended coroutine itself is.
            for (;;) co_await nextFrame();
        }
    };
    auto* h = rt.createObject("H")->addComponent<Holder>();
    h->startRoutine(h->hold(&destroyed));
    rt.destroy(&h->sceneObject());
    host.runFrames(1);
    EXPECT_TRUE(destroyed);
}

TEST_F(RoutineTest, WaitUntilAndAwaitingAnotherRoutine) {
    bool flag = false;
    // The routine keeps the pointer and reads through it at each check, so flag must outlive the
    // wait.
    s->startRoutine(s->waitsFor(&flag));
    host.runFrames(3);
    EXPECT_TRUE(s->log.empty());
    flag = true;
    host.runFrames(1);
    EXPECT_EQ(s->log, std::vector<std::string>{"flag"});

    struct Chain : Component {
        std::vector<std::string> log;
        Routine inner() {
            co_await waitSeconds(0.3);
            log.push_back("inner");
        }
        Routine outer() {
            co_await startRoutine(inner());
            log.push_back("outer");
        }
    };
    auto* c = rt.createObject("C")->addComponent<Chain>();
    c->startRoutine(c->outer());
    // 0.3 seconds is about three frames of 0.1; six leave slack, as only the order of the entries
    // matters here.
    host.runFrames(6);
    EXPECT_EQ(c->log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineTest, RoutineMayStopItself) {
    struct Self : Component {
        int steps = 0;
        Routine run() {
            for (;;) {
                ++steps;
                // The body still runs on to its co_await after the stop. The start makes steps 1
                // and the first frame makes it 2; the four frames left must not resume it.
                if (steps == 2) stopAllRoutines();
                co_await nextFrame();
            }
        }
    };
    auto* c = rt.createObject("C")->addComponent<Self>();
    c->startRoutine(c->run());
    host.runFrames(5);
    EXPECT_EQ(c->steps, 2);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    s->sceneObject().setActive(false);
    EXPECT_FALSE(s->startRoutine(s->forever()));
    EXPECT_TRUE(s->log.empty());
}
