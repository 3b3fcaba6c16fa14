// State machine evaluation: transition order, behaviour calls within one frame, triggers, exit time,
// parameters that the graph lacks.
#include "AnimationTestSupport.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

using namespace engine;
using animtest::journal;

namespace {

// Tests the order in which an Animator evaluates its graph. The state() helper writes JSON states
// that carry this behaviour, each labelled with its state's name, and the enter, update and exit
// calls go into the shared journal, which the tests compare with an expected sequence. TickNotes
// adds the component ticks to the same journal, so their order against the animator step can be
// seen. Tests usually run a frame to enter the first state and clear the journal before the step
// they check.
class JournalBehaviour : public StateBehaviour {
public:
    std::string label = "?";
    void describe(Fields& f) override { f.field("label", label); }
    void onStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
        journal().push_back(label + ".enter");
        EXPECT_EQ(layer, 0);
        EXPECT_TRUE(s.isName(label));
    }
    void onStateUpdate(Animator&, const AnimatorStateInfo&, int) override { journal().push_back(label + ".update"); }
    void onStateExit(Animator&, const AnimatorStateInfo&, int) override { journal().push_back(label + ".exit"); }
};
// state() writes this name as the behaviour's type, so the two strings have to stay the same.
VAULTRUN_STATE_BEHAVIOUR_NAMED(JournalBehaviour, "JournalBehaviour");

// Sets a parameter in its tick and notes the ticks around the animator step.
class TickNotes : public Component {
public:
    // Must be set before setBoolName gets a value, since onUpdate then uses it without a null
    // check.
    Animator* animator = nullptr;
    std::string setBoolName;
    void onUpdate() override {
        journal().push_back("tick");
        if (!setBoolName.empty()) animator->setBool(setBoolName, true);
        // Makes the request last for one tick; later ticks leave the parameter alone.
        setBoolName.clear();
    }
    void onLateUpdate() override { journal().push_back("late"); }
};

// Puts name in both the state and the label field, which the isName check in onStateEnter relies
// on. transitions is pasted in as it is, so it has to be the text of a JSON list; state("A") gives
// a state with an empty one.
std::string state(const char* name, const char* transitions = "[]") {
    return std::string(R"({"name": ")") + name + R"(", "behaviours": [{"type": "JournalBehaviour", "fields": {"label": ")" +
           name + R"("}}], "transitions": )" + transitions + "}";
}

class AnimatorTest : public animtest::AnimatorTestBase {};

}  // namespace

// B is listed second, so entering it shows that defaultState decides. Enter and the first update
// share a frame, and the second frame adds just an update.
TEST_F(AnimatorTest, FirstEvaluationEntersTheDefaultStateAndUpdatesIt) {
    Animator* a = spawn(graph(R"({"defaultState": "B", "states": [)" + state("A") + "," + state("B") + "]}"));
    EXPECT_EQ(a->currentStateName(), "");
    host.runFrames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"B.enter", "B.update", "B.update"}));
    EXPECT_EQ(a->currentStateName(), "B");
}

// The parameter is set during onUpdate and the switch is complete before onLateUpdate of the same
// frame, so late ticks already see the new state.
TEST_F(AnimatorTest, ParameterSetInATickSwitchesStatesBetweenTicksAndLateTicks) {
    Animator* a = spawn(graph(R"({"parameters": [{"name": "Go", "type": "bool"}], "states": [)" +
                              state("A", R"([{"to": "B", "conditions": ["Go"]}])") + "," + state("B") + "]}"));
    auto* notes = a->sceneObject().addComponent<TickNotes>();
    notes->animator = a;
    host.runFrames(2);
    journal().clear();
    notes->setBoolName = "Go";
    host.runFrames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"tick", "A.exit", "B.enter", "B.update", "late"}));
}

// D is reached only through the any-state list and C from either A or B, so the journal tells
// which transition was taken. With P set, B could move on to C at once, but that would be a second
// transition in the frame.
TEST_F(AnimatorTest, AnyStateComesFirstThenTheStatesOwnInFileOrderOneTransitionPerFrame) {
    const std::string doc = R"({"parameters": [{"name": "P", "type": "bool"}, {"name": "Q", "type": "bool"},
                                               {"name": "Any", "type": "bool"}],
      "states": [)" + state("A", R"([{"to": "B", "conditions": ["P"]}, {"to": "C", "conditions": ["Q"]}])") + "," +
                            state("B", R"([{"to": "C", "conditions": ["P"]}])") + "," + state("C") + "," + state("D") +
                            R"(], "anyState": [{"to": "D", "conditions": ["Any"]}]})";
    struct Case {
        std::vector<std::string> bools;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"P", "Q"}, {"A.exit", "B.enter", "B.update"}},  // the first listed wins; B -> C waits a frame
        {{"Q"}, {"A.exit", "C.enter", "C.update"}},
        {{"P", "Any"}, {"A.exit", "D.enter", "D.update"}},
        {{}, {"A.update"}},
    };
    for (const auto& c : cases) {
        Animator* a = spawn(graph(doc));
        // Enters A with no parameter set, so that the next frame shows the one transition under
        // test.
        host.runFrames(1);
        journal().clear();
        for (auto& b : c.bools) a->setBool(b, true);
        host.runFrames(1);
        EXPECT_EQ(journal(), c.expected) << testing::PrintToString(c.bools);
        // An animator left alive would go on writing its updates into the journal of the next
        // case.
        rt.destroy(&a->sceneObject());
        host.runFrames(1);
    }
}

// Both any-state transitions lead to B and differ in toSelf. While B is current, Hit is passed
// over and its trigger is left set, whereas Again leaves B and enters it anew.
TEST_F(AnimatorTest, AnyStateDoesNotReenterTheCurrentStateUnlessAllowed) {
    auto g = graph(R"({"parameters": [{"name": "Hit", "type": "trigger"}, {"name": "Again", "type": "trigger"}],
        "states": [)" + state("A") + "," + state("B") + R"(],
        "anyState": [{"to": "B", "conditions": ["Hit"]}, {"to": "B", "conditions": ["Again"], "toSelf": true}]})");
    Animator* a = spawn(g);
    a->setTrigger("Hit");
    host.runFrames(1);  // enter A, then A -> B
    journal().clear();
    a->setTrigger("Hit");
    host.runFrames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"B.update"}));
    EXPECT_TRUE(a->isTriggerSet("Hit")) << "a trigger no transition used stays set";
    a->resetTrigger("Hit");
    journal().clear();
    a->setTrigger("Again");
    host.runFrames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"B.exit", "B.enter", "B.update"}));
}

TEST_F(AnimatorTest, TriggerIsConsumedOnlyByTheTransitionThatFires) {
    auto g = graph(R"({"parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Armed", "type": "bool"}],
        "states": [)" + state("Idle", R"([{"to": "Air", "conditions": ["Jump", "Armed"]}])") + "," +
                   state("Air", R"([{"to": "Idle", "exitTime": 0.2}])") + "]}");
    Animator* a = spawn(g);
    a->setTrigger("Jump");
    host.runFrames(3);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(a->isTriggerSet("Jump")) << "the transition needing it did not fire";
    // Armed stays true from here on. After Air returns to Idle, the used-up Jump trigger is thus
    // the one thing that keeps the transition from firing again.
    a->setBool("Armed", true);
    host.runFrames(1);
    EXPECT_EQ(a->currentStateName(), "Air");
    EXPECT_FALSE(a->isTriggerSet("Jump"));
    host.runFrames(4);  // back to Idle by exit time; the trigger is gone, so it stays there
    EXPECT_EQ(a->currentStateName(), "Idle");
    host.runFrames(3);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeCountsClipPassesAndConditionsMustHoldToo) {
    // The clip has to be known to the assets before graph() is called, which resolves clip paths
    // as it parses.
    makeClip("clips/OneSecond", 1.0f, true);
    auto g = graph(R"({"parameters": [{"name": "Ok", "type": "bool", "default": true}], "states": [
        {"name": "A", "clip": "clips/OneSecond", "transitions": [{"to": "B", "exitTime": 1.5, "conditions": ["Ok"]}]},
        {"name": "B"}]})");
    Animator* a = spawn(g);
    // Transitions are tested before time advances: frame 15 begins at 1.4 and ends at 1.5, so the
    // exit time is first met in frame 16. Ok is true by default, which leaves time as the only
    // thing to wait for.
    host.runFrames(15);  // 1.5 s of clip time at the end of frame 15
    EXPECT_EQ(a->currentStateName(), "A");
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 1.5f, 1e-4f);
    host.runFrames(1);
    EXPECT_EQ(a->currentStateName(), "B");
}

// Three factors multiply the frame time: the animator's speed, the state's speed and the value of
// its speed parameter. Normalized time is the result divided by the clip's 2 s.
TEST_F(AnimatorTest, StateSpeedAndSpeedParameterScaleTime) {
    makeClip("clips/Two", 2.0f, true);
    auto g = graph(R"({"parameters": [{"name": "Pace", "type": "float", "default": 0.5}],
        "states": [{"name": "A", "clip": "clips/Two", "speed": 2, "speedParameter": "Pace"}]})");
    Animator* a = spawn(g);
    host.runFrames(10);  // 1 s x 2 x 0.5 = 1 s of a 2 s clip
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 0.5f, 1e-4f);
    a->setFloat("Pace", 2);
    a->setSpeed(0.5f);
    host.runFrames(5);  // 0.5 s x 0.5 x 2 x 2 = 1 s more
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, PlaySwitchesAtTheNextEvaluationWithExitAndEnter) {
    Animator* a = spawn(graph(R"({"states": [)" + state("A") + "," + state("B") + "]}"));
    host.runFrames(1);
    journal().clear();
    // play only records the request. The current state changes in the next evaluation, with the
    // usual exit and enter calls.
    a->play("B");
    EXPECT_EQ(a->currentStateName(), "A");
    host.runFrames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.exit", "B.enter", "B.update"}));
    a->play("Nowhere");
    EXPECT_TRUE(animtest::logged("no state \"Nowhere\""));
}

// Two sets and a get on the missing name leave one warning between them. A float written to an int
// parameter is refused and not converted, so Count keeps its default of 3.
TEST_F(AnimatorTest, ParametersTheGraphLacksWarnOnceAndChangeNothing) {
    Animator* a = spawn(graph(R"({"parameters": [{"name": "Count", "type": "int", "default": 3}],
                                  "states": [{"name": "A"}]})"));
    a->setBool("Missing", true);
    a->setBool("Missing", true);
    EXPECT_FALSE(a->getBool("Missing"));
    a->setFloat("Count", 9.5f);  // wrong type
    EXPECT_EQ(a->getInteger("Count"), 3);
    a->setInteger("Count", 4);
    EXPECT_EQ(a->getInteger("Count"), 4);
    int missing = 0, wrongType = 0;
    for (auto& e : Log::entries()) {
        if (e.level != LogLevel::Warning) continue;
        missing += e.text.find("\"Missing\" does not exist") != std::string::npos;
        wrongType += e.text.find("\"Count\" is a int, not a float") != std::string::npos;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(wrongType, 1);
    EXPECT_FALSE(a->hasParameter("Missing"));
    EXPECT_TRUE(a->hasParameter("Count"));
}

// The five disabled frames add no time: 0.3 before them becomes 0.4 after one more enabled frame,
// not 0.9.
TEST_F(AnimatorTest, DisabledAnimatorPausesAndKeepsItsState) {
    makeClip("clips/One", 1.0f, true);
    Animator* a = spawn(graph(R"({"states": [{"name": "A", "clip": "clips/One"}]})"));
    host.runFrames(3);
    a->setEnabled(false);
    host.runFrames(5);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 0.3f, 1e-4f);
    a->setEnabled(true);
    host.runFrames(1);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, SettingAnotherGraphInsideABehaviourStopsThatEvaluation) {
    // A behaviour that swaps the graph on enter: the old graph's evaluation must end quietly.
    static std::shared_ptr<AnimatorGraph> next;
    // A local class cannot capture variables of the function, but it can use its statics, which is
    // why next is static. It is read on entering the state, so it must be filled before the first
    // frame.
    class Swapper : public StateBehaviour {
    public:
        void onStateEnter(Animator& a, const AnimatorStateInfo&, int) override { a.setGraph(next); }
    };
    // Being static, the registration runs once per process, even when the test is repeated.
    static const bool registered = StateBehaviourRegistry::global().add<Swapper>("TestSwapper");
    ASSERT_TRUE(registered);
    next = graph(R"({"states": [)" + state("Other") + "]}");
    Animator* a = spawn(graph(R"({"states": [{"name": "A", "behaviours": ["TestSwapper"]}]})"));
    host.runFrames(1);
    // Neither graph reaches the journal in the frame of the swap; Other is entered by the next
    // evaluation.
    EXPECT_TRUE(journal().empty());
    host.runFrames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Other.enter", "Other.update"}));
    EXPECT_EQ(a->currentStateName(), "Other");
    // The static pointer would otherwise keep the graph alive after the fixture and its runtime
    // are gone.
    next.reset();
}
