// Listener rules of the Message family: counts, identity, snapshots, call time.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GameClock.h"
#include "game/framework/Message.h"

using Generic::Message;

namespace {

// Writes its calls to a log it does not own, so the log must outlive it. The method variants cover
// different argument lists.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void heard() { log->push_back(name); }
    void heardInt(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void heardText(std::string s) { log->push_back(name + ":" + s); }
    void heardThree(int a, std::string b, bool c) {
        log->push_back(name + ":" + std::to_string(a) + "," + b + "," + (c ? "true" : "false"));
    }
};

using Callback = Message<>::Callback;

// Listeners and log are fixture members, so they outlive the messages made in the test bodies,
// whose callbacks point at them.
class MessageTest : public ::testing::Test {
protected:
    GameClock clock;
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    // Builds a new callback on each call. Removal still finds an earlier one, because object and
    // method are what make two of them equal.
    Callback A() { return Callback::bind(&a, &Listener::heard); }
    Callback B() { return Callback::bind(&b, &Listener::heard); }
};

}  // namespace

// The time moves only when a send has someone to call: 0 after the send at time 2, 3.5 after the
// one at 3.5, and still 3.5 after the list is cleared and a send follows at time 9.
TEST_F(MessageTest, SendWithoutListenersKeepsLastCallTime) {
    Message<> m;
    clock.set(2);
    m.Send();
    EXPECT_EQ(m.LastCallTime(), 0);

    m.AddListener(A());
    clock.set(3.5);
    m.Send();
    EXPECT_FLOAT_EQ(m.LastCallTime(), 3.5f);

    m.ClearListener();
    clock.set(9);
    m.Send();
    EXPECT_FLOAT_EQ(m.LastCallTime(), 3.5f);
}

TEST_F(MessageTest, LastCallTimeIsStoredBeforeListenersRun) {
    Message<> m;
    // No game time here is negative, so a listener that never ran would show up.
    float seen = -1;
    m.AddListener(Callback::lambda([&] { seen = m.LastCallTime(); }));
    clock.set(4);
    m.Send();
    EXPECT_FLOAT_EQ(seen, 4.0f);
}

// Each row: registrations, removals, then one Send; the calls and the count that result.
struct CountCase {
    const char* name;
    std::vector<char> added;    // 'a' or 'b'
    std::vector<char> removed;  // removed after all additions
    bool clearAfter;
    std::vector<std::string> calls;
    // Additions minus removal calls, not the length of the list. One addition and two removals of
    // an unknown listener give 1 - 2 = -1, though the listener is still called; clearing leaves
    // the number as it was.
    int count;
};

// MessageTest is already a gtest Test, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MessageCountTest : public MessageTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MessageCountTest, RegistrationsCallsAndCount) {
    const CountCase& k = GetParam();
    Message<> plain;
    Message<int> typed;
    auto pick = [&](char which) { return which == 'a' ? &a : &b; };
    for (char w : k.added) {
        plain.AddListener(pick(w), &Listener::heard);
        // The typed message gets the same registrations as the plain one, so each row checks both
        // forms against the same rules.
        typed.AddListener(pick(w), &Listener::heardInt);
    }
    for (char w : k.removed) {
        plain.RemoveListener(pick(w), &Listener::heard);
        typed.RemoveListener(pick(w), &Listener::heardInt);
    }
    if (k.clearAfter) {
        plain.ClearListener();
        typed.ClearListener();
    }
    plain.Send();
    EXPECT_EQ(log, k.calls);
    EXPECT_EQ(plain.NumListener(), k.count);
    EXPECT_EQ(typed.ListenerCount(), k.count);

    // Both messages write to the same log, so the plain calls are dropped before the typed send.
    log.clear();
    typed.Send(1);
    std::vector<std::string> typedCalls;
    // heardInt adds the sent value to the name, so an expected "a" becomes "a:1".
    for (auto& call : k.calls) typedCalls.push_back(call + ":1");
    EXPECT_EQ(log, typedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MessageCountTest,
    ::testing::Values(CountCase{"SameCallbackTwiceIsCalledTwice", {'a', 'a'}, {}, false, {"a", "a"}, 2},
                      CountCase{"OneRemoveLeavesOneOfTwo", {'a', 'a'}, {'a'}, false, {"a"}, 1},
                      // Removing the most recent registration keeps the first 'a' ahead of 'b'.
                      CountCase{"RemoveTakesTheMostRecent", {'a', 'b', 'a'}, {'a'}, false, {"a", "b"}, 2},
                      CountCase{"RemoveOfUnknownStillCounts", {'a'}, {'b', 'b'}, false, {"a"}, -1},
                      CountCase{"RemoveOnEmptyGoesNegative", {}, {'a'}, false, {}, -1},
                      CountCase{"ClearKeepsTheCount", {'a', 'b', 'a'}, {}, true, {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The first send still calls b, which was removed during it, and not c, which was added during it.
// The second send calls the c added by the first; the c it adds itself would wait for a third.
TEST_F(MessageTest, SendWalksTheListenersOfTheMomentItBegan) {
    Message<> m;
    auto late = Callback::bind(&c, &Listener::heard);
    m.AddListener(Callback::lambda([&] {
        log.push_back("first");
        m.AddListener(late);
        m.RemoveListener(B());
    }));
    m.AddListener(B());
    m.Send();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "b"}));

    log.clear();
    m.Send();  // b is gone, and the first listener adds c again
    EXPECT_EQ(log, (std::vector<std::string>{"first", "c"}));
}

// The exception leaves Send and reaches the caller. The listener before it has run, the one after
// it is not called.
TEST_F(MessageTest, AFailingListenerStopsTheRestOfTheSend) {
    Message<> m;
    m.AddListener(A());
    m.AddListener(Callback::lambda([] { throw std::runtime_error("listener failed"); }));
    m.AddListener(B());
    EXPECT_THROW(m.Send(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MessageTest, EveryListenerGetsTheSameArguments) {
    // By-value arguments must not be moved away from the second listener.
    Message<std::string> text;
    text.AddListener(&a, &Listener::heardText);
    text.AddListener(&b, &Listener::heardText);
    text.Send("go");

    Message<int, std::string, bool> three;
    three.AddListener(&a, &Listener::heardThree);
    three.AddListener(&b, &Listener::heardThree);
    three.Send(7, "x", true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:go", "b:go", "a:7,x,true", "b:7,x,true"}));
}

TEST_F(MessageTest, ReferenceAndEnumArguments) {
    enum class Direction { Right, Left };
    Message<Direction, std::string&> m;
    std::string target = "start";
    Direction seen = Direction::Right;
    m.AddListener(Message<Direction, std::string&>::Callback::lambda([&](Direction d, std::string& s) {
        seen = d;
        s += "+";
    }));
    // Both sends get the same string by reference, so each appends one "+" to the caller's own
    // variable; a copy on the way would leave "start".
    m.Send(Direction::Left, target);
    m.Send(Direction::Left, target);
    EXPECT_EQ(seen, Direction::Left);
    EXPECT_EQ(target, "start++");
}

TEST_F(MessageTest, FreeFunctionsHaveIdentity) {
    // Static because a member function of a local struct cannot use the automatic variables around
    // it. It keeps its value between runs of the test, hence the reset below.
    static int calls = 0;
    struct F {
        static void bump() { ++calls; }
    };
    calls = 0;
    Message<> m;
    m.AddListener(&F::bump);
    m.AddListener(&F::bump);
    m.RemoveListener(&F::bump);
    m.Send();
    // Two registrations less one removal leave one call; if equal functions were not recognised,
    // it would be 2.
    EXPECT_EQ(calls, 1);
}
