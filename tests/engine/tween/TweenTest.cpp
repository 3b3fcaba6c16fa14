// Tweens: end values, timing, callbacks, complete / kill / pause by target, destroyed targets, real time.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

// What the UI toolkit's rectangles look like to the tween functions.
struct FakeRect {
    vec2 pos{0};
    // Tweens learn through this shared flag that their target is gone. The struct itself stays in
    // memory when a test clears `alive`, so `pos` can still be read to see whether a late write
    // landed.
    LivenessPtr life = std::make_shared<Liveness>();
    vec2 anchoredPosition() const { return pos; }
    void setAnchoredPosition(vec2 p) { pos = p; }
    LivenessPtr liveness() const { return life; }
};

// `rt` has to be declared before `host`, which is built from a reference to it. The host advances
// 0.1 s per frame, so a duration divided by 0.1 gives the frame count the tests use: 0.5 s is five
// frames.
class TweenTest : public ::testing::Test {
protected:
    Transform& make(const char* name = "T") { return rt.createObject(name)->transform(); }
    Runtime rt{RuntimeOptions{"", 3}};
    HeadlessHost host{rt, 0.1f};
};

// Compares component by component with an absolute tolerance, which absorbs the rounding of
// interpolation and of world/local conversion.
void expectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(TweenTest, EachKindReachesItsEndValueAndKeepsTheOtherAxes) {
    struct Case {
        const char* name;
        // Called after the transform was given position (0, 5, 6) and a rotation, so each start
        // begins from values that differ from its end values.
        std::function<void(Transform&)> start;
        std::function<void(Transform&)> check;
    };
    // Single-axis cases name the untouched start values in their check: moveX to 4 must give (4,
    // 5, 6). The relative case adds to the start instead of replacing it, so z goes from 6 to 6 +
    // 5 = 11. The punch has no end value of its own and must return to scale 1.
    const Case cases[] = {
        {"move", [](Transform& t) { Tween::move(t, vec3(1, 2, 3), 0.5f); },
         [](Transform& t) { expectNear(t.position(), vec3(1, 2, 3)); }},
        {"moveX", [](Transform& t) { Tween::moveX(t, 4, 0.5f); },
         [](Transform& t) { expectNear(t.position(), vec3(4, 5, 6)); }},
        {"moveZ relative", [](Transform& t) { Tween::moveZ(t, 5, 0.5f).setRelative(); },
         [](Transform& t) { expectNear(t.position(), vec3(0, 5, 11)); }},
        {"localMove", [](Transform& t) { Tween::localMove(t, vec3(-1, 0, 2), 0.5f); },
         [](Transform& t) { expectNear(t.localPosition(), vec3(-1, 0, 2)); }},
        {"localMoveY", [](Transform& t) { Tween::localMoveY(t, -10, 0.5f); },
         [](Transform& t) { expectNear(t.localPosition(), vec3(0, -10, 6)); }},
        {"scale", [](Transform& t) { Tween::scale(t, 3.0f, 0.5f); },
         [](Transform& t) { expectNear(t.localScale(), vec3(3)); }},
        {"scaleY", [](Transform& t) { Tween::scaleY(t, 2, 0.5f); },
         [](Transform& t) { expectNear(t.localScale(), vec3(1, 2, 1)); }},
        {"rotate", [](Transform& t) { Tween::rotate(t, vec3(0, 0, 0), 0.5f); },
         [](Transform& t) { EXPECT_NEAR(glm::angle(t.rotation()), 0, 1e-3f); }},
        {"localRotate", [](Transform& t) { Tween::localRotate(t, vec3(0, 90, 0), 0.5f); },
         [](Transform& t) { EXPECT_NEAR(glm::degrees(glm::angle(t.localRotation())), 90, 1e-2f); }},
        {"punchScale", [](Transform& t) { Tween::punchScale(t, vec3(0.5f), 0.5f, 10, 1); },
         [](Transform& t) { expectNear(t.localScale(), vec3(1)); }},
    };
    for (const auto& c : cases) {
        Transform& t = make(c.name);
        t.setPosition(vec3(0, 5, 6));
        // A non-identity start gives the rotate cases a real distance to cover; from identity, the
        // rotate to zero would pass without any tween running.
        t.setRotation(quatFromEuler(vec3(30, 40, 0)));
        c.start(t);
        // Five frames of 0.1 s cover the 0.5 s duration; the sixth leaves room for rounding in the
        // summed time.
        host.runFrames(6);
        c.check(t);
        // A finished tween must no longer be counted on its target.
        EXPECT_EQ(Tween::count(t), 0) << c.name;
    }
}

// The default out-quad ease is 1 - (1 - p)^2. At p = 0.2 that is 0.36, so x is 3.6 on the way to
// 10; after four frames p = 0.8 gives 0.96 and x is 9.6.
TEST_F(TweenTest, TimingFollowsTheDefaultEaseAndCallsBackOnce) {
    Transform& t = make();
    int completions = 0;
    Tween::localMoveX(t, 10, 0.5f).onComplete([&] { ++completions; });
    host.runFrames(1);  // made between frames: 0.1 of 0.5 s passed by this frame's tween step
    EXPECT_NEAR(t.localPosition().x, 3.6f, 1e-3f) << "out-quad of 0.2";
    host.runFrames(3);
    EXPECT_NEAR(t.localPosition().x, 9.6f, 1e-3f);
    EXPECT_EQ(completions, 0);
    host.runFrames(1);
    // Exact equality on purpose: the last step has to write the end value itself, not an
    // interpolated value close to it.
    EXPECT_EQ(t.localPosition().x, 10.0f);
    EXPECT_EQ(completions, 1);
    // Further frames show that a finished tween neither moves the object nor calls back again.
    host.runFrames(5);
    EXPECT_EQ(completions, 1);
}

namespace {
// Starts a tween from its first per-frame tick.
class TweenInTick : public Component {
public:
    // Frame number in which the tween was made. It doubles as the run-once guard, which works
    // because the first frame is number 1 and not 0.
    long long madeIn = 0;
    void onUpdate() override {
        if (madeIn) return;
        madeIn = Time::frameCount();
        Tween::localMoveX(transform(), 1, 0.2f).setEase(Ease::Linear);
    }
};
}  // namespace

// Unlike a tween made between frames, one made in onUpdate must not move in that same frame. With
// 0.2 s and a linear ease, x is therefore 0 after frame 1, 0.5 after frame 2 and 1 after frame 3.
TEST_F(TweenTest, TweenMadeDuringAFrameFirstAdvancesInTheNextOne) {
    auto* maker = rt.createObject("Maker")->addComponent<TweenInTick>();
    host.runFrames(1);
    // Stops the test if the tick did not run in frame 1, since the checks below count frames from
    // there.
    ASSERT_EQ(maker->madeIn, 1);
    EXPECT_EQ(maker->transform().localPosition().x, 0.0f);
    host.runFrames(1);
    EXPECT_NEAR(maker->transform().localPosition().x, 0.5f, 1e-4f);
    host.runFrames(1);
    EXPECT_EQ(maker->transform().localPosition().x, 1.0f);
}

// The ends are compared exactly, because a tween's first and last values depend on them. Between
// the ends an ease may leave the 0 to 1 range, as OutBack does at 0.7.
TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack, Ease::OutBack,
                   Ease::InOutBack, Ease::InElastic, Ease::OutElastic, Ease::OutBounce}) {
        EXPECT_EQ(evaluateEase(e, 0), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1), 1.0f);
    }
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.0f) << "overshoots";
    EXPECT_NEAR(evaluateEase(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
}

// At 60 frames per second, 0.1 s is six frames. A follow-up tween made inside the tween update
// first advances in the next frame, so the chain finishes at 6, 12 and 18 without losing or
// gaining a frame per link.
TEST_F(TweenTest, CompletionChainsRunOneStepPerDurationInsideTheTweenUpdate) {
    // A chain of moves each started by the previous one's completion, as a finish-row fight runs.
    HeadlessHost sixty(rt, 1.0f / 60);
    Transform& t = make();
    std::vector<long long> doneAt;
    // The callback refers to itself, `t` and `doneAt` by reference, so these locals have to
    // outlive the frames run below.
    std::function<void()> next = [&] {
        doneAt.push_back(Time::frameCount());
        // The finish is recorded before the size is tested, so the third completion starts
        // nothing. Each link aims 5 beyond the position just reached: 5, 10, 15.
        if (doneAt.size() < 3) Tween::moveZ(t, t.position().z + 5, 0.1f).onComplete(next);
    };
    Tween::moveZ(t, 5, 0.1f).onComplete(next);
    // Runs well past frame 18, so an unwanted fourth link would show up in `doneAt`.
    sixty.runFrames(30);
    EXPECT_EQ(doneAt, (std::vector<long long>{6, 12, 18}));
    EXPECT_EQ(t.position().z, 15.0f);
}

TEST_F(TweenTest, CompleteAllJumpsToEndValuesAndCallsBackOnce) {
    Transform& t = make();
    Transform& other = make("Other");
    int a = 0, b = 0, c = 0, started = 0;
    Tween::localMoveY(t, -10, 0.5f).onComplete([&] { ++a; });
    // After two frames this tween is still in its 1 s delay; completeAll must count it and jump it
    // to its end value too.
    Tween::localMoveZ(t, -10, 0.5f).setDelay(1).onComplete([&] {
        ++b;
        // A tween started by a completion is not completed by the same call.
        Tween::localMoveX(t, 7, 0.5f).onComplete([&] { ++started; });
    });
    Tween::localMoveX(other, 3, 0.5f).onComplete([&] { ++c; });
    host.runFrames(2);
    // The return value is the number of tweens completed. The x tween that the second callback
    // starts during the call is left out of it and remains as the one counted below.
    EXPECT_EQ(Tween::completeAll(t), 2);
    expectNear(t.localPosition(), vec3(0, -10, -10));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Tween::count(t), 1);
    // Completing by target leaves the other object's tween running; it ends by itself during the
    // ten frames further down.
    EXPECT_EQ(c, 0);
    EXPECT_LT(other.localPosition().x, 3.0f);
    EXPECT_EQ(Tween::completeAll(t.sceneObject()), 1) << "an object names its transform's tweens";
    host.runFrames(10);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(t.localPosition().x, 7.0f);
}

TEST_F(TweenTest, KillAllStopsWithoutCallbackAndPauseAllHolds) {
    Transform& t = make();
    int calls = 0;
    Tween::moveX(t, 10, 0.5f).onComplete([&] { ++calls; });
    // Three of five frames: progress 0.6 eases to 0.84, so x is about 8.4 and the tween is still
    // unfinished when it is paused.
    host.runFrames(3);
    const float at = t.position().x;
    EXPECT_EQ(Tween::pauseAll(t), 1);
    // Five frames would be enough to finish the remaining 0.2 s if the pause did not hold.
    host.runFrames(5);
    EXPECT_EQ(t.position().x, at);
    EXPECT_EQ(Tween::playAll(t), 1);
    host.runFrames(1);
    EXPECT_GT(t.position().x, at);
    // Killed with about 0.1 s to go. The object stays where it is, neither jumping to 10 nor going
    // back, and the completion callback is dropped.
    EXPECT_EQ(Tween::killAll(t), 1);
    const float killedAt = t.position().x;
    host.runFrames(10);
    EXPECT_EQ(t.position().x, killedAt);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TweenOfADestroyedObjectVanishesWithoutACall) {
    Transform& t = make();
    int calls = 0;
    auto handle = Tween::move(t, vec3(5), 0.3f).onComplete([&] { ++calls; });
    host.runFrames(1);
    // From here on the checks go through the handle, the counter and the system, not through `t`,
    // whose object is being destroyed.
    rt.destroy(&t.sceneObject());
    host.runFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(handle.isActive());
    handle.complete();  // a handle to a dropped tween does nothing
    EXPECT_EQ(calls, 0);
    // The tween must also leave the system's own list, not merely stop calling back.
    EXPECT_EQ(rt.system<TweenSystem>().activeCount(), 0);
}

// Starting from 4, the halfway value is 4 + 0.5 x (10 - 4) = 7. Had the start value been taken
// when the tween was made, at y = 0, it would be 5 instead.
TEST_F(TweenTest, DelayTakesTheStartValueWhenTheTweenStarts) {
    Transform& t = make();
    Tween::moveY(t, 10, 0.2f).setDelay(0.3f).setEase(Ease::Linear);
    host.runFrames(2);
    t.setPosition(vec3(0, 4, 0));  // moved by someone else during the delay
    host.runFrames(1);            // 0.3 s: the delay is over, the start value is 4
    EXPECT_NEAR(t.position().y, 4.0f, 1e-4f);
    host.runFrames(1);
    EXPECT_NEAR(t.position().y, 7.0f, 1e-3f);
    host.runFrames(1);
    EXPECT_EQ(t.position().y, 10.0f);
}

// setUpdate(true) puts a tween on real time. The scale is set to 0 after both tweens were made, so
// it has to be applied at each step and not fixed at creation.
TEST_F(TweenTest, GameTimeTweensStopWithTheTimeScaleRealTimeOnesDoNot) {
    Transform& game = make("Game");
    Transform& real = make("Real");
    Tween::moveX(game, 1, 0.3f);
    Tween::moveX(real, 1, 0.3f).setUpdate(true);
    Time::setTimeScale(0);
    host.runFrames(5);
    EXPECT_EQ(game.position().x, 0.0f);
    EXPECT_EQ(real.position().x, 1.0f);
    Time::setTimeScale(1);
    // The game-time tween lost nothing while stopped: it still needs its full 0.3 s, three frames,
    // and the fourth covers rounding.
    host.runFrames(4);
    EXPECT_EQ(game.position().x, 1.0f);
}

TEST_F(TweenTest, PunchSwingsBothWaysWithElasticityAndOnlyOutwardWithout) {
    for (float elasticity : {1.0f, 0.0f}) {
        Transform& t = make();
        // A 0.01 s step samples the fast swings closely enough to catch their peaks; the fixture's
        // 0.1 s step would give just five samples.
        HeadlessHost fine(rt, 0.01f);
        Tween::punchScale(t, vec3(1, 0, 0), 0.5f, 10, elasticity);
        // Both start at the rest scale of 1, so they record how far the punch goes below and above
        // it.
        float low = 1, high = 1;
        // 49 frames stay just inside the 0.5 s duration of 50 frames; the two frames after the
        // loop carry the punch past its end, where the scale must be exactly 1.
        for (int i = 0; i < 49; ++i) {
            fine.runFrames(1);
            low = std::min(low, t.localScale().x);
            high = std::max(high, t.localScale().x);
        }
        EXPECT_GT(high, 1.5f);
        if (elasticity > 0) EXPECT_LT(low, 0.6f);
        else EXPECT_GE(low, 1.0f);
        fine.runFrames(2);
        EXPECT_EQ(t.localScale(), vec3(1));
    }
}

// Two frames reach 0.2 s, before the 0.25 s call is due. Four frames reach 0.4 s, past both that
// call and the 0.3 s tweens. The knob's y stays 0 because its tween drives x alone.
TEST_F(TweenTest, AnchoredRectsValuesAndDelayedCalls) {
    FakeRect rect;
    rect.pos = vec2(0, -200);
    Tween::anchorPos(rect, vec2(50, -100), 0.3f);
    FakeRect knob;
    Tween::anchorPosX(knob, 40, 0.3f);
    float value = 0;
    Tween::value(2, 4, 0.3f, [&](float v) { value = v; });
    int called = 0;
    Tween::delayedCall(0.25f, [&] { ++called; });
    host.runFrames(2);
    EXPECT_EQ(called, 0);
    host.runFrames(2);
    EXPECT_EQ(rect.pos, vec2(50, -100));
    EXPECT_EQ(knob.pos, vec2(40, 0));
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(called, 1);

    Tween::anchorPosY(rect, 0, 0.3f);
    // The finished position tween no longer counts, so just the new one is found.
    EXPECT_EQ(Tween::count(rect), 1);
    rect.life->alive = false;  // the rectangle is destroyed
    host.runFrames(5);
    // The target was marked dead before the tween's first step, so y keeps -100, and the dropped
    // tween leaves the count as well.
    EXPECT_EQ(rect.pos.y, -100.0f);
    EXPECT_EQ(Tween::count(rect), 0);
}
