/*
 * Loads the demo scene, checks that loading logged no error or warning, runs 30 frames on a
 * headless host and then plans a frame to check shadows, instance count and draw calls.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

TEST(DemoScene, LoadsCleanlyAndDrawsInFewCalls) {
    Runtime rt;
    Screen::setSize(540, 960);
    // Cleared first, so the entries read below can only come from the load.
    Log::clear();
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow("scenes/Demo", error)) << error;
    for (const auto& e : Log::entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    for (const auto& e : Log::entries()) EXPECT_NE(e.level, LogLevel::Warning) << e.text;
    ASSERT_TRUE(Camera::main());
    EXPECT_TRUE(rt.findObjectOfType<RenderSettings>());
    HeadlessHost host(rt);
    host.runFrames(30);
    // One live particle in one system is enough.
    bool particles = false;
    for (ParticleSystem* ps : rt.findObjectsOfType<ParticleSystem>())
        particles = particles || ps->particleCount() > 0;
    EXPECT_TRUE(particles);
    RenderFrame frame;
    RenderStats st = NullRenderer::plan(rt, 540, 960, &frame);
    EXPECT_TRUE(frame.sun.shadows);
    EXPECT_GT(st.instances, 40);
    EXPECT_LT(st.drawCalls, 60);
}
