// The frame order of Runtime::frame, recorded step by step in one frame and compared as a whole
// sequence, in the window host and in the headless host: both hosts run the same frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestDisplay.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/net/NetworkSystem.h"
#include "engine/net/OfflineNetworkService.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/WindowHost.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

// ----- the shared log -----

struct Journal {
    bool recording = false;
    bool planNoted = false;
    std::vector<std::string> entries;
};
Journal g_journal;

// Notes `what` while recording. The first note after the frame has been worked out (a renderer set
// RenderWorld's statistics for this frame number) is preceded by "render: 3D frame worked out", so the
// log shows where, among the steps, the 3D frame was planned.
void note(const std::string& what) {
    if (!g_journal.recording) return;
    Runtime& rt = Runtime::current();
    if (!g_journal.planNoted)
        if (auto* world = rt.findSystem<RenderWorld>();
            world && world->lastFrameStats().frame == rt.timeState().frameCount) {
            g_journal.planNoted = true;
            g_journal.entries.push_back("render: 3D frame worked out");
        }
    g_journal.entries.push_back(what);
}

// ----- a system with a hook in every step, after every engine system (place 1000) -----

class StepRecorder : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder{1000};
    explicit StepRecorder(Runtime&) {}
    void sceneWillUnload() override { note("scene switch: systems' sceneWillUnload"); }
    void sceneLoaded() override { note("scene switch: systems' sceneLoaded"); }
    void physicsStep(float) override { note("physics: systems' physicsStep"); }
    void routeInput() override { note("input: systems' routeInput"); }
    void dispatchNetwork() override { note("network: systems' dispatchNetwork"); }
    void advanceTweens(float, float) override { note("tweens: systems' advanceTweens"); }
    void evaluateAnimators(float) override { note("animators: systems' evaluateAnimators"); }
    void placeCameras(float) override { note("late: systems' placeCameras"); }
    void advanceAudio(float) override { note("audio: systems' advanceAudio"); }
    void layoutUi() override { note("UI layout: systems' layoutUi"); }
    void render() override { note("render: systems' render"); }
};

// ----- components and engine hooks that record -----

class Ticker : public Component {
public:
    Ref<SceneObject> victim;
    // Changed by the recorded frame's tick, so the UI has something to lay out again in step 13.
    Ref<ui::RectTransform> widget;
    void onStart() override {
        startRoutine(physicsLoop());
        startRoutine(frameLoop());
        startRoutine(endOfFrameLoop());
    }
    void onFixedUpdate() override { note("physics: physics tick"); }
    void onUpdate() override {
        note("ticks: tick");
        if (g_journal.recording && victim) runtime().destroy(victim.get());
        if (g_journal.recording && widget) widget->setSizeDelta(widget->sizeDelta() + vec2(1, 0));
    }
    void onLateUpdate() override { note("late: late tick"); }
    Routine physicsLoop() {
        for (;;) {
            co_await nextPhysicsStep();
            note("physics: routine");
        }
    }
    Routine frameLoop() {
        for (;;) {
            co_await nextFrame();
            note("routines: frame routine");
        }
    }
    Routine endOfFrameLoop() {
        for (;;) {
            co_await endOfFrame();
            note("end of frame: routine");
        }
    }
};
VAULTRUN_COMPONENT(Ticker);

class Victim : public Component {
public:
    void onDestroy() override { note("destroys: destroyed"); }
};
VAULTRUN_COMPONENT(Victim);

class Starter : public Component {
public:
    void onStart() override { note("starts: added before the frame"); }
};
VAULTRUN_COMPONENT(Starter);

class Leaver : public Component {
public:
    void onDestroy() override { note("scene switch: old scene's object destroyed"); }
};
VAULTRUN_COMPONENT(Leaver);

// Carried by the scene the recorded frame switches to.
class Arriver : public Component {
public:
    void onCreate() override { note("scene switch: new scene's object created"); }
    void onEnable() override { note("scene switch: new scene's object enabled"); }
    void onStart() override { note("starts: new scene's object"); }
};
VAULTRUN_COMPONENT(Arriver);

class LaidOut : public ui::Selectable {
public:
    void updateVisualState() override {
        note("UI laid out");
        Selectable::updateVisualState();
    }
};
VAULTRUN_COMPONENT(LaidOut);

class Drawn : public ui::Graphic {
public:
    void draw(const ui::DrawContext& context) override {
        note("render: UI drawn");
        Graphic::draw(context);
    }
};
VAULTRUN_COMPONENT(Drawn);

class StateRecorder : public StateBehaviour {
public:
    void onStateUpdate(Animator&, const AnimatorStateInfo&, int) override {
        note("animators: state behaviour");
    }
};
VAULTRUN_STATE_BEHAVIOUR_NAMED(StateRecorder, "FrameOrderStateRecorder");

class PollingService : public net::OfflineNetworkService {
public:
    using OfflineNetworkService::OfflineNetworkService;
    void poll() override { note("network: service reads the network"); }
};

class Listener : public net::NetworkCallbacks {
public:
    void onConnectedToMaster() override { note("network: answer delivered"); }
};

// The whole documented order of one frame (Runtime::frame), as the recorders above see it.
const std::vector<std::string> kDocumentedFrame = {
    // 2. scene switch
    "scene switch: systems' sceneWillUnload",
    "scene switch: old scene's object destroyed",
    "scene switch: new scene's object created",
    "scene switch: new scene's object enabled",
    "scene switch: systems' sceneLoaded",
    // 3. physics: ticks, the systems' step, routines
    "physics: physics tick",
    "physics: systems' physicsStep",
    "physics: routine",
    // 4. input: the UI lays out before routing
    "UI laid out",
    "input: systems' routeInput",
    // 5. network
    "network: service reads the network",
    "network: answer delivered",
    "network: systems' dispatchNetwork",
    // 6. before-first-tick calls, in the order the components were enabled
    "starts: added before the frame",
    "starts: new scene's object",
    // 7. ticks, 8. routines
    "ticks: tick",
    "routines: frame routine",
    // 9. tweens, 10. animators
    "tweens: tween advanced",
    "tweens: systems' advanceTweens",
    "animators: state behaviour",
    "animators: systems' evaluateAnimators",
    // 11. late ticks, then cameras
    "late: late tick",
    "late: systems' placeCameras",
    // 12. audio
    "audio: systems' advanceAudio",
    // 13. UI layout
    "UI laid out",
    "UI layout: systems' layoutUi",
    // 14. render: the UI submits, then the frame is worked out
    "render: UI drawn",
    "render: 3D frame worked out",
    "render: systems' render",
    // 15. end of frame, 16. destroys
    "end of frame: routine",
    "destroys: destroyed",
};

// A scene of everything that records, in a runtime of either host.
class FrameOrder {
public:
    explicit FrameOrder(Runtime& rt) : rt_(rt) {
        dir_ = testsupport::uniqueTempDir("frame-order");
        std::ofstream(dir_ / "Next.json")
            << R"({"name": "Next", "objects": [{"id": 1, "name": "Arrival", "components": [{"type": "Arriver"}]}]})";
        rt.system<StepRecorder>();

        SceneObject* stage = keep(rt.createObject("Stage"));
        auto* ticker = stage->addComponent<Ticker>();
        ticker->victim = Ref<SceneObject>(keep(rt.createObject("Victim")));
        ticker->victim->addComponent<Victim>();

        SceneObject* cam = keep(rt.createObject("Main Camera"));
        cam->setTag("MainCamera");
        cam->transform().setPosition(vec3(0, 2, -6));
        cam->addComponent<Camera>();
        SceneObject* box = keep(rt.createObject("Box"));
        box->transform().setPosition(vec3(0, 0, 4));
        box->addComponent<MeshFilter>()->setSharedMesh(MeshPrimitives::shared(PrimitiveType::Cube));
        box->addComponent<MeshRenderer>();

        SceneObject* canvas = keep(rt.createObject("Canvas"));
        canvas->addComponent<ui::Canvas>();
        SceneObject* button = rt.createObject("Button", &canvas->transform());
        ui::RectTransform::of(*button).setSizeDelta(vec2(100, 60));
        button->addComponent<Drawn>();
        button->addComponent<LaidOut>();
        ticker->widget = Ref<ui::RectTransform>(&ui::RectTransform::of(*button));

        std::string error;
        auto graph = AnimatorGraph::fromJson(
            nlohmann::json::parse(
                R"({"states": [{"name": "Run", "behaviours": [{"type": "FrameOrderStateRecorder"}]}]})"),
            [](const std::string&, std::string& e) {
                e = "no clips here";
                return std::shared_ptr<AnimationClip>();
            },
            error);
        EXPECT_TRUE(graph) << error;
        stage->addComponent<Animator>()->setGraph(graph);

        auto tween = std::make_shared<TweenState>();
        tween->duration = 100;
        tween->apply = [](TweenState&, float) { note("tweens: tween advanced"); };
        tween->createdFrame = rt.timeState().frameCount;
        rt.system<TweenSystem>().add(tween);

        auto service = std::make_unique<PollingService>(rt);
        service_ = service.get();
        service_->addCallbackTarget(&listener_);
        rt.system<net::NetworkSystem>().setService(std::move(service));

        rt.createObject("Old")->addComponent<Leaver>();
    }
    ~FrameOrder() { std::filesystem::remove_all(dir_); }

    // Between the warm-up frame and the recorded one: a component to start, a room service answer
    // and a scene switch, all waiting for the next frame.
    void prepareRecordedFrame() {
        keep(rt_.createObject("Late"))->addComponent<Starter>();
        service_->setOfflineMode(true);
        EXPECT_TRUE(service_->connectUsingSettings());
        EXPECT_TRUE(rt_.loadSceneFile((dir_ / "Next.json").string()));
        g_journal = Journal{};
        g_journal.recording = true;
    }
    std::vector<std::string> stopRecording() {
        g_journal.recording = false;
        return g_journal.entries;
    }

private:
    SceneObject* keep(SceneObject* o) {
        rt_.dontDestroyOnLoad(o);
        return o;
    }
    Runtime& rt_;
    std::filesystem::path dir_;
    PollingService* service_ = nullptr;
    Listener listener_;
};

constexpr float kFrame = 0.02f;  // the physics step: exactly one fixed step per frame

// Systems created in the opposite order of their places, and one that asks for a taken place.
struct Late : RuntimeSystem {
    static constexpr SystemOrder kOrder{2000};
    explicit Late(Runtime&) {}
    void render() override { g_journal.entries.push_back("late system"); }
};
struct Early : RuntimeSystem {
    static constexpr SystemOrder kOrder{1};
    explicit Early(Runtime&) {}
    void render() override { g_journal.entries.push_back("early system"); }
};
struct SamePlace : RuntimeSystem {
    static constexpr SystemOrder kOrder{2000};
    explicit SamePlace(Runtime&) {}
};

}  // namespace

TEST(FrameOrder, TheHeadlessHostRunsTheDocumentedFrame) {
    Runtime rt;
    HeadlessHost host(rt, kFrame);
    rt.system<NullRenderer>();
    FrameOrder scene(rt);
    host.runFrames(1);  // starts run, routines begin waiting
    scene.prepareRecordedFrame();
    host.runFrames(1);
    EXPECT_EQ(scene.stopRecording(), kDocumentedFrame);
}

TEST(FrameOrder, TheWindowHostRunsTheSameFrameAndWorksOutTheFrameInTheRenderStep) {
    std::string why;
    if (!vaultrun_test::ensureDisplay(why)) GTEST_SKIP() << "no display: " << why;
    Runtime rt;
    WindowOptions o;
    o.width = 180;
    o.height = 320;
    o.vsync = false;
    WindowHost host(rt, o);
    if (!host.open(why)) GTEST_SKIP() << "no GL window: " << why;
    FrameOrder scene(rt);
    host.frame(kFrame);
    scene.prepareRecordedFrame();
    host.frame(kFrame);
    EXPECT_EQ(scene.stopRecording(), kDocumentedFrame);
    // What was worked out in the render step is what the window drew.
    EXPECT_EQ(rt.system<RenderWorld>().lastFrameStats().frame, rt.timeState().frameCount);
    EXPECT_GT(rt.system<RenderWorld>().lastFrameStats().instances, 0);
}

TEST(FrameOrder, SystemsRunInTheirDeclaredPlaceNotInTheOrderOfFirstUse) {
    Runtime rt;
    g_journal = Journal{};
    rt.system<Late>();
    rt.system<Early>();
    rt.frame(kFrame);
    EXPECT_EQ(g_journal.entries, (std::vector<std::string>{"early system", "late system"}));
    EXPECT_THROW(rt.system<SamePlace>(), std::logic_error);
    EXPECT_EQ(rt.findSystem<SamePlace>(), nullptr);
}
