// Attempts: approval with and without a tryer, multi-function tryers, execution time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameClock.h"
#include "game/framework/Attempt.h"

using Generic::Attempt;

namespace {

// None leaves the attempt without a tryer. The plain form then approves, while the forms with
// arguments refuse.
enum class Tryer { None, Yes, No };

// Each row: the form, its tryer and listeners, one Try at time 3.
struct AttemptCase {
    const char* name;
    // Selects the form under test: 0 for Attempt<>, 1 for Attempt<int>, otherwise Attempt<int,
    // int>.
    int arity;
    Tryer tryer;
    bool listeners;
    bool result;
    // One line per listener call, with the arguments it got; empty when the try is refused or
    // nobody listens.
    std::vector<std::string> heard;
    // 3 when an approved try had a listener to call, otherwise the initial 0. Approval alone notes
    // no time.
    float lastTime;
};

class AttemptRules : public ::testing::TestWithParam<AttemptCase> {};

// A is the attempt's full type and Args its argument types, deduced from the values passed, so the
// values must have the types the attempt was declared with.
template <class A, class... Args>
void runAttempt(const AttemptCase& k, A& attempt, std::vector<std::string>& heard, Args... args) {
    if (k.tryer != Tryer::None) {
        bool answer = k.tryer == Tryer::Yes;
        // The answer is copied into the tryer because the local variable is gone by the time Try
        // runs.
        attempt.SetTryer(A::Tryer::lambda([answer](Args...) { return answer; }));
    }
    if (k.listeners) {
        attempt.AddListener(A::Callback::lambda([&heard](Args... got) {
            // The fold below appends the arguments from left to right: 4 and 5 turn "heard" into
            // "heard 4" and then "heard 4 5". Without arguments the line stays "heard".
            std::string line = "heard";
            ((line += " " + std::to_string(got)), ...);
            heard.push_back(line);
        }));
    }
    EXPECT_EQ(attempt.Try(args...), k.result);
    EXPECT_FLOAT_EQ(attempt.LastExecutionTime(), k.lastTime);
}

TEST_P(AttemptRules, OneTry) {
    const AttemptCase& k = GetParam();
    GameClock clock;
    // Set before the try, and not 0, so that a noted time can be told from none.
    clock.set(3);
    std::vector<std::string> heard;
    if (k.arity == 0) {
        Attempt<> a;
        runAttempt(k, a, heard);
    } else if (k.arity == 1) {
        Attempt<int> a;
        runAttempt(k, a, heard, 4);
    } else {
        Attempt<int, int> a;
        runAttempt(k, a, heard, 4, 5);
    }
    EXPECT_EQ(heard, k.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AttemptRules,
    ::testing::Values(AttemptCase{"PlainWithoutTryerIsApproved", 0, Tryer::None, true, true, {"heard"}, 3},
                      AttemptCase{"PlainWithoutTryerOrListener", 0, Tryer::None, false, true, {}, 0},
                      AttemptCase{"PlainRefused", 0, Tryer::No, true, false, {}, 0},
                      AttemptCase{"OneArgWithoutTryerRefuses", 1, Tryer::None, true, false, {}, 0},
                      AttemptCase{"OneArgApproved", 1, Tryer::Yes, true, true, {"heard 4"}, 3},
                      AttemptCase{"OneArgApprovedNoListener", 1, Tryer::Yes, false, true, {}, 0},
                      AttemptCase{"OneArgRefused", 1, Tryer::No, true, false, {}, 0},
                      AttemptCase{"TwoArgsWithoutTryerRefuses", 2, Tryer::None, true, false, {}, 0},
                      AttemptCase{"TwoArgsApproved", 2, Tryer::Yes, true, true, {"heard 4 5"}, 3},
                      AttemptCase{"TwoArgsRefused", 2, Tryer::No, true, false, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// With "no, yes" the try is approved and with "yes, no" it is refused, yet all four calls are
// logged: an early refusal neither stops the asking nor decides the result.
TEST(Attempt, TryerOfSeveralFunctionsCallsAllAndTheLastAnswerCounts) {
    using Tryer = Attempt<int>::Tryer;
    std::vector<std::string> asked;
    auto says = [&](const char* name, bool answer) {
        return Tryer::lambda([&asked, name, answer](int) { asked.push_back(name); return answer; });
    };
    Attempt<int> attempt;
    attempt.SetTryer(std::vector<Tryer>{says("no", false), says("yes", true)});
    EXPECT_TRUE(attempt.Try(1));
    attempt.SetTryer(std::vector<Tryer>{says("yes", true), says("no", false)});
    EXPECT_FALSE(attempt.Try(1));
    EXPECT_EQ(asked, (std::vector<std::string>{"no", "yes", "yes", "no"}));

    attempt.SetTryer(Tryer{});  // removed: the one-argument form refuses again
    EXPECT_FALSE(attempt.Try(1));
}

// The list starts as first, second, second. Try one calls all three although first removes a
// second meanwhile; try two calls first and the one left, removing that too; try three calls first
// alone, and its removal finds nothing.
TEST(Attempt, ListenerRemovalTakesTheMostRecentAndWaitsForTheNextTry) {
    using Callback = Attempt<>::Callback;
    std::vector<std::string> heard;
    Attempt<> attempt;
    // Named so that the registrations and the removal inside the first listener use the same
    // callback.
    auto second = Callback::lambda([&] { heard.push_back("second"); });
    attempt.AddListener(Callback::lambda([&] {
        heard.push_back("first");
        attempt.RemoveListener(second);
    }));
    attempt.AddListener(second);
    attempt.AddListener(second);
    attempt.Try();  // both seconds were there when the try began
    attempt.Try();  // one left after the first removal, none after the second
    attempt.Try();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "second", "first", "second", "first"}));
}
