// Naming values of a running scene: names, paths, first matches, components, and the failures.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ScenarioValue.h"
#include "support/Scenario.h"
#include "support/ScenarioProbe.h"

using namespace engine;
using nlohmann::json;

namespace {

// googletest builds a new fixture for each test, so each one gets its own runtime with a freshly
// loaded Start scene, and scene changes made in one test do not reach the next. Rows within one
// test do share the scene.
class ScenarioValueTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so tests may rely on the scene's
    // objects being there.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(rt.loadSceneNow("scenes/Start", error)) << error;
    }
    // The error is cleared first, so one string can serve many calls. A null result is ambiguous:
    // it is returned when the spec does not parse, but is also what an empty reference reads as,
    // so callers look at the error too.
    json read(const std::string& spec, std::string& error) {
        error.clear();
        auto v = ScenarioValue::parse(spec, error);
        return v ? v->read(rt, error) : json(nullptr);
    }
    // Parsing comes first and && stops at a failure, so a bad spec is reported through the same
    // error string as a refused write.
    bool write(const std::string& spec, const json& value, std::string& error) {
        error.clear();
        auto v = ScenarioValue::parse(spec, error);
        return v && v->write(rt, value, error);
    }
    bool call(const std::string& spec, const json& args, std::string& error) {
        error.clear();
        auto v = ScenarioValue::parse(spec, error);
        return v && v->call(rt, args, error);
    }
    // Dereferences both lookups without a check, so it may be called only while the scene has a
    // Player object with a ScenarioProbe.
    ScenarioProbe& player() { return *ScenarioValue::findObject(rt, "Player")->getComponent<ScenarioProbe>(); }

    Runtime rt{RuntimeOptions{testsupport::scenarioContentDir(), 1}};
};

struct ReadCase {
    const char* spec;
    json expected;
};

TEST_F(ScenarioValueTest, ReadsByNamePathAndComponent) {
    const ReadCase cases[] = {
        {"Player.position", {1, 0, 0}},
        {"Player.tag", "Player"},
        {"Player.localScale", {1, 1, 1}},
        {"Player/Body/Head.position", {1, 1.5, 0}},             // world position
        {"Head.localPosition", {0, 0.5, 0}},                     // a lone name finds a child too
        {"Twin.tag", "Asleep"},                                  // first match counts inactive objects
        {"Twin.active", false},
        {"/Twin.tag", "Asleep"},
        {"Rig/Twin.tag", "Deep"},                                // a path is tried below every root of that name
        {"Rig/Hand.tag", "Second rig"},
        {"Player/Body.active", true},                            // Body is no component: the object path
        {"v1.2.tag", "Dotted"},                                  // the member follows the last '.'
        {"Game Manager/ScenarioProbe.label", "manager"},
        {"Player/ScenarioProbe.speed", 2.5},
        {"Player/ScenarioProbe.offset", {0, 1, 0}},
        {"Player/ScenarioProbe.target", "Game Manager"},         // a reference reads as the object's name
        {"Game Manager/ScenarioProbe.target", nullptr},
        {"Player/ScenarioProbe.marks", json::array()},
        {"Player/ScenarioProbe.doubled", 5},                     // a property
        {"Player/ScenarioProbe.enabled", true},
        {"/Player/ScenarioProbe.flag", false},
    };
    for (const auto& c : cases) {
        std::string error;
        json v = read(c.spec, error);
        EXPECT_EQ(error, "") << c.spec;
        EXPECT_EQ(v, c.expected) << c.spec << " read " << v.dump();
    }
}

struct FailCase {
    const char* spec;
    // A part of the message that must be found in it, so rows can leave out the end, such as the
    // rest of the field list.
    const char* error;
};

TEST_F(ScenarioValueTest, UnknownNamesSayWhatIsMissing) {
    const FailCase cases[] = {
        {"Ghost.active", "no object 'Ghost'"},
        {"Body/Head.active", "no object 'Body/Head'"},  // paths start at a root
        {"Rig//Twin.tag", "no object 'Rig//Twin'"},
        {"Ghost/ScenarioProbe.speed", "no object 'Ghost'"},
        {"Player/DontDestroy.enabled", "no component DontDestroy on 'Player'"},
        {"Player.speed", "no value 'speed' on an object"},
        {"Player/ScenarioProbe.nope", "no field 'nope' on ScenarioProbe (fields: count, speed"},
        {"Player/ScenarioProbe.Bump", "Bump is a method of ScenarioProbe"},
        {"Player", "is not OBJECT.member"},
        {"Player.", "is not OBJECT.member"},
        {".active", "is not OBJECT.member"},
        {"Player/.active", "no object name"},
    };
    for (const auto& c : cases) {
        std::string error;
        json v = read(c.spec, error);
        EXPECT_TRUE(v.is_null()) << c.spec;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.spec << " said: " << error;
    }
}

struct WriteCase {
    const char* spec;
    json value;
    // Differs from the value where a write covers only a part: after {1, 2, 3}, writing {"y": 5}
    // to offset reads back as {1, 5, 3}.
    json readBack;
};

TEST_F(ScenarioValueTest, WritesFieldsAndObjectValues) {
    // The rows run in order on one scene and some build on earlier ones: the partial write of
    // offset needs the full write before it, and the null target clears the one just set to Twin.
    const WriteCase cases[] = {
        {"Player/ScenarioProbe.speed", 0.3, 0.3},  // float precision, not 0.30000001192092896
        {"Player/ScenarioProbe.label", "x y", "x y"},
        {"Player/ScenarioProbe.target", "Twin", "Twin"},
        {"Player/ScenarioProbe.target", nullptr, nullptr},
        {"Player/ScenarioProbe.offset", {1, 2, 3}, {1, 2, 3}},
        {"Player/ScenarioProbe.offset", {{"y", 5}}, {1, 5, 3}},
        {"Player/ScenarioProbe.marks", {4, 5}, {4, 5}},
        {"Player/ScenarioProbe.enabled", false, false},
        {"Twin.active", true, true},
        {"Player.position", {0, 0, 9}, {0, 0, 9}},
        {"Player/Body/Head.position", {0, 0, 0}, {0, 0, 0}},
        {"Player.localScale", {2, 2, 2}, {2, 2, 2}},
        {"Player.tag", "Hero", "Hero"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(write(c.spec, c.value, error)) << c.spec << ": " << error;
        EXPECT_EQ(read(c.spec, error), c.readBack) << c.spec;
    }
    // Checked on the objects themselves, since reading back through ScenarioValue alone would not
    // show that the component and the object really changed.
    EXPECT_FALSE(player().enabled());
    EXPECT_TRUE(ScenarioValue::findObject(rt, "Twin")->activeSelf());
}

TEST_F(ScenarioValueTest, BadWritesChangeNothing) {
    const struct {
        const char* spec;
        json value;
        const char* error;
    } cases[] = {
        {"Player/ScenarioProbe.speed", "fast", "expected a number"},
        {"Player/ScenarioProbe.updates", 3, "updates of ScenarioProbe is read only"},
        {"Player.activeInHierarchy", true, "read only"},
        {"Player/ScenarioProbe.target", "Ghost", "no object 'Ghost'"},
        {"Player/ScenarioProbe.target", {{"ref", 99}}, "dangling reference"},
        {"Player.position", {1, 2}, "expected 3 numbers"},
        {"Player/ScenarioProbe.nope", 1, "no field 'nope'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(write(c.spec, c.value, error)) << c.spec;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.spec << " said: " << error;
    }
    // The values the scene started with are still there after the rows that tried to change them:
    // speed was given a string, and target an unknown name and a dangling reference.
    EXPECT_EQ(player().speed, 2.5f);
    ASSERT_TRUE(player().target);
    EXPECT_EQ(player().target->name(), "Game Manager");
}

TEST_F(ScenarioValueTest, CallsListedMethodsWithArguments) {
    std::string error;
    // A method without parameters accepts null in place of an argument array.
    EXPECT_TRUE(call("Player/ScenarioProbe.Bump", nullptr, error)) << error;
    EXPECT_TRUE(call("Player/ScenarioProbe.Add", {4}, error)) << error;
    EXPECT_TRUE(call("Player/ScenarioProbe.Aim", {"Rig/Hand"}, error)) << error;
    // Count starts at 0; Bump adds 1 and Add adds 4, which makes 5.
    EXPECT_EQ(player().count, 5);
    EXPECT_EQ(player().target->name(), "Hand");

    const FailCase failures[] = {
        {"Player/ScenarioProbe.Add", "Add takes 1 argument(s), got 0"},
        {"Player/ScenarioProbe.Nope", "no method 'Nope' on ScenarioProbe (methods: Bump, Add"},
        {"Player/ScenarioProbe.speed", "no method 'speed'"},
        {"Player.active", "a call names OBJECT/Component.Method"},
        {"Player/ScenarioProbe.Explode", "probe exploded"},  // a throwing method ends only the call
    };
    for (const auto& c : failures) {
        EXPECT_FALSE(call(c.spec, json::array(), error)) << c.spec;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.spec << " said: " << error;
    }
    // The number of arguments is right here and the type is wrong, so the conversion is what must
    // fail.
    EXPECT_FALSE(call("Player/ScenarioProbe.Add", {"four"}, error));
    EXPECT_NE(error.find("expected a number"), std::string::npos) << error;
    EXPECT_EQ(player().count, 5);
}

TEST_F(ScenarioValueTest, ComponentNameWinsOverAChildOfTheSameName) {
    // An object named like a component type is still reachable when the parent lacks that component.
    SceneObject* child = rt.createObject("ScenarioProbe", &ScenarioValue::findObject(rt, "Rig/Arm")->transform());
    child->setTag("Child");
    std::string error;
    EXPECT_EQ(read("Rig/Arm/ScenarioProbe.tag", error), "Child") << error;
    // Now the parent has a real ScenarioProbe component and a child object of that name as well.
    SceneObject* under = rt.createObject("ScenarioProbe", &ScenarioValue::findObject(rt, "Player")->transform());
    under->setTag("Shadowed");
    EXPECT_EQ(read("Player/ScenarioProbe.label", error), "runner") << error;
    // Once the name is taken as the component there is no second try with the child: tag is not a
    // member of the component, so the read fails instead of giving "Shadowed".
    EXPECT_TRUE(read("Player/ScenarioProbe.tag", error).is_null());
}

TEST(ScenarioValueFloats, TidyKeepsFloatValuesAndLeavesDoubles) {
    // 0.1f widened to double is about 0.10000000149. The shorter 0.1 gives the same float back, so
    // it can stand for it in the output.
    EXPECT_EQ(tidyFloats(json(static_cast<double>(0.1f))), json(0.1));
    // 0.1 as a double is not a value a float can hold exactly, so it is left as it is.
    EXPECT_EQ(tidyFloats(json(0.1)), json(0.1));
    EXPECT_EQ(tidyFloats(json{{"a", {static_cast<double>(2.2f), 3}}}), (json{{"a", {2.2, 3}}}));
    EXPECT_EQ(tidyFloats(json(7)), json(7));
}

}  // namespace
