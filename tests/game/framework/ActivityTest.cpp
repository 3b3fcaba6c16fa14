// Activities: tryers, forced starts and stops, listener times, and the parameter form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameClock.h"
#include "engine/core/Log.h"
#include "game/framework/Activity.h"

using Generic::Activity;
using Generic::TryerDelegate;
using Callback = Activity<>::Callback;

namespace {

// The tests search the log for this text, so it has to match what the activity logs. It is
// expected after a start without a tryer, while a stop without one is refused silently.
const char* kNoTryerWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity can start, "
    "it won't start).";

// None means that no tryer is set at all, which is not the same as No: both refuse a start, but
// None also logs the warning.
enum class Tryer { None, Yes, No };
enum class Call { TryStart, TryStartBypass, ForceStart, TryStop, ForceStop };

// Each row: the tryer set for the call, whether listeners exist, whether the activity was already
// running (started at time 1), then one call at time 5.
struct StartStopCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold just
    // letters, digits or underscores.
    const char* name;
    Tryer tryer;
    bool listeners;
    bool wasActive;
    Call call;
    // ForceStart and ForceStop give no answer, so their rows carry true, the value the test starts
    // from.
    bool result;
    bool active;
    // Both counts cover the tested call alone; the start that prepares a running activity is left
    // out.
    int tryerCalls, listenerCalls;
    // 0 means no time was noted, 1 is the preparing start and 5 the tested call. A start or stop
    // without listeners changes the state but notes no time, so those rows keep 0.
    float lastStart, lastEnd;
    bool warned;
};

// The clock is a fixture member, so it is in place before the test body makes its activity and
// stays until that activity is gone.
class ActivityRules : public ::testing::TestWithParam<StartStopCase> {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // The log is shared between tests, so a warning left by an earlier row would satisfy the
        // search in a later one.
        engine::Log::clear();
    }
    GameClock clock;
};

// The order is listeners, optional start at time 1, counter reset, tryers, then the call at time
// 5. Different times let the row tell which start or stop was noted.
TEST_P(ActivityRules, OneCall) {
    const StartStopCase& k = GetParam();
    Activity<> activity;
    int tryerCalls = 0, listenerCalls = 0;
    // One counter serves both lists, since a single call either starts or stops the activity.
    if (k.listeners) {
        activity.AddStartListener(Callback::lambda([&] { ++listenerCalls; }));
        activity.AddStopListener(Callback::lambda([&] { ++listenerCalls; }));
    }
    // ForceStart needs no tryer, so the activity can be made to run even in rows that later refuse
    // or have none.
    if (k.wasActive) {
        clock.set(1);
        activity.ForceStart();
    }
    // The preparing start has already called the start listener; without this reset StopApproved
    // would count 2 calls instead of 1.
    listenerCalls = 0;
    if (k.tryer != Tryer::None) {
        bool answer = k.tryer == Tryer::Yes;
        // The answer is copied because it goes out of scope before the tryer is called, while the
        // counter is shared by reference so that the test sees it grow.
        auto t = TryerDelegate::lambda([&, answer] { ++tryerCalls; return answer; });
        activity.SetStartTryer(t);
        activity.SetStopTryer(t);
    }
    clock.set(5);
    bool result = true;
    switch (k.call) {
        // The argument says whether a running activity may be started again. With false it is
        // refused before the tryer is asked, hence 0 tryer calls in StartWhileActiveRefused.
        case Call::TryStart: result = activity.TryStart(false); break;
        case Call::TryStartBypass: result = activity.TryStart(true); break;
        case Call::ForceStart: activity.ForceStart(); break;
        case Call::TryStop: result = activity.TryStop(); break;
        case Call::ForceStop: activity.ForceStop(); break;
    }
    EXPECT_EQ(result, k.result);
    EXPECT_EQ(activity.Active(), k.active);
    EXPECT_EQ(tryerCalls, k.tryerCalls);
    EXPECT_EQ(listenerCalls, k.listenerCalls);
    EXPECT_FLOAT_EQ(activity.LastStartTime(), k.lastStart);
    EXPECT_FLOAT_EQ(activity.LastEndTime(), k.lastEnd);
    EXPECT_EQ(engine::Log::contains(kNoTryerWarning), k.warned);
}

// BypassReplaysTheStart as an example: the activity runs since time 1, the call at time 5 asks the
// tryer once, calls the start listener once and moves the last start from 1 to 5. In
// BypassStillAsks the tryer says no, so the last start stays 1 and the activity keeps running.
INSTANTIATE_TEST_SUITE_P(
    Rules, ActivityRules,
    ::testing::Values(
        //            name                           tryer        lis    was    call                  res    act    t  l  start end warn
        StartStopCase{"StartApproved",               Tryer::Yes,  true,  false, Call::TryStart,       true,  true,  1, 1, 5, 0, false},
        StartStopCase{"StartRefused",                Tryer::No,   true,  false, Call::TryStart,       false, false, 1, 0, 0, 0, false},
        StartStopCase{"StartWithoutTryerWarns",      Tryer::None, true,  false, Call::TryStart,       false, false, 0, 0, 0, 0, true},
        StartStopCase{"StartWithoutListenersNoTime", Tryer::Yes,  false, false, Call::TryStart,       true,  true,  1, 0, 0, 0, false},
        StartStopCase{"StartWhileActiveRefused",     Tryer::Yes,  true,  true,  Call::TryStart,       false, true,  0, 0, 1, 0, false},
        StartStopCase{"BypassReplaysTheStart",       Tryer::Yes,  true,  true,  Call::TryStartBypass, true,  true,  1, 1, 5, 0, false},
        StartStopCase{"BypassStillAsks",             Tryer::No,   true,  true,  Call::TryStartBypass, false, true,  1, 0, 1, 0, false},
        StartStopCase{"ForceStartAsksNobody",        Tryer::No,   true,  false, Call::ForceStart,     true,  true,  0, 1, 5, 0, false},
        StartStopCase{"ForceStartWhileActiveIsNoop", Tryer::Yes,  true,  true,  Call::ForceStart,     true,  true,  0, 0, 1, 0, false},
        StartStopCase{"StopApproved",                Tryer::Yes,  true,  true,  Call::TryStop,        true,  false, 1, 1, 1, 5, false},
        StartStopCase{"StopRefused",                 Tryer::No,   true,  true,  Call::TryStop,        false, true,  1, 0, 1, 0, false},
        StartStopCase{"StopWithoutTryerSilent",      Tryer::None, true,  true,  Call::TryStop,        false, true,  0, 0, 1, 0, false},
        StartStopCase{"StopWhileInactive",           Tryer::Yes,  true,  false, Call::TryStop,        false, false, 0, 0, 0, 0, false},
        StartStopCase{"StopWithoutListenersNoTime",  Tryer::Yes,  false, true,  Call::TryStop,        true,  false, 1, 0, 0, 0, false},
        StartStopCase{"ForceStopWithoutTryer",       Tryer::None, true,  true,  Call::ForceStop,      true,  false, 0, 1, 1, 5, false},
        StartStopCase{"ForceStopWhileInactive",      Tryer::Yes,  true,  false, Call::ForceStop,      true,  false, 0, 0, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The second tryer would approve, so its absence from the list shows that the asking ended at the
// first refusal. An Attempt differs here: it calls all its tryers.
TEST(Activity, FirstRefusingTryerEndsTheAsking) {
    Activity<> activity;
    std::vector<std::string> asked;
    activity.SetStartTryer(std::vector<TryerDelegate>{
        TryerDelegate::lambda([&] { asked.push_back("first"); return false; }),
        TryerDelegate::lambda([&] { asked.push_back("second"); return true; })});
    EXPECT_FALSE(activity.TryStart());
    EXPECT_EQ(asked, (std::vector<std::string>{"first"}));

    // Setting replaces the whole list; an empty delegate clears it.
    activity.SetStartTryer(TryerDelegate::lambda([] { return true; }));
    EXPECT_TRUE(activity.TryStart());
    // Needed for the last check: a running activity refuses a plain start anyway, which would hide
    // the effect of the cleared tryer list.
    activity.ForceStop();
    activity.SetStartTryer(TryerDelegate{});
    engine::Log::setEcho(false);
    engine::Log::clear();
    EXPECT_FALSE(activity.TryStart());
    // The warning shows that the refusal comes from an empty list and not from a tryer that said
    // no.
    EXPECT_TRUE(engine::Log::contains(kNoTryerWarning));
}

// The first listener adds another "late" during every start, and a start calls the listeners
// present when it began. So start one calls none, start two calls one, and start three calls one
// again because one of the two was removed in between.
TEST(Activity, ListenersSeeTheNewStateAndListsChangeOnlyForTheNextCall) {
    Activity<> activity;
    std::vector<std::string> log;
    // Kept in a variable because removal looks for the same callback; a second lambda with the
    // same body would not match.
    auto late = Callback::lambda([&] { log.push_back("late"); });
    activity.AddStartListener(Callback::lambda([&] {
        log.push_back(activity.Active() ? "start:active" : "start:inactive");
        activity.AddStartListener(late);
    }));
    activity.AddStopListener(Callback::lambda([&] { log.push_back(activity.Active() ? "stop:active" : "stop:inactive"); }));
    activity.ForceStart();  // adds the first "late", not called in this start
    activity.ForceStop();
    activity.ForceStart();  // calls it and adds a second one
    activity.RemoveStartListener(late);
    activity.ForceStop();
    activity.ForceStart();  // one "late" left to call
    EXPECT_EQ(log, (std::vector<std::string>{"start:active", "stop:inactive", "start:active", "late", "stop:inactive",
                                             "start:active", "late"}));
}

// Covers a list that holds another callback and a list that is empty. The registered listener must
// still be called once.
TEST(Activity, RemovingAnUnknownListenerChangesNothing) {
    Activity<> activity;
    int calls = 0;
    activity.AddStartListener(Callback::lambda([&] { ++calls; }));
    activity.RemoveStartListener(Callback::lambda([] {}));
    activity.RemoveStopListener(Callback::lambda([] {}));
    activity.ForceStart();
    EXPECT_EQ(calls, 1);
}

TEST(ActivityOf, ParameterIsKeptOnlyWhenTheStartIsApproved) {
    GameClock clock;
    Activity<int> activity;
    std::vector<std::string> log;
    // Captured by reference, so the test changes the tryer's answer later without setting a new
    // tryer.
    bool allow = false;
    activity.SetStartTryer(Activity<int>::ActivityTryerDelegate::lambda([&](int p) {
        log.push_back("start?" + std::to_string(p));
        return allow;
    }));
    // TryStop takes no argument; the value passed to this tryer is the parameter stored by the
    // last successful start, hence "stop?4".
    activity.SetStopTryer(Activity<int>::ActivityTryerDelegate::lambda([&](int p) {
        log.push_back("stop?" + std::to_string(p));
        return true;
    }));
    // Reads the parameter during the start, so the new value has to be stored before listeners
    // run.
    activity.AddStartListener(Callback::lambda([&] { log.push_back("started " + std::to_string(activity.Parameter())); }));

    EXPECT_FALSE(activity.TryStart(3));
    EXPECT_EQ(activity.Parameter(), 0);
    allow = true;
    EXPECT_TRUE(activity.TryStart(4));
    // Neither "start?5" nor "started 5" is in the expected log: the tryer is not even asked, and
    // parameter 4 stays.
    EXPECT_FALSE(activity.TryStart(5));  // no bypass: an active one always refuses
    activity.ForceStart(6);              // active: nothing
    EXPECT_TRUE(activity.TryStop());
    EXPECT_EQ(activity.Parameter(), 4);  // kept after the stop
    // A forced start skips the tryer but still stores its parameter and calls listeners, so the
    // log gains "started 8" without "start?8".
    activity.ForceStart(8);
    EXPECT_EQ(log, (std::vector<std::string>{"start?3", "start?4", "started 4", "stop?4", "started 8"}));
    EXPECT_EQ(activity.Parameter(), 8);
}

TEST(ActivityOf, StartWithoutTryerWarnsAndStopWithoutTryerRefuses) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    Activity<std::string> activity;
    EXPECT_FALSE(activity.TryStart("run"));
    EXPECT_TRUE(engine::Log::contains(kNoTryerWarning));
    EXPECT_EQ(activity.Parameter(), "");
    activity.ForceStart("run");
    // Without a stop tryer TryStop refuses even a running activity, so ForceStop is what ends it
    // here.
    EXPECT_FALSE(activity.TryStop());
    EXPECT_TRUE(activity.Active());
    activity.ForceStop();
    EXPECT_FALSE(activity.Active());
    EXPECT_EQ(activity.Parameter(), "run");
}
