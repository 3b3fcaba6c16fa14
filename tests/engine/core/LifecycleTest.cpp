// Frame order and lifecycle of components, recorded and compared as whole sequences.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/FixturePath.h"

using namespace engine;

namespace {
// Shared by all components of a test, so the entries give the order across objects. SetUp empties
// it, since it outlives each fixture.
std::vector<std::string> g_events;

class Recorder : public Component {
public:
    std::string label = "R";
    // As a field, the label can also come from scene files, which is how the recorders of the
    // scene "Second" get their names S1 and S2.
    void describe(Fields& f) override { f.field("label", label); }
    void note(const std::string& what) { g_events.push_back(label + "." + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onFixedUpdate() override { note("fixed"); }
    void onLateUpdate() override { note("late"); }
    void onDestroy() override { note("destroy"); }
};
VAULTRUN_COMPONENT(Recorder);

// Records the routine phases as well.
class PhaseRoutines : public Component {
public:
    // The routines are started in a different order from the one in which their phases come in a
    // frame, so the recorded sequence shows the order of the phases and not of the starts.
    void onStart() override {
        startRoutine(endOfFrameLoop());
        startRoutine(physicsLoop());
        startRoutine(frameLoop());
    }
    // The event is recorded after the wait, so the first run up to co_await leaves no entry and
    // each later phase leaves exactly one.
    Routine endOfFrameLoop() {
        for (;;) {
            co_await endOfFrame();
            g_events.push_back("eof");
        }
    }
    Routine physicsLoop() {
        for (;;) {
            co_await nextPhysicsStep();
            g_events.push_back("physics-routine");
        }
    }
    Routine frameLoop() {
        for (;;) {
            co_await nextFrame();
            g_events.push_back("frame-routine");
        }
    }
};
VAULTRUN_COMPONENT(PhaseRoutines);

std::string fixtureDir() {
    return testsupport::fixturePath("core/content");
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Runtime rt{RuntimeOptions{fixtureDir(), 1}};
    HeadlessHost host{rt, 0.02f};  // one physics step per frame
};
}  // namespace

TEST_F(LifecycleTest, OneFrameRunsHooksAndRoutinesInFrameOrder) {
    SceneObject* o = rt.createObject("A");
    o->addComponent<Recorder>();
    o->addComponent<PhaseRoutines>();
    // Creation and enabling happen inside addComponent, before any frame has run.
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.create", "R.enable"}));
    g_events.clear();
    host.runFrames(1);  // start runs, routines begin waiting
    g_events.clear();
    host.runFrames(1);
    // Within a phase the component hooks come first and the waiting routines after them: fixed
    // before physics-routine, update before frame-routine, late before eof.
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.fixed", "physics-routine", "R.update", "frame-routine",
                                                  "R.late", "eof"}));
}

TEST_F(LifecycleTest, StartComesBeforeFirstTickAndOnlyOnce) {
    rt.createObject("A")->addComponent<Recorder>();
    host.runFrames(2);
    // The first frame has no "fixed": its physics step comes before start, and a component that
    // hasn't started gets no ticks. From the second frame on the full order holds.
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.create", "R.enable", "R.start", "R.update", "R.late",
                                                  "R.fixed", "R.update", "R.late"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        SceneObject* spawned = nullptr;
        void onUpdate() override {
            // Spawns once only; without the check a new recorder would appear in every frame.
            if (!spawned) {
                spawned = runtime().createObject("Late");
                spawned->addComponent<Recorder>()->label = "L";
            }
        }
    };
    rt.createObject("S")->addComponent<Spawner>();
    host.runFrames(1);
    // The label is set after addComponent returns, so the creation calls still carry the default.
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.create", "R.enable"}));
    g_events.clear();
    host.runFrames(1);
    // Start and the first update now fall in the same frame, again without a physics step, as that
    // phase was over before the start.
    EXPECT_EQ(g_events, (std::vector<std::string>{"L.start", "L.update", "L.late"}));
}

TEST_F(LifecycleTest, DeactivationCallsDisableOnSubtreeAndReactivationEnables) {
    SceneObject* parent = rt.createObject("P");
    parent->addComponent<Recorder>()->label = "P";
    SceneObject* child = rt.createObject("C", &parent->transform());
    child->addComponent<Recorder>()->label = "C";
    g_events.clear();
    // The child's own flag stays true while its effective state follows the parent, which is why
    // activating the parent brings it back by itself.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->setActive(true);
    // Parents come before children in both directions; disabling does not run in reverse.
    EXPECT_EQ(g_events, (std::vector<std::string>{"P.disable", "C.disable", "P.enable", "C.enable"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
    SceneObject* holder = rt.createObject("H");
    // Activation decides when onCreate runs, not addComponent: on an inactive object both calls
    // wait until it is first activated.
    holder->setActive(false);
    holder->addComponent<Recorder>();
    EXPECT_TRUE(g_events.empty());
    holder->setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.create", "R.enable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsDie) {
    struct Killer : Component {
        Ref<SceneObject> victim;
        // The reference turns false once the victim is gone, so the check keeps later frames from
        // destroying it again.
        void onUpdate() override {
            if (victim) {
                runtime().destroy(victim.get());
                EXPECT_TRUE(victim);  // still alive until the end of the frame
            }
        }
    };
    SceneObject* victim = rt.createObject("V");
    victim->addComponent<Recorder>()->label = "V";
    SceneObject* child = rt.createObject("VC", &victim->transform());
    // Only the parent is destroyed explicitly; this reference shows that its children go with it.
    Ref<SceneObject> childRef(child);
    rt.createObject("K")->addComponent<Killer>()->victim = victim;
    Ref<SceneObject> ref(victim);
    host.runFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ref.get(), nullptr);
    // Disable comes directly before destroy, so a component can rely on onDisable for its clean-up
    // even when it is destroyed while enabled.
    EXPECT_EQ(g_events.back(), "V.destroy");
    EXPECT_EQ(g_events[g_events.size() - 2], "V.disable");
    EXPECT_EQ(rt.find("V"), nullptr);
}

// Lookups are remembered per type, so each answer must follow the adds and destroys before it.
TEST_F(LifecycleTest, ComponentLookupsFollowAddsAndDestroys) {
    // Static because a local class can't use the automatic variables of the function around it.
    static Recorder* seenAtDestroy;
    struct Watcher : Component {
        void onDestroy() override { seenAtDestroy = getComponent<Recorder>(); }
    };
    SceneObject* o = rt.createObject("O");
    // Asking before anything is added makes the lookup remember an empty answer, which the adds
    // below must invalidate.
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o->getComponents<Recorder>().empty());
    Recorder* first = o->addComponent<Recorder>();
    Recorder* second = o->addComponent<Recorder>();
    EXPECT_EQ(o->getComponent<Recorder>(), first);
    // A lookup by base class also finds derived components, and of several matches the first one
    // added is returned.
    EXPECT_EQ(o->getComponent<Component>(), first);
    EXPECT_EQ(o->getComponents<Recorder>(), (std::vector<Recorder*>{first, second}));

    // Destroys one component and leaves the object, so the next lookup must move on to the second.
    rt.destroy(first);
    host.runFrames(1);
    EXPECT_EQ(o->getComponent<Recorder>(), second);

    // The whole object goes: its later component's onDestroy runs after the earlier one is gone.
    o->addComponent<Watcher>();
    // Starting from a non-null value makes the final nullptr prove that onDestroy ran and looked.
    seenAtDestroy = first;
    rt.destroy(o);
    host.runFrames(1);
    EXPECT_EQ(seenAtDestroy, nullptr);
}

TEST_F(LifecycleTest, DisabledComponentSkipsTicksButKeepsItsObject) {
    Recorder* r = rt.createObject("A")->addComponent<Recorder>();
    host.runFrames(1);
    g_events.clear();
    r->setEnabled(false);
    host.runFrames(1);
    r->setEnabled(true);
    // The frame in between adds no ticks. Enabling again calls onEnable at once, without a second
    // create.
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.disable", "R.enable"}));
}

TEST_F(LifecycleTest, SceneSwitchDestroysOldObjectsAndKeepsSurvivors) {
    SceneObject* keep = rt.createObject("Keeper");
    keep->addComponent<Recorder>()->label = "K";
    // Marks the object as a survivor before the switch; without it Keeper would go the way of Old.
    rt.dontDestroyOnLoad(keep);
    rt.createObject("Old")->addComponent<Recorder>()->label = "O";
    host.runFrames(1);
    g_events.clear();
    // The call only accepts the request. The switch itself happens in the next frame, before its
    // first phase.
    ASSERT_TRUE(rt.loadScene("Second"));
    host.runFrames(1);
    // Old goes, the scene's recorders are created depth first in file order, then the frame runs.
    std::vector<std::string> expected = {"O.disable", "O.destroy", "S1.create", "S1.enable", "S2.create", "S2.enable", "K.fixed",
                "S1.start", "S2.start", "K.update", "S1.update", "S2.update", "K.late", "S1.late", "S2.late"};
    // K alone gets the physics step, because the new recorders start after it. From update on all
    // three take part, the survivor first.
    EXPECT_EQ(g_events, expected);
    EXPECT_NE(rt.find("Keeper"), nullptr);
    EXPECT_EQ(rt.find("Old"), nullptr);
    EXPECT_EQ(rt.activeScene().name, "Second");
    EXPECT_EQ(rt.activeScene().buildIndex, 1);
}

TEST_F(LifecycleTest, AsyncLoadWaitsForActivationGate) {
    auto op = rt.loadSceneAsync("Second");
    // Set before a frame has run, so the scene can't become active before the gate is closed.
    op->allowSceneActivation = false;
    host.runFrames(5);
    // Loading stops at 0.9 and stays there however many frames pass; the rest stands for the
    // activation.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(rt.activeScene().name, "Second");
    op->allowSceneActivation = true;
    host.runFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(rt.activeScene().name, "Second");
}

TEST_F(LifecycleTest, UnknownSceneIsRefusedWithALogLine) {
    // Emptied first so that the count below covers just the two refusals, one by unknown name and
    // one by an index outside the scene list.
    Log::clear();
    EXPECT_FALSE(rt.loadScene("Nowhere"));
    EXPECT_FALSE(rt.loadScene(99));
    EXPECT_EQ(Log::entries().size(), 2u);
}
