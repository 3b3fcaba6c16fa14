/*
 * Draws small scenes in a real GL window and judges them by the pixels of the captured frame. The
 * fixture opens the window and sets up a camera, a light, a flat-coloured sky and a white floor; a
 * test then adds objects, runs a frame with capture on, and projects world points through the same
 * camera to find the pixels to read. Input is tested by pushing SDL events and reading them back
 * after a pump and a frame. The last tests run whole windowed sessions and check exit codes and
 * frame numbering. Where no display or window can be had, tests are skipped and do not fail.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TestDisplay.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugText.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/WindowHost.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

// The size asked for, in window units. The drawable may have another size, which is why the input
// test scales by the ratio of the two.
constexpr int kW = 270, kH = 480;

// Immediate-mode text is asked for inside the frame, as game code does.
class TextDrawer : public Component {
public:
    void onUpdate() override { DebugText::draw("MMMM", 4, 4, 40, Color(1, 1, 1, 1)); }
};

// A label on a red plate, its left end under a green tab: quad, text, quad in one layer.
class TabbedLabel : public Component {
public:
    void onUpdate() override {
        // Rectangles are x, y, width and height, so the plate spans x 10 to 210 and y 10 to 70,
        // and the tab below spans x 10 to 60.
        ScreenDraw::rect({10, 10, 200, 60}, Color(1, 0, 0, 1));
        ScreenText t;
        t.text = "MMMM";
        t.rect = {10, 10, 200, 60};
        t.size = 48;
        t.anchor = TextAnchor::MiddleLeft;
        ScreenDraw::text(t);
        // Asked for last, so it must hide the start of the text. Drawing all quads first and the
        // text after them would leave white letters on the tab.
        ScreenDraw::rect({10, 10, 50, 60}, Color(0, 1, 0, 1));
    }
};

// Each call makes a new material. Objects meant to share a draw call have to be given the same
// pointer, as the thirty cubes in the draw call test are.
std::shared_ptr<Material> material(const Color& c, ShadingModel shading) {
    auto m = std::make_shared<Material>("M");
    m->setColor(c);
    m->setShading(shading);
    return m;
}

class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // Skipping in SetUp also keeps the test body from running, so no test meets the null host
        // or camera.
        if (!vaultrun_test::ensureDisplay(why)) GTEST_SKIP() << "no display: " << why;
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        // Frames need not wait for the screen's refresh.
        o.vsync = false;
        host = std::make_unique<WindowHost>(rt, o);
        if (!host->open(why)) GTEST_SKIP() << "no GL window: " << why;

        SceneObject* cam = rt.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition(vec3(0, 4, -6));
        // Comes after the position is set, since the aim is taken from where the camera stands.
        cam->transform().lookAt(vec3(0, 0, 6));
        camera = cam->addComponent<Camera>();

        SceneObject* sun = rt.createObject("Sun");
        sun->transform().setEulerAngles(vec3(50, -90, 0));  // from the right, down onto the floor
        light = sun->addComponent<Light>();
        // Full strength gives the shadow test a clear difference to measure.
        light->setShadowStrength(1);

        auto* settings = rt.createObject("Settings")->addComponent<RenderSettings>();
        // Fog would shift colours with distance, and one colour for both ends of the sky makes the
        // expected pixel the same at any height.
        settings->values().fog = false;
        settings->values().skyTop = settings->values().skyHorizon = Color(0.2f, 0.4f, 0.9f, 1);

        // The plane is 10 units wide, so a scale of 3 covers x -15 to 15 and z -5 to 25.
        add(PrimitiveType::Plane, vec3(0, 0, 10), vec3(3), material(Color(1), ShadingModel::Lit));
    }
    // Puts an object with a shared built-in mesh and one material into the scene. The runtime
    // keeps the object; the renderer is returned for tests that need to refer to it later.
    MeshRenderer* add(PrimitiveType type, vec3 pos, vec3 scale, std::shared_ptr<Material> mat) {
        SceneObject* o = rt.createObject("Thing");
        o->transform().setPosition(pos);
        o->transform().setLocalScale(scale);
        o->addComponent<MeshFilter>()->setSharedMesh(MeshPrimitives::shared(type));
        auto* r = o->addComponent<MeshRenderer>();
        r->setSharedMaterials({std::move(mat)});
        return r;
    }
    // Pixel of the captured frame at a screen point (origin bottom-left), 0..255 per channel.
    glm::ivec3 at(vec2 p) const {
        const Image& img = host->lastCapture();
        int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1);
        // Image rows run from the top, so y is flipped: in a picture 480 high, y = 477 reads row
        // 2. Clamping makes a point off the screen read the nearest border pixel, so a wrong
        // projection shows up as a wrong colour and not as a bad memory access.
        int y = std::clamp(img.height - 1 - static_cast<int>(p.y), 0, img.height - 1);
        const uint8_t* px =
            &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
        return {px[0], px[1], px[2]};
    }
    // Drops the depth, so this reads whatever is in front at that pixel. Probe points must have a
    // clear line from the camera.
    glm::ivec3 atWorld(vec3 w) const { return at(vec2(camera->worldToScreenPoint(w))); }
    static void expectNear(glm::ivec3 got, glm::ivec3 want, int tolerance, const char* what) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], tolerance)
                << what << " channel " << i << " got " << got.x << "," << got.y << "," << got.z;
    }
    // Runs from 0 to 765; the tests below take a sum above 700 as white.
    static int brightness(glm::ivec3 c) { return c.x + c.y + c.z; }

    // Declared before the host, which is built on it: members are destroyed in reverse order, so
    // the host goes first.
    Runtime rt;
    std::unique_ptr<WindowHost> host;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

}  // namespace

TEST_F(WindowRender, SkyFloorAndUnlitBoxesLandWhereTheCameraSaysWithPlusXOnTheRight) {
    add(PrimitiveType::Cube, vec3(2, 0.5f, 8), vec3(1), material(Color(1, 0, 0, 1), ShadingModel::Unlit));
    add(PrimitiveType::Cube, vec3(-2, 0.5f, 8), vec3(1), material(Color(0, 1, 0, 1), ShadingModel::Unlit));
    // True asks for a capture; the pixel helpers read the last captured picture.
    host->frame(1 / 60.0f, true);
    ASSERT_EQ(host->lastCapture().width, host->drawableWidth());

    // 0.2, 0.4 and 0.9 times 255 give 51, 102 and 230, read near the top edge.
    expectNear(at(vec2(kW / 2, kH - 3)), {51, 102, 230}, 12, "sky");
    vec3 red = camera->worldToScreenPoint(vec3(2, 0.5f, 8));
    vec3 green = camera->worldToScreenPoint(vec3(-2, 0.5f, 8));
    // Guards against a mirrored picture: +X has to come out on the right both in the projection
    // and in the pixels.
    EXPECT_GT(red.x, kW / 2.0f);
    EXPECT_LT(green.x, kW / 2.0f);
    expectNear(at(vec2(red)), {255, 0, 0}, 6, "red box on the right");
    expectNear(at(vec2(green)), {0, 255, 0}, 6, "green box on the left");
    // The lit white floor between them is bright and neither red nor green.
    glm::ivec3 floor = atWorld(vec3(0, 0, 8));
    EXPECT_GT(brightness(floor), 450);
    EXPECT_LT(std::abs(floor.x - floor.y), 40);
}

TEST_F(WindowRender, ATallBoxCastsAVisibleShadowOnTheFloor) {
    vec3 base(0, 0, 9);
    add(PrimitiveType::Cube, base + vec3(0, 1.5f, 0), vec3(1, 3, 1),
        material(Color(0.9f, 0.6f, 0.2f, 1), ShadingModel::Lit));
    host->frame(1 / 60.0f, true);
    // Follow the light from the middle of the box down to the floor.
    vec3 d = light->direction();
    vec3 mid = base + vec3(0, 1.5f, 0);
    // The ray mid + d * t meets the floor where mid.y + d.y * t = 0. The light points down, so d.y
    // is negative and t positive. At 50 degrees d.y is about -0.77 and t about 1.96, which puts
    // the point some 1.26 units to the side, clear of the box's half width of 0.5.
    vec3 shadowPoint = mid + d * (-mid.y / d.y);
    vec3 sidePoint = base * 2.0f - shadowPoint;  // as far from the box, on its lit side
    int shadowed = brightness(atWorld(shadowPoint));
    int lit = brightness(atWorld(sidePoint));
    EXPECT_LT(shadowed, lit * 0.8) << "shadow " << shadowed << " lit " << lit;

    // The same pixel without shadows has to be as bright as the lit side. That rules out the box
    // itself, or plain shading, as the reason it was dark.
    light->setShadows(LightShadows::None);
    host->frame(1 / 60.0f, true);
    EXPECT_GT(brightness(atWorld(shadowPoint)), lit * 0.9);
}

// The surface looks drawn in the same single pass: a gradient runs from its colour at the bottom of
// the mesh up to the main colour, and water ripples with game time while a plain floor holds still.
TEST_F(WindowRender, GradientsDarkenTheFootAndWaterMovesWithTime) {
    auto block = material(Color(0.9f, 0.9f, 0.9f, 1), ShadingModel::Lit);
    block->setGradient({Color(0.2f, 0.2f, 0.2f, 1), GradientAxis::Up});
    add(PrimitiveType::Cube, vec3(-1.5f, 1.5f, 7), vec3(1, 3, 1), block);
    auto water = material(Color(0.3f, 0.7f, 0.95f, 1), ShadingModel::Lit);
    water->setWaves(1);
    // A quarter of the 10-unit plane, 2.5 units across. It is lifted by 0.02 so that it does not
    // fight with the floor at y = 0 for the same depth.
    add(PrimitiveType::Plane, vec3(1.5f, 0.02f, 9), vec3(0.25f), water);
    host->frame(1 / 60.0f, true);
    // Both probes lie on the box's near face, at a tenth and nine tenths of its height, so they
    // get the same light and differ by the gradient.
    const int foot = brightness(atWorld(vec3(-1.5f, 0.3f, 6.5f)));
    const int top = brightness(atWorld(vec3(-1.5f, 2.7f, 6.5f)));
    EXPECT_LT(foot, top * 0.6) << "foot " << foot << " top " << top;

    // Several points are added up because a single one might return to its old brightness by
    // chance.
    const std::vector<vec3> probes{vec3(1.2f, 0.02f, 8.6f), vec3(1.8f, 0.02f, 9.3f), vec3(1.5f, 0.02f, 9.9f)};
    std::vector<glm::ivec3> before;
    for (const vec3& p : probes) before.push_back(atWorld(p));
    const glm::ivec3 floorBefore = atWorld(vec3(-2, 0, 11));
    // Two thirds of a second of game time passes; only the last frame is captured.
    for (int i = 0; i < 40; ++i) host->frame(1 / 60.0f, i == 39);
    int moved = 0;
    for (size_t i = 0; i < probes.size(); ++i) moved += std::abs(brightness(atWorld(probes[i])) - brightness(before[i]));
    EXPECT_GT(moved, 15) << "the water stood still";
    expectNear(atWorld(vec3(-2, 0, 11)), floorBefore, 2, "plain floor");
}

TEST_F(WindowRender, CountsTheDrawCallsThePlanPredictsAndDrawsText) {
    auto blue = material(Color(0.3f, 0.5f, 1, 1), ShadingModel::Lit);
    // Five columns by six rows, all with one mesh and one material so that they can be drawn
    // together.
    for (int i = 0; i < 30; ++i)
        add(PrimitiveType::Cube, vec3(static_cast<float>(i % 5) - 2, 0.5f, 6 + static_cast<float>(i / 5)),
            vec3(0.5f), blue);
    auto glass = material(Color(1, 1, 1, 0.3f), ShadingModel::Lit);
    glass->setBlend(BlendMode::Alpha);
    add(PrimitiveType::Cube, vec3(0, 1, 4), vec3(2), glass);
    rt.createObject("Label")->addComponent<TextDrawer>();
    host->frame(1 / 60.0f, true);
    const RenderStats& drawn = rt.system<RenderWorld>().lastFrameStats();
    // The plan is made from the same scene at the same drawable size, so a difference means that
    // the GL renderer and the planner group objects differently.
    RenderStats planned = NullRenderer::plan(rt, host->drawableWidth(), host->drawableHeight());
    EXPECT_EQ(drawn.drawCalls, planned.drawCalls);
    EXPECT_EQ(drawn.shadowDrawCalls, planned.shadowDrawCalls);
    // 30 cubes, the floor and the glass. With fewer than ten calls for them, instancing must be at
    // work.
    EXPECT_EQ(drawn.instances, 32);
    EXPECT_LT(drawn.drawCalls, 10);

    int white = 0;
    // Debug text is placed from the top left, while these rows count from the bottom: the box
    // covers the 41 rows just under the top margin.
    for (int y = kH - 45; y < kH - 4; ++y)
        for (int x = 4; x < 120; ++x)
            if (brightness(at(vec2(x, y))) > 700) ++white;
    EXPECT_GT(white, 200);
}

// One overlay call draws the plate, the text and the tab in that order; a mirrored pane and a tinted
// ball of glass in one call both show.
TEST_F(WindowRender, ScreenItemsAndSeeThroughItemsKeepTheirOrderInSharedCalls) {
    rt.createObject("Label")->addComponent<TabbedLabel>();
    auto glass = material(Color(0, 0, 1, 0.6f), ShadingModel::Unlit);
    glass->setBlend(BlendMode::Alpha);
    auto tinted = material(Color(1, 1, 0, 0.6f), ShadingModel::Unlit);
    tinted->setBlend(BlendMode::Alpha);
    // A negative x scale reverses the winding. The pane shares its call with an unmirrored ball,
    // so that one call has to show both.
    MeshRenderer* pane = add(PrimitiveType::Cube, vec3(-1.5f, 1, 8), vec3(-1, 1, 1), glass);
    add(PrimitiveType::Sphere, vec3(1.5f, 1, 8), vec3(1), tinted);
    host->frame(1 / 60.0f, true);
    const RenderStats& drawn = rt.system<RenderWorld>().lastFrameStats();
    EXPECT_EQ(drawn.overlayDraws, 1);
    EXPECT_EQ(drawn.transparentDraws, 1);

    // The text starts at the plate's left edge, under the tab, so pure green here shows that the
    // tab was drawn after it.
    expectNear(at(vec2(30, 40)), {0, 255, 0}, 6, "the tab over the text");
    expectNear(at(vec2(205, 40)), {255, 0, 0}, 6, "the plate beyond the text");
    int white = 0;
    // The box starts right of the tab's edge at 60 and stays inside the plate, so anything white
    // in it is text.
    for (int y = 12; y < 68; ++y)
        for (int x = 62; x < 200; ++x)
            if (brightness(at(vec2(x, y))) > 700) ++white;
    EXPECT_GT(white, 150) << "the text over the plate";

    glm::ivec3 paneColour = atWorld(pane->transform().position());
    // Behind the pane the line of sight ends on the white floor near z = 12.7, not on the blue
    // sky. Red and blue are close there, so the surplus of blue comes from the glass.
    EXPECT_GT(paneColour.z, paneColour.x + 60) << "the mirrored pane shows";
    glm::ivec3 ball = atWorld(vec3(1.5f, 1, 8));
    // On a bare white floor red plus green would be about twice blue; the margin of 120 has to
    // come from the yellow ball.
    EXPECT_GT(ball.x + ball.y, 2 * ball.z + 120) << "the ball shows";
}

TEST_F(WindowRender, MouseTouchAndKeysReachInputWithTheOriginAtTheBottomLeft) {
    // SDL copies the event into its queue, so passing the address of the by-value parameter is
    // enough and the caller can go on changing its own event.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    // The window's own events (the pointer entering it) come first, so they do not land after ours.
    for (int i = 0; i < 3; ++i) {
        host->pumpEvents();
        host->frame(1 / 60.0f);
        SDL_Delay(20);
    }
    host->pumpEvents();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    push(k);
    // Pumping collects the events and the frame after it makes them visible to Input, so both are
    // needed before a check.
    ASSERT_TRUE(host->pumpEvents());
    host->frame(1 / 60.0f);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    EXPECT_EQ(Screen::height(), host->drawableHeight());
    vec3 p = Input::mousePosition();
    EXPECT_FLOAT_EQ(p.x, 10.0f * static_cast<float>(host->drawableWidth()) / kW);
    // SDL counts y from the top. With a drawable 480 high, 20 from the top becomes 460 from the
    // bottom.
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(host->drawableHeight()) -
                             20.0f * static_cast<float>(host->drawableHeight()) / kH);

    // Also releases the button before the touch below; a pointer still held would give no new
    // press.
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    host->pumpEvents();
    host->frame(1 / 60.0f);
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getMouseButton(0));

    // A finger is the pointer too: touch positions are fractions of the window.
    SDL_Event t{};
    t.type = SDL_FINGERDOWN;
    t.tfinger.fingerId = 7;
    t.tfinger.x = 0.5f;
    t.tfinger.y = 0.25f;
    push(t);
    host->pumpEvents();
    host->frame(1 / 60.0f);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    // A quarter down from the top is three quarters up from the bottom.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 0.75f * static_cast<float>(host->drawableHeight()));

    k.key.keysym.sym = SDLK_F3;
    push(k);
    host->pumpEvents();
    // Read without running a frame: the key is handled during the pump itself.
    EXPECT_TRUE(rt.system<RenderWorld>().developmentView());
    k.key.keysym.sym = SDLK_ESCAPE;
    push(k);
    // Escape makes the pump return false, the sign to leave the main loop.
    EXPECT_FALSE(host->pumpEvents());
}

TEST(WindowRun, ScreenshotModeWritesThePictureAndExitsZero) {
    std::string why;
    if (!vaultrun_test::ensureDisplay(why)) GTEST_SKIP() << "no display: " << why;
    auto file = testsupport::uniqueTempDir("shot") / "shot.png";
    Runtime rt;
    WindowOptions o;
    o.width = 180;
    o.height = 320;
    o.scene = "scenes/Demo";
    o.screenshotPath = file.string();
    o.frames = 3;
    // The exit codes seen in this test are 0 for success, 1 when the run cannot start (no window
    // or no such scene) and 2 when the picture cannot be written.
    int rc = runWindowed(rt, o);
    if (rc == 1) GTEST_SKIP() << "no GL window";
    ASSERT_EQ(rc, 0);
    Image img;
    ASSERT_TRUE(Image::load(file.string(), img));
    EXPECT_EQ(img.width, 180);
    EXPECT_EQ(img.height, 320);
    std::filesystem::remove_all(file.parent_path());

    o.screenshotPath = "/nonexistent-dir/x.png";
    EXPECT_EQ(runWindowed(rt, o), 2);
    o.scene = "scenes/NoSuchScene";
    // The picture path is still the bad one, so a result of 1 shows that the missing scene ends
    // the run before saving is tried.
    EXPECT_EQ(runWindowed(rt, o), 1);
}

TEST(WindowRun, TheBeforeFrameCallSeesEveryFrameNumberBeforeItRuns) {
    std::string why;
    if (!vaultrun_test::ensureDisplay(why)) GTEST_SKIP() << "no display: " << why;
    auto file = testsupport::uniqueTempDir("steps") / "steps.png";
    Runtime rt;
    WindowOptions o;
    o.width = 180;
    o.height = 320;
    o.scene = "scenes/Demo";
    o.screenshotPath = file.string();
    o.frames = 4;
    std::vector<std::pair<long long, long long>> calls;  // frame number, frames already run
    // Stores into the local list by reference, so the list has to outlive the run.
    o.beforeFrame = [&](long long frame) { calls.emplace_back(frame, Time::frameCount()); };
    int rc = runWindowed(rt, o);
    if (rc == 1) GTEST_SKIP() << "no GL window";
    ASSERT_EQ(rc, 0);
    // Cleared away before the count is asserted, since a failed assertion leaves the test at once.
    std::filesystem::remove_all(file.parent_path());
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, static_cast<long long>(i) + 1);
        // Compared with the first call and not with zero, because the frame counter's starting
        // value is not assumed. The third call has to see two more finished frames than the first.
        EXPECT_EQ(calls[i].second, calls[0].second + static_cast<long long>(i));
    }
}
