// Value: origin, previous, filter and when change listeners hear about a set.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/framework/Value.h"

using engine::SceneObject;
using Generic::Value;

namespace {

// Set runs the filter and tells listeners only on a change, Force tells them even without one, and
// Quiet stores the value without telling anyone.
enum class Op { Set, Force, Quiet };

struct Step {
    Op op;
    int value;
};

// Each row: how the value is made, an optional filter, the sets, and what listeners heard.
struct ValueCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only characters
    // gtest accepts there.
    const char* name;
    // Empty picks the default constructor, so the value starts at 0 with no first argument.
    std::optional<int> initial;
    // Called with the current value and the requested one; what it returns is stored. nullptr
    // stores requests unchanged.
    Value<int>::Filter filter;
    std::vector<Step> steps;
    std::vector<int> heard;
    // Expected state after the last step. origin stays 0 in rows that never use Op::Set.
    int val, prev, origin;
};

class ValueRules : public ::testing::TestWithParam<ValueCase> {};

// Runs one row: build the value, attach a listener and the filter, replay the steps, then compare
// what was heard and the three stored values.
TEST_P(ValueRules, SetsFilterAndListeners) {
    const ValueCase& k = GetParam();
    Value<int> v = k.initial ? Value<int>(*k.initial) : Value<int>();
    std::vector<int> heard;
    // Added before the first step, so heard records every notification of the row in order.
    v.AddChangeListener(Value<int>::Callback::lambda([&](int x) { heard.push_back(x); }));
    v.SetFilter(k.filter);
    for (const Step& s : k.steps) {
        if (s.op == Op::Set) v.Set(s.value);
        else if (s.op == Op::Force) v.SetAndForceUpdate(s.value);
        else v.SetAndDontUpdate(s.value);
    }
    EXPECT_EQ(heard, k.heard);
    // Val and Get, like PrevVal and GetPreviousValue below, must give the same answer, so both
    // spellings are checked.
    EXPECT_EQ(v.Val(), k.val);
    EXPECT_EQ(v.Get(), k.val);
    EXPECT_EQ(v.PrevVal(), k.prev);
    EXPECT_EQ(v.GetPreviousValue(), k.prev);
    EXPECT_EQ(v.OriginVal(), k.origin);
}

// Integer division: Set(7) on a value of 5 stores 3, while the origin keeps the unfiltered 7.
int half(int, int next) { return next / 2; }
// Returns the current value, so no request can change it: starting from 4, Set(8) and Set(9) both
// store 4 again.
int keepPrevious(int previous, int) { return previous; }

// Trace of ForceAndQuietLeaveTheOrigin: from 0, Force 2 is heard; Quiet 3 is not, but makes 2 the
// previous value; Set 6 is heard, makes 3 the previous value and is the first Set, so the origin
// becomes 6. Previous also moves on an unchanged set: after Set 1 twice it is 1, not 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ValueRules,
    ::testing::Values(
        ValueCase{"NeverSetHasDefaultOrigin", 5, nullptr, {}, {}, 5, 5, 0},
        ValueCase{"OriginIsTheUnfilteredFirstArgument", 5, half, {{Op::Set, 7}}, {3}, 3, 5, 7},
        ValueCase{"SameValueTwiceIsHeardOnce", {}, nullptr, {{Op::Set, 1}, {Op::Set, 1}}, {1}, 1, 1, 1},
        ValueCase{"ForceIsHeardEvenUnchanged", {}, nullptr, {{Op::Set, 1}, {Op::Set, 1}, {Op::Force, 1}}, {1, 1}, 1, 1, 1},
        ValueCase{"FilterKeepingPreviousSilencesSet", 4, keepPrevious, {{Op::Set, 8}, {Op::Set, 9}}, {}, 4, 4, 8},
        ValueCase{"FilterKeepingPreviousStillForces", 4, keepPrevious, {{Op::Force, 8}}, {4}, 4, 4, 0},
        ValueCase{"ForceAndQuietLeaveTheOrigin", {}, nullptr, {{Op::Force, 2}, {Op::Quiet, 3}, {Op::Set, 6}}, {2, 6}, 6, 3, 6},
        ValueCase{"QuietIsNeverHeard", 1, nullptr, {{Op::Quiet, 2}, {Op::Quiet, 3}}, {}, 3, 2, 0},
        ValueCase{"SetBackToTheOldValueIsAChange", 1, nullptr, {{Op::Set, 2}, {Op::Set, 1}}, {2, 1}, 1, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(Value, BoolSetTwiceIsHeardOnceThenForced) {
    Value<bool> stuck;
    int heard = 0;
    stuck.AddChangeListener(Value<bool>::Callback::lambda([&](bool) { ++heard; }));
    // The default is false, so the first set is a change and the second is not.
    stuck.Set(true);
    stuck.Set(true);
    EXPECT_EQ(heard, 1);
    stuck.SetAndForceUpdate(true);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(stuck.Is(true));
    EXPECT_FALSE(stuck.Is(false));
}

TEST(Value, NoListenerMeansNoCallEvenWhenForced) {
    Value<int> v;
    v.SetAndForceUpdate(3);  // must not fail without listeners
    EXPECT_EQ(v.Val(), 3);
}

TEST(Value, RemovedListenerIsNotCalled) {
    // Counts its calls through a member function, because removal needs the same object and method
    // pair that was added; a lambda offers no such pair here.
    struct Probe {
        int calls = 0;
        void on(int) { ++calls; }
    } probe;
    Value<int> v;
    v.AddChangeListener(&probe, &Probe::on);
    // Adding the same pair twice stores two entries. One removal drops a single entry, so Set(1)
    // still calls once; after the second removal Set(2) calls nothing and the count stays 1.
    v.AddChangeListener(&probe, &Probe::on);
    v.RemoveChangeListener(&probe, &Probe::on);
    v.Set(1);
    EXPECT_EQ(probe.calls, 1);
    v.RemoveChangeListener(&probe, &Probe::on);
    v.Set(2);
    EXPECT_EQ(probe.calls, 1);
}

// Is() answers false whenever the current value is null, even when asked about null. Change
// detection follows a different rule, shown in the next test.
TEST(Value, NullCurrentValueIsNeverEqual) {
    Value<std::shared_ptr<int>> shared;
    EXPECT_FALSE(shared.Is(nullptr));
    auto p = std::make_shared<int>(3);
    shared.Set(p);
    EXPECT_TRUE(shared.Is(p));

    // The same rule holds for a raw pointer, which also starts as null here.
    Value<const char*> pointer;
    EXPECT_FALSE(pointer.Is(nullptr));
}

TEST(Value, NullsCompareEqualForChangeDetection) {
    Value<std::shared_ptr<int>> v;
    int heard = 0;
    v.AddChangeListener(Value<std::shared_ptr<int>>::Callback::lambda([&](std::shared_ptr<int>) { ++heard; }));
    // From null to null is no change. The two sets further down, null to a pointer and back to
    // null, are one change each, which gives 2.
    v.Set(nullptr);
    EXPECT_EQ(heard, 0);
    v.Set(std::make_shared<int>(1));
    v.Set(nullptr);
    EXPECT_EQ(heard, 2);
}

TEST(Value, ListenersOfOneSetAllHearTheSameValue) {
    Value<std::string> v;
    std::vector<std::string> heard;
    v.AddChangeListener(Value<std::string>::Callback::lambda([&](std::string s) {
        heard.push_back(s);
        // The quiet set changes v in the middle of the notification without calling the listeners
        // again. The second listener must still hear "go", so the value handed out is fixed before
        // the first call.
        v.SetAndDontUpdate("changed inside");
    }));
    v.AddChangeListener(Value<std::string>::Callback::lambda([&](std::string s) { heard.push_back(s); }));
    v.Set("go");
    EXPECT_EQ(heard, (std::vector<std::string>{"go", "go"}));
}

// Writing and reading must carry all three values: starting at 5 and halving 7 gives current 3,
// previous 5 and origin 7.
TEST(Value, SceneDataHoldsTheThreeValues) {
    Value<int> v(5);
    v.SetFilter(half);
    v.Set(7);
    engine::json stored = engine::FieldCodec<Value<int>>::write(v);
    EXPECT_EQ(stored, (engine::json{{"m_CurrentValue", 3}, {"m_PreviousValue", 5}, {"m_OriginValue", 7}}));

    Value<int> loaded;
    std::string error;
    ASSERT_TRUE(engine::FieldCodec<Value<int>>::read(stored, loaded, nullptr, error)) << error;
    EXPECT_EQ(loaded.Val(), 3);
    EXPECT_EQ(loaded.PrevVal(), 5);
    EXPECT_EQ(loaded.OriginVal(), 7);

    // Missing keys keep what the value had.
    ASSERT_TRUE(engine::FieldCodec<Value<int>>::read(engine::json{{"m_CurrentValue", 9}}, loaded, nullptr, error));
    // Only the current value was in the data, so 9 replaces 3 while the previous value stays 5.
    EXPECT_EQ(loaded.Val(), 9);
    EXPECT_EQ(loaded.PrevVal(), 5);
}

// A wrong top-level type names the three expected keys; a wrong member type puts the key in front
// of the message. In both cases read returns false.
TEST(Value, BrokenSceneDataIsAClearError) {
    struct Case {
        engine::json in;
        const char* error;
    };
    for (const Case& k : {Case{engine::json(true), "expected an object with m_CurrentValue, m_PreviousValue and m_OriginValue"},
                          Case{engine::json{{"m_PreviousValue", "yes"}}, "m_PreviousValue: expected a boolean"}}) {
        // Starts as true, unlike the default false, so a failed read that reset the current value
        // would show up in the last check.
        Value<bool> v(true);
        std::string error;
        EXPECT_FALSE(engine::FieldCodec<Value<bool>>::read(k.in, v, nullptr, error));
        EXPECT_EQ(error, k.error);
        EXPECT_TRUE(v.Val());
    }
}

namespace {
// A component with Value fields, as a scene stores them.
class ValueHolder : public engine::Component {
public:
    Value<bool> Stuck;
    Value<engine::Ref<engine::SceneObject>> target;
    // The names given here are the keys under which the scene data stores the two values.
    void describe(engine::Fields& f) override { f.field("Stuck", Stuck).field("target", target); }
};
VAULTRUN_COMPONENT(ValueHolder);
}  // namespace

TEST(Value, SceneFileValuesIncludingReferencesLoadInPlace) {
    FrameworkRuntime f;
    f.load("ValueFields");
    auto* holder = f.rt.find("Holder")->getComponent<ValueHolder>();
    SceneObject* target = f.rt.find("Target");
    EXPECT_TRUE(holder->Stuck.Val());
    EXPECT_FALSE(holder->Stuck.PrevVal());
    EXPECT_TRUE(holder->Stuck.OriginVal());
    // The stored reference must resolve to the very object that the runtime finds by name.
    EXPECT_EQ(holder->target.Val().get(), target);
    EXPECT_EQ(holder->target.PrevVal().get(), nullptr);
    EXPECT_EQ(holder->target.OriginVal().get(), target);

    // A reference value that is destroyed reads as null, and Is() then never matches.
    EXPECT_TRUE(holder->target.Is(engine::Ref<SceneObject>(target)));
    // Destruction takes effect as the frame runs, so one frame must pass before the reference
    // reads as null.
    f.rt.destroy(target);
    f.host.runFrames(1);
    EXPECT_FALSE(holder->target.Is(engine::Ref<SceneObject>()));
    int heard = 0;
    holder->target.AddChangeListener(
        Value<engine::Ref<SceneObject>>::Callback::lambda([&](engine::Ref<SceneObject>) { ++heard; }));
    holder->target.Set(nullptr);  // dead and null are both null: no change
    EXPECT_EQ(heard, 0);
}
