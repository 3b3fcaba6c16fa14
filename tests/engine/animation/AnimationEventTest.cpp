// Clip events: called on the components of the animator's object, once per pass of the clip.
#include "AnimationTestSupport.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Records which receiver methods the clip events call and in which frame. Clips are built in code
// and put into a runtime's assets, a one-state graph plays them, and the receivers beside the
// Animator append to the global g_calls, which the tests compare with the expected list. The list
// outlives a test, so the fixture's constructor empties it, and the table test does so again for
// each case.
struct Call {
    std::string what;
    long long frame;
    bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;

class EventReceiver : public Component {
public:
    void hit(int strength) { g_calls.push_back({"Hit " + std::to_string(strength), Time::frameCount()}); }
    void step() { g_calls.push_back({"Step", Time::frameCount()}); }
    // A clip event is matched against the names given here, so it asks for "Hit" and not for the
    // C++ name hit.
    void describe(Fields& f) override {
        f.method("Hit", &EventReceiver::hit);
        f.method("Step", &EventReceiver::step);
    }
};

// A second receiver of the same name on the object: both are called.
class OtherReceiver : public Component {
public:
    void step() { g_calls.push_back({"Other Step", Time::frameCount()}); }
    void describe(Fields& f) override { f.method("Step", &OtherReceiver::step); }
};

class AnimationEventTest : public animtest::AnimatorTestBase {
protected:
    AnimationEventTest() { g_calls.clear(); }

    // The clip has to be in the assets before graph() runs, because the graph looks up its clip
    // path while it is parsed. The receiver is added before any frame, so it also gets events of
    // the first one.
    Animator* playing(const std::shared_ptr<AnimationClip>& clip, bool loop) {
        rt.assets().put("clips/Events", clip);
        Animator* a = spawn(graph(std::string(R"({"states": [{"name": "A", "clip": "clips/Events", "loop": )") +
                                  (loop ? "true" : "false") + "}]}"));
        a->sceneObject().addComponent<EventReceiver>();
        return a;
    }
};

}  // namespace

TEST_F(AnimationEventTest, EventFiresOncePerPassAtItsTime) {
    struct Case {
        const char* name;
        float frameTime, length, eventTime;
        bool loop;
        int frames;
        std::vector<long long> expectedFrames;
    };
    // An event belongs to the frame whose end reaches it, not to the one that starts there. With
    // 2.5 s frames, frame 1 takes 0.5, 1.5 and 2.5 s, and frame 2 takes 3.5 and 4.5 s, giving {1,
    // 1, 1, 2, 2}.
    const Case cases[] = {
        // 0.1 s frames: the frame whose advance passes 0.25 s, then a pass later.
        {"loop", 0.1f, 1.0f, 0.25f, true, 25, {3, 13, 23}},
        {"once", 0.1f, 1.0f, 0.25f, false, 25, {3}},
        {"at start", 0.1f, 1.0f, 0.0f, true, 21, {1, 10, 20}},  // a pass ends where the next begins
        {"at end", 0.1f, 1.0f, 1.0f, true, 21, {10, 20}},
        // A frame that spans the loop boundary still calls the event of the new pass.
        {"across the loop", 0.3f, 1.0f, 0.05f, true, 8, {1, 4, 7}},
        // A frame longer than a pass calls it once for each pass it covers.
        {"passes within one frame", 2.5f, 1.0f, 0.5f, true, 2, {1, 1, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        // The expected numbers count from a case's own first frame, and the fixture's host has a
        // fixed frame time, so each case gets its own runtime and host.
        Runtime local(RuntimeOptions{animtest::fixtureContent(), 1});
        HeadlessHost run(local, c.frameTime);
        g_calls.clear();
        auto clip = std::make_shared<AnimationClip>("Events");
        clip->setLength(c.length);
        clip->addEvent(c.eventTime, "Step");
        local.assets().put("clips/Events", clip);
        std::string error;
        // The fixture's graph() looks clips up in rt, so this graph needs a resolver that reads
        // the local runtime's assets.
        auto g = AnimatorGraph::fromJson(
            nlohmann::json::parse(std::string(R"({"states": [{"name": "A", "clip": "clips/Events", "loop": )") +
                                  (c.loop ? "true" : "false") + "}]}"),
            [&](const std::string& p, std::string& e) { return local.assets().load<AnimationClip>(p, e); }, error);
        ASSERT_TRUE(g) << error;
        SceneObject* o = local.createObject("Figure");
        o->addComponent<Animator>()->setGraph(g);
        o->addComponent<EventReceiver>();
        run.runFrames(c.frames);
        std::vector<long long> frames;
        for (auto& call : g_calls) frames.push_back(call.frame);
        EXPECT_EQ(frames, c.expectedFrames) << c.name;
    }
}

// The events are added out of time order and all lie within the first 0.1 s frame. Step reaches
// both receivers, in the order they were added, before the later Hit events run.
TEST_F(AnimationEventTest, EventsOfOneFrameRunInTimeOrderWithTheirArguments) {
    auto clip = std::make_shared<AnimationClip>("Combo");
    clip->setLength(1.0f);
    clip->addEvent(0.07f, "Hit", 2);
    clip->addEvent(0.02f, "Step");
    clip->addEvent(0.09f, "Hit", 5);
    Animator* a = playing(clip, false);
    a->sceneObject().addComponent<OtherReceiver>();
    host.runFrames(2);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"Step", 1}, {"Other Step", 1}, {"Hit 2", 1}, {"Hit 5", 1}}));
}

TEST_F(AnimationEventTest, EventWithoutReceiverOrWithABadArgumentIsAWarning) {
    auto clip = std::make_shared<AnimationClip>("Broken");
    clip->setLength(1.0f);
    clip->addEvent(0.05f, "Nobody");
    // Hit takes an int, so a text argument gives a warning and the method is not called.
    clip->addEvent(0.06f, "Hit", "strong");
    playing(clip, true);
    host.runFrames(25);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(animtest::logged("Animation event \"Nobody\" of clip \"Broken\" has no receiver on 'Figure'"));
    EXPECT_TRUE(animtest::logged("Animation event \"Hit\" of clip \"Broken\" on 'Figure'"));
}

// Six frames make 0.6 s of a 1 s clip, so no pass ends by itself. The second Step, in frame 4, can
// therefore only come from entering A again.
TEST_F(AnimationEventTest, ReenteringAStateStartsANewPass) {
    auto clip = std::make_shared<AnimationClip>("Again");
    clip->setLength(1.0f);
    clip->addEvent(0.0f, "Step");
    rt.assets().put("clips/Again", clip);
    Animator* a = spawn(graph(R"({"parameters": [{"name": "Go", "type": "trigger"}],
        "states": [{"name": "A", "clip": "clips/Again"}],
        "anyState": [{"to": "A", "conditions": ["Go"], "toSelf": true}]})"));
    a->sceneObject().addComponent<EventReceiver>();
    host.runFrames(3);
    a->setTrigger("Go");
    host.runFrames(3);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"Step", 1}, {"Step", 4}}));
}
