// Timeline steps: what each kind does and in which frame it is seen, and the malformed timelines.
#include <gtest/gtest.h>

#include "engine/platform/Gamepads.h"
#include "engine/platform/ScenarioTimeline.h"
#include "support/Scenario.h"

using nlohmann::json;

namespace {

// Every test here that runs a scenario starts from this scene, so its state, such as count 0 and
// speed 2.5, is the starting point of the expected values.
std::string startScene() {
    return testsupport::scenarioContentDir() + "/scenes/Start.json";
}

// One row is one separate run: the timeline is played for the given number of frames, then the
// values and the trace are compared.
struct StepCase {
    const char* name;
    const char* timeline;
    long long frames;
    std::vector<std::pair<std::string, json>> values;  // after the last frame
    std::pair<std::string, json> trace;                // one value per frame
};

// Frames count from 1, so entry i of a trace belongs to frame i + 1. With a pointer down at frame
// 2 and an up at frame 5, held reads false, true, true, true, false, false: a step already shows
// in the trace of its own frame, not one frame later.
TEST(ScenarioTimeline, EachStepKindIsSeenInItsOwnFrame) {
    // In the file order row, count goes to 5, is set to 1 and is then bumped to 2; with the set in
    // another place it would end on 1 or 7. In the key row only K is counted, though Space goes
    // down too. In the load by name row the traced object does not exist in frame 1, and the trace
    // holds an error object there while the run goes on.
    const StepCase cases[] = {
        {"pointer down, move, up",
         R"([{"frame": 2, "pointer": "down", "x": 270, "y": 480}, {"frame": 3, "pointer": "move", "x": 300, "y": 100},
             {"frame": 5, "pointer": "up"}])",
         6,
         {{"Player/ScenarioProbe.presses", 1},
          {"Player/ScenarioProbe.releases", 1},
          {"Player/ScenarioProbe.pointerAt", {300, 100}}},
         {"Player/ScenarioProbe.held", {false, true, true, true, false, false}}},
        {"a tap inside one frame is a press, then a release",
         R"([{"frame": 2, "pointer": "down", "x": 1, "y": 2}, {"frame": 2, "pointer": "up"}])",
         3,
         {{"Player/ScenarioProbe.presses", 1}, {"Player/ScenarioProbe.releases", 1}},
         {"Player/ScenarioProbe.held", {false, true, false}}},
        {"key down and up",
         R"([{"frame": 2, "key": "K", "state": "down"}, {"frame": 4, "key": "K", "state": "up"},
             {"frame": 3, "key": "Space", "state": "down"}])",
         5,
         {{"Player/ScenarioProbe.keyDowns", 1}, {"Player/ScenarioProbe.keyUps", 1}},
         {"Player/ScenarioProbe.keyHeld", {false, true, true, false, false}}},
        {"set a field",
         R"([{"frame": 3, "set": "Player/ScenarioProbe.speed", "value": 4}])",
         3,
         {{"Player/ScenarioProbe.doubled", 8}},
         {"Player/ScenarioProbe.speed", {2.5, 2.5, 4}}},
        {"set an object value",
         R"([{"frame": 2, "set": "Twin.active", "value": true}])",
         2,
         {{"Twin.activeInHierarchy", true}},
         {"Twin.active", {false, true}}},
        {"steps of one frame run in file order",
         R"([{"frame": 2, "call": "Player/ScenarioProbe.Add", "args": [5]},
             {"frame": 2, "set": "Player/ScenarioProbe.count", "value": 1}, {"frame": 2, "call": "Player/ScenarioProbe.Bump"}])",
         2,
         {},
         {"Player/ScenarioProbe.count", {0, 2}}},
        {"call with a reference argument",
         R"([{"frame": 1, "call": "Player/ScenarioProbe.Aim", "args": ["Rig/Hand"]}])",
         1,
         {{"Player/ScenarioProbe.target", "Hand"}},
         {"Player/ScenarioProbe.count", {0}}},
        {"load by name",
         R"([{"frame": 2, "load": "Second"}])",
         2,
         {{"Arrival.tag", "Arrived"}, {"Keeper.active", true}},
         {"Arrival.position", {{{"error", "no object 'Arrival'"}}, {1, 2, 3}}}},
        {"load by build index",
         R"([{"frame": 1, "load": 3}])",
         1,
         {{"Track.localScale", {2, 1, 40}}},
         {"Keeper.active", {true}}},
        {"load by content path",
         R"([{"frame": 1, "load": "scenes/Second"}])",
         1,
         {{"Arrival.tag", "Arrived"}},
         {"Keeper.active", {true}}},
    };
    for (const auto& c : cases) {
        testsupport::ScenarioCase scenario;
        scenario.sceneFile = startScene();
        scenario.timeline = c.timeline;
        scenario.frames = c.frames;
        // The specs to dump come from the expected values, so a row with no values checks only its
        // trace and the log.
        for (auto& [spec, _] : c.values) scenario.dumps.push_back(spec);
        scenario.traces.push_back(c.trace.first);
        json out = testsupport::runScenario(scenario);
        ASSERT_FALSE(out.contains("error")) << c.name << ": " << out.dump();
        for (auto& [spec, expected] : c.values)
            EXPECT_EQ(out["values"][spec], expected) << c.name << ": " << spec;
        // Whole arrays are compared, so a missing or an extra frame fails as well as a wrong
        // value.
        EXPECT_EQ(out["trace"][c.trace.first], c.trace.second) << c.name;
        // A step that fails is logged and the run carries on, so the empty log is what shows that
        // each step worked.
        EXPECT_EQ(out["log"], json::array()) << c.name;
    }
}

// Five steps in a run of 4 frames: three fail, one works and one lies beyond the end. None of them
// may stop the run or hide the others.
TEST(ScenarioTimeline, FailingStepsAreLoggedAndTheRunGoesOn) {
    json out = testsupport::runScenario(startScene(), R"([
        {"frame": 2, "set": "Ghost.active", "value": true},
        {"frame": 2, "call": "Player/ScenarioProbe.Explode"},
        {"frame": 3, "load": "Nowhere"},
        {"frame": 3, "call": "Player/ScenarioProbe.Bump"},
        {"frame": 9, "set": "Player/ScenarioProbe.count", "value": 9}
    ])",
                                        4, {"Player/ScenarioProbe.count"});
    EXPECT_EQ(out["frames"], 4);
    // Bump in frame 3 still runs after the failed load of the same frame and takes count from 0 to
    // 1. The set to 9 is never reached.
    EXPECT_EQ(out["values"]["Player/ScenarioProbe.count"], 1);
    // The order matters too: errors come in the order the steps ran, and the warning about the
    // step that was never reached comes last, as it is known only when the run ends.
    json expected = json::array({
        {{"level", "error"}, {"text", "timeline frame 2: set 'Ghost.active': no object 'Ghost'"}},
        {{"level", "error"},
         {"text", "timeline frame 2: call 'Player/ScenarioProbe.Explode': failed: probe exploded"}},
        {{"level", "error"},
         {"text",
          "timeline frame 3: load \"Nowhere\": no scene 'Nowhere' in the build list and no such scene file"}},
        {{"level", "warning"},
         {"text",
          "timeline: set 'Player/ScenarioProbe.count' at frame 9 did not run: the run ended at frame 4"}},
    });
    EXPECT_EQ(out["log"], expected) << out["log"].dump(2);
}

TEST(ScenarioTimeline, MalformedTimelinesAreOneClearError) {
    // In the row that expects /1 the faulty step has the earlier frame but stands second in the
    // text, so the message must give its place in the text and not its place after sorting by
    // frame.
    const struct {
        const char* text;
        // A part of the message, not all of it. The number after the slash is the step's place in
        // the array, counted from 0.
        const char* error;
    } cases[] = {
        {"[{", "not valid JSON"},
        {R"({"frame": 1})", "a timeline is a JSON array of steps"},
        {"[1]", "/0: a step is an object"},
        {R"([{"pointer": "down", "x": 1, "y": 1}])", "/0: \"frame\" must be a whole number of 1 or more"},
        {R"([{"frame": 0, "load": "A"}])", "/0: \"frame\" must be"},
        {R"([{"frame": 1.5, "load": "A"}])", "/0: \"frame\" must be"},
        {R"([{"frame": "3", "load": "A"}])", "/0: \"frame\" must be"},
        {R"([{"frame": 1}])", "/0: a step needs one of"},
        {R"([{"frame": 1, "load": "A", "call": "A/B.c"}])", "a step has one kind"},
        {R"([{"frame": 1, "load": "A", "when": 2}])", "unknown key \"when\" in a load step"},
        {R"([{"frame": 1, "load": "A", "value": 2}])", "unknown key \"value\" in a load step"},
        {R"([{"frame": 1, "pointer": "down"}])", "needs numbers \"x\" and \"y\""},
        {R"([{"frame": 1, "pointer": "up", "x": 3}])", "needs numbers \"x\" and \"y\""},
        {R"([{"frame": 1, "pointer": "press", "x": 1, "y": 1}])",
         "\"pointer\" is \"down\", \"move\" or \"up\""},
        {R"([{"frame": 1, "key": "Kay", "state": "down"}])", "unknown key name \"Kay\""},
        {R"([{"frame": 1, "key": "K"}])", "needs \"state\""},
        {R"([{"frame": 1, "set": "Player", "value": 1}])", "is not OBJECT.member"},
        {R"([{"frame": 1, "set": "A.b"}])", "a set step needs \"value\""},
        {R"([{"frame": 1, "call": 3}])", "names a value as a string"},
        {R"([{"frame": 1, "call": "A/B.c", "args": 5}])", "\"args\" must be an array"},
        {R"([{"frame": 1, "load": ""}])", "names a scene or gives a build index"},
        {R"([{"frame": 1, "load": -1}])", "names a scene or gives a build index"},
        {R"([{"frame": 2, "load": "A"}, {"frame": 1, "pointer": "up", "y": 3}])", "/1: "},
        {R"([{"frame": 1, "pad": "plug"}])",
         "\"pad\" is \"attach\", \"detach\", a button name or an axis name"},
        {R"([{"frame": 1, "pad": "attach", "state": "down"}])", "takes no \"state\" or \"value\""},
        {R"([{"frame": 1, "pad": "Start"}])", "a pad button step needs \"state\""},
        {R"([{"frame": 1, "pad": "LeftX"}])", "a pad axis step needs a \"value\" from -1 to 1"},
        {R"([{"frame": 1, "pad": "LeftX", "value": 1.5}])", "from -1 to 1"},
        {R"([{"frame": 1, "pad": "LeftX", "value": 1, "x": 2}])", "unknown key \"x\" in a pad step"},
    };
    for (const auto& c : cases) {
        engine::ScenarioTimeline timeline;
        std::string error;
        EXPECT_FALSE(engine::ScenarioTimeline::parseText(c.text, timeline, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " said: " << error;
    }
}

// The pad steps go through SDL's virtual game controller, as a real pad would.
TEST(ScenarioTimeline, PadStepsPlugInAndDriveTheVirtualPad) {
    testsupport::ScenarioCase c;
    c.sceneFile = startScene();
    c.timeline = R"([{"frame": 1, "pad": "attach"}, {"frame": 3, "pad": "A", "state": "down"},
                     {"frame": 3, "pad": "LeftX", "value": -1}, {"frame": 5, "pad": "A", "state": "up"},
                     {"frame": 6, "pad": "detach"}])";
    c.frames = 7;
    c.traces = {"Player/ScenarioProbe.padAHeld", "Player/ScenarioProbe.padLeftX",
                "Player/ScenarioProbe.padConnected"};
    const json out = testsupport::runScenario(c);
    // Where the virtual pad cannot be attached, the log says so and the test is skipped.
    // GTEST_SKIP returns from the test body, so the unplugging check further down is skipped with
    // it.
    for (const auto& line : out["log"])
        if (line["text"].get<std::string>().find("cannot attach the virtual pad") != std::string::npos)
            GTEST_SKIP() << line["text"];
    const json& trace = out["trace"];
    // Attached in frame 1, the pad is connected from the first entry; detached in frame 6, it is
    // gone from the sixth.
    EXPECT_EQ(trace["Player/ScenarioProbe.padConnected"], json({true, true, true, true, true, false, false}));
    EXPECT_EQ(trace["Player/ScenarioProbe.padAHeld"], json({false, false, true, true, false, false, false}));
    // No step moves the stick back: the axis keeps -1 from frame 3 on and returns to 0 only
    // because the pad is detached in frame 6.
    EXPECT_EQ(trace["Player/ScenarioProbe.padLeftX"], json({0, 0, -1, -1, -1, 0, 0}));

    // A pad left plugged in at the end of a run is pulled out with it.
    c.timeline = R"([{"frame": 1, "pad": "attach"}])";
    c.frames = 2;
    c.traces = {};
    testsupport::runScenario(c);
    // The pads are reached through one shared instance and not through the run, so a pad left
    // attached would still be there for a later test in this process.
    EXPECT_FALSE(engine::Gamepads::instance().virtualAttached());
}

TEST(ScenarioTimeline, StepsAreOrderedByFrameThenFileOrder) {
    engine::ScenarioTimeline timeline;
    std::string error;
    // The first load step also carries a "comment" key, which the parser accepts where other
    // unknown keys are errors.
    ASSERT_TRUE(engine::ScenarioTimeline::parseText(R"([
        {"frame": 5, "load": "A", "comment": "late"}, {"frame": 2, "key": "K", "state": "down"},
        {"frame": 5, "load": "B"}, {"frame": 2, "pointer": "up"}])",
                                                    timeline, error))
        << error;
    std::vector<std::pair<long long, size_t>> order;
    for (auto& s : timeline.steps()) order.push_back({s.frame, s.index});
    // The text lists frames 5, 2, 5, 2 at places 0 to 3. Sorted by frame they become places 1, 3,
    // 0, 2: steps of equal frame keep the order of the text, which steps that build on each other
    // need.
    EXPECT_EQ(order, (std::vector<std::pair<long long, size_t>>{{2, 1}, {2, 3}, {5, 0}, {5, 2}}));
}

}  // namespace
