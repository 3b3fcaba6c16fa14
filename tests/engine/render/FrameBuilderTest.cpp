/*
 * Builds small scenes in code and checks the frame that NullRenderer::plan works out from them:
 * how items are batched, sorted, culled and counted. Most tests make a Scene, add objects and call
 * plan, which fills a RenderFrame with the lists to draw and returns the totals as RenderStats.
 * Planning does not advance time, so tests about ageing lines, text or trails run frames on the
 * host between plans. Debug, DebugText and ScreenDraw are called without naming a runtime, and
 * what they draw lands in the frame of the Scene alive at that moment.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Debug.h"
#include "engine/render/DebugText.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// A minimal world for planning: a main camera at the origin looking down +Z, and a light. The
// expected draw counts include the shadow batches as well as the visible ones.
struct Scene {
    Runtime rt;
    // Must stay below rt: members are constructed in the order they are declared, and the host is
    // built from rt.
    HeadlessHost host{rt};
    std::shared_ptr<Material> red = std::make_shared<Material>("Red");
    std::shared_ptr<Material> blue = std::make_shared<Material>("Blue");
    std::shared_ptr<Material> glass = std::make_shared<Material>("Glass");

    Scene() {
        Screen::setSize(540, 960);
        glass->setBlend(BlendMode::Alpha);
        SceneObject* cam = rt.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        SceneObject* sun = rt.createObject("Sun");
        sun->transform().setEulerAngles(vec3(50, -30, 0));
        sun->addComponent<Light>();
    }
    // Takes the mesh from the shared primitives, so boxes of one type use the same mesh and can be
    // batched. The renderer is returned for tests that later disable it, scale it or swap its
    // materials.
    MeshRenderer* box(vec3 pos, Renderer::MaterialArray mats, PrimitiveType type = PrimitiveType::Cube) {
        SceneObject* o = rt.createObject("Box");
        o->transform().setPosition(pos);
        o->addComponent<MeshFilter>()->setSharedMesh(MeshPrimitives::shared(type));
        auto* r = o->addComponent<MeshRenderer>();
        r->setSharedMaterials(std::move(mats));
        return r;
    }
    // The size matches Screen::setSize in the constructor. A frame passed in again is filled anew,
    // which tests that plan several times rely on.
    RenderStats plan(RenderFrame* frame = nullptr) { return NullRenderer::plan(rt, 540, 960, frame); }
};

}  // namespace

TEST(FrameBuilder, OpaqueInstancesOfOneMeshAndMaterialAreOneDraw) {
    Scene s;
    // Ten columns 0.4 apart and 15 rows deep: x runs from -2 to 1.6 and z from 20 to 34, which
    // keeps all 150 boxes in view, as a culled one would not be counted.
    for (int i = 0; i < 150; ++i)
        s.box(vec3(static_cast<float>(i % 10) * 0.4f - 2, 0, 20 + static_cast<float>(i / 10)), {s.red});
    RenderFrame f;
    RenderStats st = s.plan(&f);
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].models.size(), 150u);
    EXPECT_EQ(f.shadows.size(), 1u);
    // sky + one shadow batch + one opaque batch
    EXPECT_EQ(st.drawCalls, 3);
    EXPECT_EQ(st.instances, 150);
}

// Colours, surfaces and emission travel with each instance; only what the draw itself sets (mesh,
// texture, shading, sidedness) splits a batch.
TEST(FrameBuilder, OpaqueInstancesOfOneMeshShareADrawWhateverTheirColour) {
    Scene s;
    s.blue->setColor(Color(0, 0, 1, 1));
    s.blue->setRim(0.5f);
    s.blue->setEmission(vec3(0.1f, 0, 0));
    // These three each differ from red in one thing the draw call itself sets, so each must get a
    // batch of its own.
    auto textured = std::make_shared<Material>("Textured");
    textured->setMainTexture(Texture::white());
    auto flat = std::make_shared<Material>("Flat");
    flat->setShading(ShadingModel::Unlit);
    auto twoSided = std::make_shared<Material>("TwoSided");
    twoSided->setDoubleSided(true);
    for (int i = 0; i < 20; ++i) s.box(vec3(0, 0, 20 + static_cast<float>(i)), {i % 2 ? s.blue : s.red});
    for (int i = 0; i < 5; ++i)
        s.box(vec3(0, 4, 20 + static_cast<float>(i)), {s.blue}, PrimitiveType::Sphere);
    for (const auto& m : {textured, flat, twoSided}) s.box(vec3(0, 2, 20), {m});
    RenderFrame f;
    RenderStats st = s.plan(&f);
    ASSERT_EQ(f.opaque.size(), 5u);
    const auto& cubes = f.opaque[0];
    ASSERT_EQ(cubes.models.size(), 20u);
    ASSERT_EQ(cubes.looks.size(), 20u);
    EXPECT_EQ(cubes.looks[0].color, s.red->color());
    EXPECT_EQ(cubes.looks[1].color, Color(0, 0, 1, 1));
    EXPECT_EQ(cubes.looks[1].surface.x, 0.5f);
    EXPECT_EQ(vec3(cubes.looks[1].emission), vec3(0.1f, 0, 0));
    EXPECT_EQ(f.opaque[1].models.size(), 5u);
    // Shadows here depend on the shape alone, so the three special cubes join the other cubes: one
    // batch for cubes and one for spheres. With the sky and the five opaque batches that makes 8
    // calls.
    EXPECT_EQ(st.shadowDrawCalls, 2);
    EXPECT_EQ(st.drawCalls, 1 + 2 + 5);
}

TEST(FrameBuilder, SwappingTheMaterialArrayMakesAnObjectSeeThroughAndBack) {
    Scene s;
    MeshRenderer* wall = s.box(vec3(0, 0, 8), {s.red});
    s.box(vec3(0, 0, 20), {s.red});
    RenderFrame f;
    s.plan(&f);
    EXPECT_EQ(f.opaque.size(), 1u);
    EXPECT_TRUE(f.transparent.empty());

    // A copy, kept because the next line replaces the renderer's array.
    Renderer::MaterialArray saved = wall->sharedMaterials();
    wall->setSharedMaterials(Renderer::MaterialArray(saved.size(), s.glass));
    s.plan(&f);
    ASSERT_EQ(f.transparent.size(), 1u);
    EXPECT_EQ(f.opaque[0].models.size(), 1u);
    EXPECT_EQ(f.shadows[0].models.size(), 1u);  // see-through things cast no shadow
    wall->setSharedMaterials(saved);
    s.plan(&f);
    EXPECT_TRUE(f.transparent.empty());
    EXPECT_EQ(f.opaque[0].models.size(), 2u);
}

TEST(FrameBuilder, SeeThroughItemsAreSortedFarToNearAndSubMeshesUseTheirSlots) {
    Scene s;
    s.box(vec3(0, 0, 5), {s.glass});
    s.box(vec3(0, 0, 30), {s.glass});
    s.box(vec3(0, 0, 15), {s.glass});
    auto body = std::make_shared<Mesh>("Body");
    body->setVertices({{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {0, 2, 5}, {1, 2, 5}});
    body->setTriangles({0, 1, 2}, 0);
    body->setTriangles({1, 3, 4}, 1);
    body->setTriangles({3, 4, 2}, 2);
    body->recalculateNormals();
    SceneObject* o = s.rt.createObject("Racer");
    o->addComponent<MeshFilter>()->setSharedMesh(body);
    o->addComponent<MeshRenderer>()->setSharedMaterials({s.red, s.blue, s.glass});
    RenderFrame f;
    s.plan(&f);
    // Three glass boxes and the third sub-mesh of the body, whose slot holds glass.
    ASSERT_EQ(f.transparent.size(), 4u);
    for (size_t i = 1; i < f.transparent.size(); ++i)
        EXPECT_GE(f.transparent[i - 1].distance, f.transparent[i].distance);
    // Counts the batches checked in the loop, which would pass without checking anything if the
    // body were missing.
    int bodyOpaque = 0;
    for (const auto& b : f.opaque)
        if (b.mesh == body) {
            EXPECT_EQ(b.material, b.subMesh == 0 ? s.red : s.blue);
            ++bodyOpaque;
        }
    EXPECT_EQ(bodyOpaque, 2);
    // The body's shadow draws its two opaque sub-meshes, not the see-through one.
    int bodyShadows = 0;
    for (const auto& sh : f.shadows)
        if (sh.mesh == body) {
            EXPECT_FALSE(sh.wholeMesh);
            // Bit n stands for sub-mesh n: bits 0 and 1 are the red and blue slots, and bit 2, the
            // glass one, is clear.
            EXPECT_EQ(sh.subMeshMask, 0b011u);
            ++bodyShadows;
        }
    EXPECT_EQ(bodyShadows, 1);
}

TEST(FrameBuilder, CullsWhatTheCameraCannotSeeAndSkipsBrokenMeshes) {
    Scene s;
    s.box(vec3(0, 0, 10), {s.red});
    s.box(vec3(0, 0, -10), {s.red});   // behind
    s.box(vec3(500, 0, 10), {s.red});  // far to the side
    auto broken = std::make_shared<Mesh>("Broken");
    broken->setVertices({{0, 0, 10}});
    // Vertices 1 and 2 do not exist, as the mesh has only one.
    broken->setTriangles({0, 1, 2});
    SceneObject* o = s.rt.createObject("Broken");
    o->addComponent<MeshFilter>()->setSharedMesh(broken);
    o->addComponent<MeshRenderer>();
    Log::clear();
    RenderFrame f;
    s.plan(&f);
    // The broken mesh is skipped and reported, not counted as culled.
    EXPECT_EQ(f.culled, 2);
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].models.size(), 1u);
    bool reported = false;
    for (const auto& e : Log::entries())
        reported = reported || e.text.find("mesh 'Broken'") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST(FrameBuilder, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    Scene s;
    MeshRenderer* a = s.box(vec3(0, 0, 10), {s.red});
    MeshRenderer* b = s.box(vec3(1, 0, 10), {s.red});
    a->setEnabled(false);
    b->sceneObject().setActive(false);
    RenderFrame f;
    s.plan(&f);
    EXPECT_TRUE(f.opaque.empty());
    a->setEnabled(true);
    s.plan(&f);
    EXPECT_EQ(f.opaque.size(), 1u);
}

// With no renderer to work out frames and the development view off nothing can show a debug line,
// so none is kept; with the view on they are.
TEST(FrameBuilder, HeadlessRunsKeepDebugLinesOnlyWithTheDevelopmentView) {
    Scene s;
    RenderWorld& world = s.rt.system<RenderWorld>();
    // Lasts 5 seconds and no frame is run, so the list is empty because the line was not kept, not
    // because it ran out.
    Debug::drawLine(vec3(0), vec3(1), Color(1, 0, 0, 1), 5.0f);
    EXPECT_TRUE(world.debugLines().all().empty());
    world.setDevelopmentView(true);
    Debug::drawLine(vec3(0), vec3(1), Color(1, 0, 0, 1), 5.0f);
    EXPECT_EQ(world.debugLines().all().size(), 1u);
}

TEST(FrameBuilder, TextAndLinesLiveForTheirFrameOnly) {
    Scene s;
    // With a renderer in the runtime, debug lines are kept even while the development view is off.
    // Without it the two lines below would be dropped, and the plan after switching the view on
    // would find none.
    s.rt.system<NullRenderer>();
    Debug::drawLine(vec3(0), vec3(1), Color(1, 0, 0, 1));
    Debug::drawLine(vec3(0), vec3(2), Color(0, 1, 0, 1), 1.0f);
    DebugText::drawInRect("16.7 ms (60 fps)", 0, 0, 540, 19, 19, Color(1, 0, 0, 1));
    RenderFrame f;
    RenderStats st = s.plan(&f);
    EXPECT_TRUE(f.lines.empty());  // development view off
    ASSERT_EQ(f.overlay.size(), 1u);
    ASSERT_FALSE(f.overlay[0].vertices.empty());
    // Upper-left of a top-left rectangle: glyphs sit in the top 19 pixels, left edge first.
    float minX = 1e9f, maxY = -1e9f, minY = 1e9f;
    for (const auto& v : f.overlay[0].vertices) {
        minX = std::min(minX, v.position.x);
        maxY = std::max(maxY, v.position.y);
        minY = std::min(minY, v.position.y);
    }
    EXPECT_LT(minX, 4);
    EXPECT_LE(maxY, 960.5f);
    // Overlay positions count y from the bottom, while the text rectangle counts from the top: its
    // 19 pixel height covers about 941 to 960 here.
    EXPECT_GT(minY, 960 - 22);
    EXPECT_EQ(st.overlayDraws, 1);

    s.rt.system<RenderWorld>().setDevelopmentView(true);
    s.plan(&f);
    EXPECT_EQ(f.lines.size(), 2u);
    s.host.runFrames(1);
    s.plan(&f);
    EXPECT_EQ(f.lines.size(), 1u);   // the one-second line remains
    EXPECT_TRUE(f.overlay.empty());  // text is per frame
    s.host.runFrames(70);
    s.plan(&f);
    EXPECT_TRUE(f.lines.empty());
}

TEST(FrameBuilder, ParticlesOfOneLookShareADrawAndFaceTheCamera) {
    Scene s;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = s.rt.createObject("Fx");
        o->transform().setPosition(vec3(static_cast<float>(i), 0, 10));
        auto* ps = o->addComponent<ParticleSystem>();
        ps->settings().startSpeed = FloatRange(0);
        ps->emit(10);
    }
    RenderFrame f;
    RenderStats st = s.plan(&f);
    ASSERT_EQ(f.particles.size(), 1u);
    // Three systems of 10 particles, each drawn as two triangles of 3 vertices: 180.
    EXPECT_EQ(f.particles[0].vertices.size(), 3u * 10u * 6u);
    EXPECT_EQ(st.particles, 30);
    // A billboard facing a camera that looks down +Z lies in a plane of constant z.
    const auto& v = f.particles[0].vertices;
    EXPECT_NEAR(v[0].position.z, v[2].position.z, 1e-4f);
}

TEST(FrameBuilder, NullRendererRecordsStatsInTheRenderStep) {
    Scene s;
    s.box(vec3(0, 0, 10), {s.red});
    s.rt.system<NullRenderer>();
    s.host.runFrames(2);
    // No plan is called here: running frames makes the renderer store its own totals. One box
    // gives the sky, one shadow batch and one opaque batch.
    const RenderStats& st = s.rt.system<RenderWorld>().lastFrameStats();
    EXPECT_EQ(st.drawCalls, 3);
    EXPECT_EQ(st.frame, s.rt.timeState().frameCount);
}

TEST(FrameBuilder, ATrailRecordsItsPathAndDrawsItAsARibbon) {
    Scene s;
    SceneObject* o = s.rt.createObject("Runner");
    o->transform().setPosition(vec3(0, 1, 10));
    auto* trail = o->addComponent<TrailRenderer>();
    trail->setTime(0.25f);
    // Each pass moves the object and runs one frame, which adds one point. Ten frames take about
    // 0.17 seconds, less than the 0.25 kept, so none has aged out.
    for (int i = 0; i < 10; ++i) {
        o->transform().setPosition(vec3(0, 1, 10 + static_cast<float>(i) * 0.5f));
        s.host.runFrames(1);
    }
    // A quarter second at 60 frames per second keeps about 15 frames of path.
    EXPECT_EQ(trail->points().size(), 10u);
    RenderFrame f;
    s.plan(&f);
    ASSERT_EQ(f.particles.size(), 1u);
    // Ten points make nine segments of two triangles each, so 54 vertices.
    EXPECT_EQ(f.particles[0].vertices.size(), 9u * 6u);
    Bounds b = trail->bounds();
    EXPECT_NEAR(b.max().z - b.min().z, 4.5f + 0.3f, 1e-3f);
    s.host.runFrames(20);  // standing still: the old points age out
    EXPECT_LE(trail->points().size(), 2u);
    // Switching the object off and on empties the trail, so an object reused elsewhere draws no
    // ribbon from its old place.
    trail->sceneObject().setActive(false);
    trail->sceneObject().setActive(true);
    EXPECT_TRUE(trail->points().empty());
}

// Glass, tinted glass and a glass ball in a row far to near share one call; an additive glow
// between them splits the row, since it blends another way.
TEST(FrameBuilder, SeeThroughItemsOfOneLookDrawAsOneCallWhateverTheirMeshAndColour) {
    Scene s;
    auto tinted = std::make_shared<Material>("Tinted");
    tinted->setBlend(BlendMode::Alpha);
    tinted->setColor(Color(0.2f, 0.9f, 0.3f, 0.4f));
    auto glow = std::make_shared<Material>("Glow");
    glow->setBlend(BlendMode::Additive);
    auto hidden = std::make_shared<Material>("Hidden");
    hidden->setBlend(BlendMode::Alpha);
    hidden->setColor(Color(1, 1, 1, 0));
    MeshRenderer* mirrored = s.box(vec3(0, 0, 30), {s.glass});
    mirrored->transform().setLocalScale(vec3(-1, 1, 1));
    s.box(vec3(0, 0, 25), {tinted}, PrimitiveType::Sphere);
    s.box(vec3(0, 0, 20), {hidden});
    s.box(vec3(0, 0, 15), {s.glass});
    s.box(vec3(0, 0, 10), {glow});
    s.box(vec3(0, 0, 5), {tinted});
    RenderFrame f;
    RenderStats st = s.plan(&f);
    ASSERT_EQ(f.transparent.size(), 5u) << "a material nobody can see is not drawn";
    // Far to near the items are box at 30, sphere at 25, box at 15, glow at 10, box at 5. The
    // first run covers items 0 to 2, so its end is 3; glow and the last box take one call each,
    // which makes 3.
    EXPECT_EQ(f.transparentRunEnd(0), 3u);
    EXPECT_EQ(st.transparentDraws, 3);
}

namespace {
// Each call makes a new texture, so two pictures of the same name still count as two.
std::shared_ptr<Texture> picture(const char* name) {
    Image img;
    img.width = img.height = 1;
    img.rgba = {255, 255, 255, 255};
    return std::make_shared<Texture>(name, img);
}
}  // namespace

// Quads and text of the screen interleave in one call and keep their order; only a change of clip
// rectangle or a ninth picture starts another; a quad nobody can see is left out.
TEST(FrameBuilder, ScreenQuadsAndTextShareACallInTheirOrder) {
    Scene s;
    s.rt.system<NullRenderer>();
    auto icon = picture("Icon");
    ScreenDraw::rect({10, 10, 100, 40}, Color(1, 0, 0, 1));
    ScreenText label;
    label.text = "GO";
    label.rect = {10, 10, 100, 40};
    label.size = 24;
    ScreenDraw::text(label);
    ScreenDraw::rect({10, 10, 50, 40}, Color(0, 1, 0, 1), icon);
    ScreenDraw::rect({0, 0, 540, 960}, Color(0, 0, 0, 0));
    ScreenDraw::rect({200, 10, 50, 40}, Color(1), icon);
    RenderFrame f;
    RenderStats st = s.plan(&f);
    ASSERT_EQ(f.overlay.size(), 1u);
    EXPECT_EQ(st.overlayDraws, 1);
    const auto& run = f.overlay[0];
    ASSERT_EQ(run.textures.size(), 2u);  // the font's atlas and the icon
    EXPECT_NE(run.textures[0].atlas, nullptr);
    EXPECT_EQ(run.textures[1].texture, icon);
    ASSERT_EQ(run.vertices.size(), 6u * 5u);  // a quad, two glyphs, two quads
    // Vertices carry the picture as a number counted from 1, with 0 for a quad without one: 1 is
    // textures[0], the atlas, and 2 is textures[1], the icon.
    EXPECT_EQ(run.vertices.front().texture, 0.0f);
    EXPECT_EQ(run.vertices.front().color, Color(1, 0, 0, 1));
    EXPECT_EQ(run.vertices[6].texture, 1.0f);
    EXPECT_EQ(run.vertices[18].texture, 2.0f);
    EXPECT_EQ(run.vertices[18].color, Color(0, 1, 0, 1));
    // The group of six vertices from 24 on is the last quad drawn; the invisible black one before
    // it took no vertices.
    EXPECT_EQ(run.vertices[24].position, vec2(200, 10));

    s.host.runFrames(1);
    for (int i = 0; i < RenderFrame::kOverlayTextures + 1; ++i)
        ScreenDraw::rect({0, 0, 10, 10}, Color(1), picture("Icon"));
    // Has no picture and would fit the second run, but its clip rectangle forces a third.
    ScreenDraw::rect({0, 0, 10, 10}, Color(1), nullptr, 0, ScreenRect{0, 0, 5, 5});
    s.plan(&f);
    ASSERT_EQ(f.overlay.size(), 3u);
    EXPECT_EQ(f.overlay[0].textures.size(), static_cast<size_t>(RenderFrame::kOverlayTextures));
    EXPECT_EQ(f.overlay[1].textures.size(), 1u);
    ASSERT_TRUE(f.overlay[2].clip.has_value());
}
