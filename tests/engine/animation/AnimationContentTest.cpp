// Clips, graphs and override sets as content files: loading, overrides, and faults in the files.
#include "AnimationTestSupport.h"

#include "engine/animation/AnimationOverride.h"

using namespace engine;

namespace {

// Checks animation assets read from content files and from inline JSON. The scene and override
// tests load through the fixture's runtime, take Animator components from the scene's objects and
// compare the clips that clipOf gives for a state. The fault tests look for a null result and an
// expected piece of the error message. Frames are run by the shared base's host at 0.1 s each, and
// the animators enter a state when the first one runs.
class AnimationContentTest : public animtest::AnimatorTestBase {
protected:
    // glm::roll gives the turn about z in radians, so the result lies between -180 and 180
    // degrees.
    static float zAngle(const Transform& t) { return glm::degrees(glm::roll(t.localRotation())); }
};

}  // namespace

// Figure and Plain share one graph, so their different Wave clips come from the overrides on
// Figure. The arm angles then show that the swapped clip reaches the bones, not just the lookup.
TEST_F(AnimationContentTest, SceneLoadsGraphsClipsAndOverrideSetsByPath) {
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow("scenes/Figure", error)) << error;
    EXPECT_TRUE(animtest::logged("animators/Base: /states/0/behaviours/0: no state behaviour class 'NotRegisteredAnywhere'"));
    auto* sword = rt.find("Figure")->getComponent<Animator>();
    auto* plain = rt.find("Plain")->getComponent<Animator>();
    ASSERT_TRUE(sword && plain);
    EXPECT_EQ(sword->graph(), plain->graph()) << "the override set's graph, shared through the asset cache";
    EXPECT_EQ(plain->speed(), 2.0f);

    EXPECT_EQ(sword->clipOf("Wave")->name(), "SwordWave");
    EXPECT_EQ(sword->clipOf("Walk")->assetPath(), "clips/Base/Walk") << "clips not in the set stay";
    EXPECT_EQ(plain->clipOf("Wave")->assetPath(), "clips/Base/Wave");

    host.runFrames(1);
    EXPECT_EQ(sword->currentStateName(), "Walk") << "a missing behaviour class does not stop the state";
    sword->setBool("Waving", true);
    plain->setBool("Waving", true);
    host.runFrames(5);  // 0.5 s into Wave
    EXPECT_NEAR(zAngle(*rt.find("Figure")->transform().find("Arm")), 90.0f, 0.1f);
    EXPECT_NEAR(zAngle(*rt.find("Plain")->transform().find("Arm")), 30.0f, 0.1f);
}

TEST_F(AnimationContentTest, OverridesAtRunTimeSwapOneClipAndKeepStateAndParameters) {
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow("scenes/Figure", error)) << error;
    auto* a = rt.find("Plain")->getComponent<Animator>();
    a->setBool("Waving", true);
    host.runFrames(3);
    ASSERT_EQ(a->currentStateName(), "Wave");
    // No frame runs between this reading and the one after the swap, so the two are compared
    // without a tolerance.
    const float before = a->currentStateInfo().normalizedTime;

    auto sword = rt.assets().load<AnimationClip>("clips/Sword/Wave");
    // The key is the asset path of the graph's own clip, the value the clip played in its place.
    // Walk has no entry and keeps its clip.
    a->setOverrides({{"clips/Base/Wave", sword}});
    EXPECT_EQ(a->currentStateName(), "Wave");
    EXPECT_TRUE(a->getBool("Waving"));
    EXPECT_EQ(a->currentStateInfo().normalizedTime, before);
    EXPECT_EQ(a->clipOf("Wave"), sword);
    EXPECT_EQ(a->clipOf("Walk")->assetPath(), "clips/Base/Walk");

    a->setOverrides({{"Wave", sword}});  // by clip name
    EXPECT_EQ(a->clipOf("Wave"), sword);
    a->clearOverrides();
    EXPECT_EQ(a->clipOf("Wave")->assetPath(), "clips/Base/Wave");

    // A set is applied on top of its own graph; one without a graph changes nothing.
    auto set = rt.assets().load<AnimationOverride>("animators/SwordOverride");
    ASSERT_TRUE(set);
    a->applyOverride(*set);
    EXPECT_EQ(a->currentStateName(), "Wave") << "same graph: the state is kept";
    EXPECT_EQ(a->clipOf("Wave")->name(), "SwordWave");
    // A default-made set carries no graph, so applying it leaves the earlier overrides in force
    // instead of clearing them.
    AnimationOverride empty;
    a->applyOverride(empty);
    EXPECT_EQ(a->clipOf("Wave")->name(), "SwordWave");
}

TEST_F(AnimationContentTest, BrokenFilesAreClearErrors) {
    std::string error;
    EXPECT_FALSE(rt.assets().load<AnimationClip>("clips/Broken", error));
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    // Otherwise the message left by the broken clip would satisfy the check on the missing graph.
    error.clear();
    EXPECT_FALSE(rt.assets().load<AnimatorGraph>("animators/Missing", error));
    EXPECT_FALSE(error.empty());

    // doc must be well-formed JSON, or parse throws before fromJson is reached. fault is a part of
    // the expected message, so the wording around it may change.
    struct Case {
        const char* doc;
        const char* fault;
    };
    // Each fault opens with the path to the bad value, with list positions counted from 0. In the
    // fourth document the second key, at 0.2 s, follows one at 0.5 s, hence /bones/A/rotation/1.
    const Case clipCases[] = {
        {R"([1, 2])", "/: a clip file holds a JSON object"},
        {R"({"length": 0})", "/length: a clip lasts more than 0 seconds"},
        {R"({"length": 0.5, "bones": {"A": {"rotation": [[1, 0, 0, 0]]}}})", "/length: shorter than its last key"},
        {R"({"bones": {"A": {"rotation": [[0.5, 0, 0, 0], [0.2, 1, 1, 1]]}}})", "/bones/A/rotation/1: key times must ascend"},
        {R"({"bones": {"A": {"rotation": [[0, 1, 2]]}}})", "/bones/A/rotation/0: a rotation key is [t, x, y, z]"},
        {R"({"bones": {"A": {"scale": []}}})", "/bones/A/scale: unknown track"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "/events/0: an event is"},
        {R"({"length": 1, "colour": 3})", "/colour: unknown key"},
    };
    for (const auto& c : clipCases) {
        std::string e;
        EXPECT_FALSE(AnimationClip::fromJson(nlohmann::json::parse(c.doc), "X", e)) << c.doc;
        EXPECT_NE(e.find(c.fault), std::string::npos) << c.doc << " -> " << e;
    }

    const Case graphCases[] = {
        {R"({"states": []})", "/states: a graph needs a list of at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name: repeated state name"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})", "/states/0/transitions/0/to: no state named 'B'"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "needs a condition or an exit time"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["Nope"]}]}]})", "no parameter named 'Nope'"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["N"]}]}]})",
         "'N' needs a comparison for a int"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["F == 1"]}]}]})",
         "a float is compared with > or <"},
        {R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["B > 1"]}]}]})",
         "is tested as"},
        {R"({"parameters": [{"name": "T", "type": "colour"}], "states": [{"name": "A"}]})", "/parameters/0/type: unknown type"},
        {R"({"states": [{"name": "A", "clip": "clips/Nowhere"}]})", "/states/0/clip:"},
        {R"({"states": [{"name": "A"}], "anyState": [{"to": "A", "exitTime": 1}]})", "any-state transitions have no exit time"},
        {R"({"states": [{"name": "A"}], "defaultState": "Z"})", "/defaultState: no such state"},
    };
    // fromJson asks this function for the clip a state names, so clips/Nowhere fails in the
    // runtime's assets and comes back as a fault at /states/0/clip.
    auto resolve = [this](const std::string& p, std::string& e) { return rt.assets().load<AnimationClip>(p, e); };
    for (const auto& c : graphCases) {
        std::string e;
        EXPECT_FALSE(AnimatorGraph::fromJson(nlohmann::json::parse(c.doc), resolve, e)) << c.doc;
        EXPECT_NE(e.find(c.fault), std::string::npos) << c.doc << " -> " << e;
    }
}

// Spellings are matched by position with their expected operator and threshold. A bare bool or
// trigger name reads as If, while !B and B == false both read as IfNot.
TEST_F(AnimationContentTest, ConditionSpellingsTable) {
    auto g = graph(R"({"parameters": [{"name": "B", "type": "bool"}, {"name": "I", "type": "int"},
        {"name": "F", "type": "float"}, {"name": "T", "type": "trigger"}],
        "states": [{"name": "A", "transitions": [{"to": "A", "conditions":
            ["B", "!B", "B == false", "I == -1", "I != 0", "I > 2", "I < 3", "F > 0.5", "F < -1e2", "T"]}]}]})");
    ASSERT_TRUE(g);
    const auto& c = g->states()[0].transitions[0].conditions;
    // The loop below indexes two tables of ten entries up to this size, so another count has to
    // stop the test here.
    ASSERT_EQ(c.size(), 10u);
    const ConditionOp ops[] = {ConditionOp::If, ConditionOp::IfNot, ConditionOp::IfNot, ConditionOp::Equals,
                               ConditionOp::NotEquals, ConditionOp::Greater, ConditionOp::Less, ConditionOp::Greater,
                               ConditionOp::Less, ConditionOp::If};
    // Conditions without a number have threshold 0. The numbers used, with -1e2 read as -100, are
    // exact in a float, so plain equality works.
    const float thresholds[] = {0, 0, 0, -1, 0, 2, 3, 0.5f, -100, 0};
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].op, ops[i]) << i;
        EXPECT_EQ(c[i].threshold, thresholds[i]) << i;
    }
}
