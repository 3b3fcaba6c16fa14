// Virtual cameras and the camera brain: priorities, blends, follow and look-at, noise.
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    // Camera and brain sit on one object, so the brain's transform is the position and rotation of
    // the view, and the tests read the shown picture from there.
    CameraTest() {
        SceneObject* main = rt.createObject("Main Camera");
        main->setTag("MainCamera");
        camera = main->addComponent<Camera>();
        brain = main->addComponent<CameraBrain>();
    }

    // The object is placed before the component is added, so the camera is never enabled at the
    // origin. Creation order matters too, as it settles ties in priority.
    VirtualCamera* virtualCamera(const char* name, int priority, const vec3& at) {
        SceneObject* o = rt.createObject(name);
        o->transform().setPosition(at);
        auto* v = o->addComponent<VirtualCamera>();
        v->setPriority(priority);
        return v;
    }

    static float distance(const vec3& a, const vec3& b) { return glm::length(a - b); }

    Runtime rt{RuntimeOptions{"", 5}};
    // Steps of 0.1 s make the blend easy to count: the 0.5 s blend takes five frames.
    HeadlessHost host{rt, 0.1f};
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(CameraTest, BrainShowsTheHighestPriorityAndBlendsToPriority100) {
    VirtualCamera* follow = virtualCamera("Follow", 10, vec3(0, 5, -10));
    VirtualCamera* finish = virtualCamera("Finish", 5, vec3(20, 3, 40));
    follow->setFieldOfView(60);
    finish->setFieldOfView(40);
    // With no camera live before, there is nothing to blend from, and the view jumps to Follow in
    // one frame.
    host.runFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), follow);
    EXPECT_TRUE(follow->isLive());
    EXPECT_FALSE(finish->isLive());
    EXPECT_EQ(brain->transform().position(), vec3(0, 5, -10)) << "the first live camera cuts";

    // The change is picked up by the brain in the next frame, which also counts as the first 0.1 s
    // of the blend.
    finish->setPriority(100);
    host.runFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), finish);
    EXPECT_TRUE(brain->isBlending());
    // Only one fifth of the blend has passed, so the view must have left the old position and
    // still be well short of the new one. The exact point depends on the easing and is left open.
    const vec3 mid = brain->transform().position();
    EXPECT_GT(distance(mid, vec3(0, 5, -10)), 0.1f);
    EXPECT_GT(distance(mid, vec3(20, 3, 40)), 1.0f);
    host.runFrames(3);
    EXPECT_TRUE(brain->isBlending()) << "0.4 of 0.5 s";
    // The fifth frame completes 0.5 s and ends the blend.
    host.runFrames(1);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_LT(distance(brain->transform().position(), vec3(20, 3, 40)), 1e-4f);
    // The lens goes along with the position: the real camera ends on Finish's 40 degrees.
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);
}

TEST_F(CameraTest, DisabledOrDestroyedCamerasAreNeverLiveAndTiesGoToTheLatest) {
    VirtualCamera* a = virtualCamera("A", 10, vec3(1, 0, 0));
    VirtualCamera* b = virtualCamera("B", 10, vec3(2, 0, 0));
    // Without blending, each change of camera can be checked fully after a single frame.
    brain->setBlendTime(0);
    host.runFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), b) << "equal priority: the most recently enabled";
    // Switching off and on renews A's place in the order, so the tie now goes to A although it was
    // created first.
    a->setEnabled(false);
    a->setEnabled(true);
    host.runFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    EXPECT_EQ(brain->transform().position(), vec3(1, 0, 0)) << "blend time 0 cuts";
    // A camera on an inactive object is out of the running just like a disabled component.
    a->sceneObject().setActive(false);
    host.runFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    rt.destroy(&b->sceneObject());
    // The object goes at the end of the first frame; the second shows the brain working without
    // any camera.
    host.runFrames(2);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_EQ(brain->transform().position(), vec3(2, 0, 0)) << "with no live camera the view stays";
}

TEST_F(CameraTest, FollowsWithOffsetAndDampingAndLooksAtItsTarget) {
    SceneObject* racer = rt.createObject("Racer");
    // The followed point is a child at the racer's own position, so moving the racer moves it too:
    // follow and look-at get different transforms that coincide.
    Transform& lookAtPoint = rt.createObject("LookAt", &racer->transform())->transform();
    VirtualCamera* v = virtualCamera("Follow", 10, vec3(0));
    v->setFollow(&lookAtPoint);
    v->setLookAt(&racer->transform());
    v->setFollowOffset(vec3(0, 6, -12));
    // Damping is set per axis: x and y follow at once, z lags with a time of 0.5 s.
    v->setDamping(vec3(0, 0, 0.5f));
    host.runFrames(1);  // a new target is taken at once
    EXPECT_EQ(v->transform().position(), vec3(0, 6, -12));
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // the aim without fixing the roll.
    vec3 toRacer = glm::normalize(racer->transform().position() - v->transform().position());
    EXPECT_NEAR(glm::dot(v->transform().forward(), toRacer), 1.0f, 1e-5f);

    racer->transform().setPosition(vec3(3, 0, 10));
    // The new goal is z = 10 - 12 = -2, coming from -12. After one step of 0.1 s the camera must
    // lie strictly between the two, while x is already at 3.
    host.runFrames(1);
    const vec3 p = v->transform().position();
    EXPECT_FLOAT_EQ(p.x, 3) << "no damping on x";
    EXPECT_GT(p.z, -12.0f);
    EXPECT_LT(p.z, -2.0f) << "damped on z";
    host.runFrames(10);  // twice the damping time: within a hair
    EXPECT_NEAR(v->transform().position().z, -2.0f, 0.01f);
    // With a single camera and no blend, the brain copies its pose exactly, in the same frame in
    // which the camera moved.
    EXPECT_EQ(brain->transform().position(), v->transform().position());

    v->setFollow(nullptr);
    v->setLookAt(nullptr);
    racer->transform().setPosition(vec3(0, 0, 100));
    host.runFrames(3);
    EXPECT_NEAR(v->transform().position().z, -2.0f, 0.01f) << "without targets the camera stays";
}

TEST_F(CameraTest, NoiseGainIsReadBackAndShakesOnlyWhatIsShown) {
    VirtualCamera* v = virtualCamera("Shaky", 10, vec3(0, 2, 0));
    // Amplitudes alone do nothing: they are multiplied by amplitudeGain, which starts at 0.
    v->noise().rotationAmplitude = vec3(1);
    v->noise().positionAmplitude = vec3(0.1f);
    host.runFrames(2);
    EXPECT_EQ(v->noise().amplitudeGain, 0.0f);
    EXPECT_EQ(brain->transform().position(), vec3(0, 2, 0));

    v->noise().amplitudeGain = 80;
    EXPECT_EQ(v->noise().amplitudeGain, 80.0f);
    float largest = 0;
    // Noise can be close to zero in any one frame, so the largest rotation of ten frames is used.
    for (int i = 0; i < 10; ++i) {
        host.runFrames(1);
        largest = std::max(largest, glm::degrees(glm::angle(brain->transform().rotation())));
        EXPECT_EQ(v->transform().position(), vec3(0, 2, 0)) << "the camera's own transform is not shaken";
    }
    EXPECT_GT(largest, 5.0f);
    // Each axis can turn by at most gain * amplitude = 80 degrees; all three at once are bounded
    // by 80 * sqrt(3), about 138.6.
    EXPECT_LE(largest, 80.0f * std::sqrt(3.0f));

    // The shake is laid over the camera's pose anew each frame and never accumulated, so with the
    // gain at 0 the view returns to exactly where it was.
    v->noise().amplitudeGain = 0;
    host.runFrames(1);
    EXPECT_EQ(brain->transform().position(), vec3(0, 2, 0));
    EXPECT_NEAR(glm::angle(brain->transform().rotation()), 0.0f, 1e-6f);
}

TEST_F(CameraTest, SceneDataNamesTargetsPriorityAndNoise) {
    SceneObject* target = rt.createObject("Target");
    target->transform().setPosition(vec3(0, 0, 30));
    VirtualCamera* v = virtualCamera("FromData", 1, vec3(0));
    const auto data = nlohmann::json::parse(R"({"priority": 42, "lookAt": "Target",
        "noise": {"amplitudeGain": 2.5, "frequencyGain": 3}, "fieldOfView": 35})");
    // The reader runs through the same describe() that writes and lists fields; "lookAt" is given
    // as an object's name and ends up as that object's Transform.
    Fields in = Fields::reader(data, v, nullptr);
    v->describe(in);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(in.errors().empty()) << in.errors().front();
    EXPECT_EQ(v->priority(), 42);
    EXPECT_EQ(v->lookAt(), &target->transform());
    EXPECT_EQ(v->noise().amplitudeGain, 2.5f);
    EXPECT_EQ(v->noise().frequencyGain, 3.0f);
    EXPECT_EQ(v->fieldOfView(), 35.0f);
}
