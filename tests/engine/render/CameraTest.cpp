#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

Camera* addCamera(Runtime& rt, const std::string& name, const std::string& tag, float depth = 0) {
    SceneObject* o = rt.createObject(name);
    o->setTag(tag);
    auto* c = o->addComponent<Camera>();
    c->setDepth(depth);
    return c;
}

}  // namespace

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    Runtime rt;
    EXPECT_EQ(Camera::main(), nullptr);
    addCamera(rt, "Overlay", "Untagged", 5);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = addCamera(rt, "A", "MainCamera");
    Camera* b = addCamera(rt, "B", "MainCamera");
    EXPECT_EQ(Camera::main(), a);  // first of equal depth
    b->setDepth(1);
    EXPECT_EQ(Camera::main(), b);
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->sceneObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    b->setEnabled(true);
    EXPECT_EQ(Camera::main(), b);
}

TEST(Camera, ScreenPointsPutPlusXOnTheRightLookingDownPlusZ) {
    Runtime rt;
    Screen::setSize(540, 960);
    Camera* cam = addCamera(rt, "Main Camera", "MainCamera");
    struct Case {
        vec3 world;
        vec3 screen;  // expected: pixels (origin bottom-left) and distance ahead
    };
    float halfH = std::tan(glm::radians(30.0f)) * 10;  // the view's half height at distance 10
    float halfW = halfH * 540.0f / 960.0f;
    for (const Case& c :
         {Case{vec3(0, 0, 10), vec3(270, 480, 10)}, Case{vec3(halfW, 0, 10), vec3(540, 480, 10)},
          Case{vec3(-halfW, halfH, 10), vec3(0, 960, 10)}, Case{vec3(0, 0, -5), vec3(270, 480, -5)}}) {
        vec3 s = cam->worldToScreenPoint(c.world);
        if (c.screen.z > 0) {
            EXPECT_NEAR(s.x, c.screen.x, 0.05f);
            EXPECT_NEAR(s.y, c.screen.y, 0.05f);
        }
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
    // Turned to look down +X, world +Z is on the left.
    cam->transform().setEulerAngles(vec3(0, 90, 0));
    EXPECT_LT(cam->worldToScreenPoint(vec3(10, 0, 3)).x, 270);
    // Screen to world and back.
    cam->transform().setPosition(vec3(1, 2, 3));
    vec3 w = cam->screenToWorldPoint(vec3(100, 700, 12));
    vec3 back = cam->worldToScreenPoint(w);
    EXPECT_NEAR(back.x, 100, 0.01f);
    EXPECT_NEAR(back.y, 700, 0.01f);
    EXPECT_NEAR(back.z, 12, 1e-3f);
    vec3 origin, dir;
    cam->screenPointToRay(vec2(270, 480), origin, dir);
    EXPECT_NEAR(glm::dot(dir, cam->transform().forward()), 1, 1e-4f);
}

TEST(Camera, ReadsPerspectiveFromSceneData) {
    Runtime rt;
    Camera* cam = addCamera(rt, "C", "MainCamera");
    json data = json::parse(R"({"fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 250,
        "clearFlags": 1, "backgroundColor": [0.1, 0.2, 0.3, 1]})");
    Fields f = Fields::reader(data, cam, nullptr);
    cam->describe(f);
    EXPECT_TRUE(f.errors().empty());
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 40);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 250);
    EXPECT_EQ(cam->clearFlags(), CameraClear::SolidColor);
    // A near plane of zero or a far plane before it would break the depth buffer; both are clamped.
    cam->setNearClipPlane(0);
    cam->setFarClipPlane(-1);
    EXPECT_GT(cam->safeNear(), 0);
    EXPECT_GT(cam->safeFar(), cam->safeNear());
}

// Screen points follow every change that moves the picture: the camera's own pose, a parent's, the
// lens and the screen's shape, however many points were asked for in between.
TEST(Camera, ScreenPointsFollowThePoseTheLensAndTheScreen) {
    Runtime rt;
    const int width = Screen::width(), height = Screen::height();
    SceneObject* rig = rt.createObject("Rig");
    SceneObject* o = rt.createObject("Cam", &rig->transform());
    auto* cam = o->addComponent<Camera>();
    const vec3 target(1, 2, 10);
    auto fresh = [&] {
        vec4 eye = cam->viewMatrix() * vec4(target, 1);
        vec4 clip = cam->projectionMatrix() * eye;
        return vec3(vec2(clip) / clip.w * 0.5f + 0.5f, -eye.z);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"own move", [&] { o->transform().setLocalPosition(vec3(0.5f, 0, 1)); }},
        {"parent turn", [&] { rig->transform().setEulerAngles(vec3(0, 10, 0)); }},
        {"parent move", [&] { rig->transform().setPosition(vec3(-1, 1, 0)); }},
        {"field of view", [&] { cam->setFieldOfView(40); }},
        {"near plane", [&] { cam->setNearClipPlane(1); }},
        {"far plane", [&] { cam->setFarClipPlane(50); }},
        {"screen", [&] { Screen::setSize(height, width + 1); }},
    };
    for (const auto& [what, change] : changes) {
        cam->worldToViewportPoint(target);
        change();
        const vec3 got = cam->worldToViewportPoint(target), want = fresh();
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << what << " axis " << i;
    }
    Screen::setSize(width, height);
}

// The eight corners of a box come out bit for bit as the points one at a time do, whatever the pose
// and lens: boxes in front of, around and behind the camera, flat and inside out.
TEST(Camera, BoxCornersAreTheSameNumbersAsTheirPoints) {
    Runtime rt;
    SceneObject* o = rt.createObject("Cam");
    auto* cam = o->addComponent<Camera>();
    struct Case {
        vec3 position, euler;
        float fieldOfView;
        vec3 lo, hi;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}, 60, {-1, -1, 5}, {1, 1, 7}},
        {{0.3f, 7.1f, -9.7f}, {23, -4, 0}, 55, {-2.5f, 0, 3.3f}, {-1.1f, 4.6f, 4.1f}},
        {{12, 5, 480}, {31, 177, 2}, 70, {10.7f, -0.2f, 470.05f}, {13.9f, 4.4f, 483.3f}},
        {{0, 0, 0}, {0, 90, 0}, 40, {-3, -3, -3}, {3, 3, 3}},
        {{1, 2, 3}, {-10, 45, 0}, 60, {-1, 0, -20}, {1, 0, -18}},
        {{0, 0, 0}, {0, 0, 0}, 60, {1, 1, 9}, {-1, -1, 8}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& k = cases[n];
        o->transform().setPosition(k.position);
        o->transform().setEulerAngles(k.euler);
        cam->setFieldOfView(k.fieldOfView);
        vec3 corners[8];
        cam->boxToViewport(k.lo, k.hi, corners);
        for (int i = 0; i < 8; ++i) {
            const vec3 world(i & 1 ? k.hi.x : k.lo.x, i & 2 ? k.hi.y : k.lo.y, i & 4 ? k.hi.z : k.lo.z);
            const vec3 one = cam->worldToViewportPoint(world);
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(corners[i][a], one[a]) << "case " << n << " corner " << i << " axis " << a;
        }
    }
}
