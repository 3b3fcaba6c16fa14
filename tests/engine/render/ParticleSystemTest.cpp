/*
 * Steps particle systems frame by frame under a headless host and compares particle counts and
 * play states with values worked out by hand. Most tests build their system through one helper
 * that fills in the settings before the object becomes active; the last one loads it from a scene
 * file instead. The frame counts rest on sixty steps to the second, so a change to the host's step
 * would shift the expected numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

// A system built inactive, so its settings are in place before playOnAwake runs.
ParticleSystem* makeSystem(Runtime& rt, const std::function<void(ParticleSystem::Settings&)>& setup,
                           const std::string& name = "FX") {
    SceneObject* o = rt.createObject(name);
    o->setActive(false);
    auto* ps = o->addComponent<ParticleSystem>();
    setup(ps->settings());
    o->setActive(true);
    return ps;
}

}  // namespace

TEST(ParticleSystem, BurstsAndRateOverTimeThenPlayingEndsWithTheLastParticle) {
    Runtime rt;
    HeadlessHost host(rt);
    auto* ps = makeSystem(rt, [](auto& s) {
        s.looping = false;
        s.duration = 1;
        s.rateOverTime = 10;
        // Each entry is time, count, cycles and interval. The second one releases 3 particles at
        // 0.5 s and 3 more at 0.6 s.
        s.bursts = {{0, 5, 1, 0.05f}, {0.5f, 3, 2, 0.1f}};
        s.startLifetime = FloatRange(2);
    });
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);  // bursts come out in the first simulated step
    host.runFrames(1);
    // The rate adds only a sixth of a particle in one step, so just the first burst shows.
    EXPECT_EQ(ps->particleCount(), 5);
    host.runFrames(59);  // one second in all
    // 5 + 6 + 10 = 21. Nothing has expired yet, as a lifetime of 2 s is longer than the second
    // simulated.
    EXPECT_EQ(ps->particleCount(), 5 + 3 * 2 + 10);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // particles still alive
    // The last particles appear near 1 s and die near 3 s; 190 frames in all reach about 3.17 s.
    host.runFrames(130);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystem, StopEndsPlayingAtOnceAndClearRemovesParticles) {
    Runtime rt;
    HeadlessHost host(rt);
    auto* ps = makeSystem(rt, [](auto& s) {
        s.rateOverTime = 60;
        s.startLifetime = FloatRange(0.5f);
    });
    host.runFrames(10);
    // Ten steps at 60 a second give about ten particles, and a lifetime of 30 frames means none
    // has died yet.
    int alive = ps->particleCount();
    EXPECT_GT(alive, 5);
    ps->stop();
    // Unlike a system that runs out by itself, a stopped one no longer counts as playing while its
    // particles live on; isAlive tells the two apart.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isAlive());
    host.runFrames(1);
    EXPECT_LE(ps->particleCount(), alive);
    // Forty frames outlast the 30-frame lifetime of the youngest particle.
    host.runFrames(40);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->play();
    host.runFrames(10);
    EXPECT_GT(ps->particleCount(), 0);
    ps->stop(true, ParticleStopBehavior::StopEmittingAndClear);
    // Checked with no frame in between: the clearing happens inside the call.
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, EmissionHandleSetsTheRateAndOutlivesItsSystemSafely) {
    Runtime rt;
    HeadlessHost host(rt);
    auto* ps = makeSystem(rt, [](auto& s) {
        s.rateOverTime = 0;
        // Far longer than the test, so the count equals the number of particles ever emitted.
        s.startLifetime = FloatRange(100);
    });
    ParticleSystem::EmissionModule emission = ps->emission();
    host.runFrames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    emission.setRateOverTime(31);
    host.runFrames(60);
    // 31 a second is about 0.52 per step. The exact total needs the fraction carried from step to
    // step; dropping it would give none at all.
    EXPECT_EQ(ps->particleCount(), 31);
    EXPECT_FLOAT_EQ(emission.rateOverTime(), 31);

    rt.destroy(&ps->sceneObject());
    host.runFrames(1);
    emission.setRateOverTime(5);  // no target any more: nothing happens
    // Reading through the handle after its system is gone gives 0, not the 5 just passed in.
    EXPECT_EQ(emission.rateOverTime(), 0);
}

TEST(ParticleSystem, PlayOnAwakeStartDelayPauseAndChildren) {
    Runtime rt;
    HeadlessHost host(rt);
    auto* parent = makeSystem(rt, [](auto& s) {
        s.playOnAwake = false;
        s.rateOverTime = 60;
        s.startDelay = 0.5f;
    });
    auto* child = makeSystem(
        rt, [](auto& s) { s.playOnAwake = false; }, "Child");
    // The transform parent is what lets play, pause and stop on the parent reach the child.
    child->transform().setParent(&parent->transform());
    host.runFrames(5);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());

    parent->play();
    EXPECT_TRUE(child->isPlaying());
    // The delay of 0.5 s is 30 frames: 29 stay inside it and 32 are past it.
    host.runFrames(29);
    EXPECT_EQ(parent->particleCount(), 0);  // still in the start delay
    host.runFrames(3);
    EXPECT_GT(parent->particleCount(), 0);

    parent->pause();
    EXPECT_TRUE(parent->isPaused());
    int frozen = parent->particleCount();
    host.runFrames(10);
    EXPECT_EQ(parent->particleCount(), frozen);
    // False limits the call to this system, so the child stays in the pause it got from its
    // parent.
    parent->play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_TRUE(child->isPaused());

    parent->stop();
    EXPECT_FALSE(child->isPlaying());
}

TEST(ParticleSystem, WorldSpaceParticlesStayBehindAMovingEmitter) {
    Runtime rt;
    HeadlessHost host(rt);
    auto* ps = makeSystem(rt, [](auto& s) {
        s.simulationSpace = ParticleSpace::World;
        // With no speed of their own, particles stay where they were emitted and their positions
        // record the path.
        s.startSpeed = FloatRange(0);
        s.rateOverTime = 0;
        s.rateOverDistance = 2;
        s.startLifetime = FloatRange(10);
    });
    // One frame at the origin comes before the moves, so the system is already running when the
    // first unit is travelled.
    host.runFrames(1);
    for (int i = 1; i <= 10; ++i) {
        ps->transform().setPosition(vec3(0, 0, static_cast<float>(i)));
        host.runFrames(1);
    }
    // Ten moves of one unit at 2 particles per unit.
    EXPECT_EQ(ps->particleCount(), 20);
    float minZ = 100, maxZ = -100;
    for (const Particle& p : ps->particles()) {
        minZ = std::min(minZ, p.position.z);
        maxZ = std::max(maxZ, p.position.z);
    }
    EXPECT_LT(minZ, 1.0f);  // a trail along the path, not a clump at the end
    EXPECT_GT(maxZ, 9.0f);
}

TEST(ParticleSystem, ReadsItsSettingsFromSceneData) {
    auto dir = testsupport::uniqueTempDir("ps");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene is loaded.
    std::ofstream(dir / "Fx.json")
        << R"({"name": "Fx", "objects": [ {"id": 1, "name": "Confetti", "components": [
        {"type": "ParticleSystem", "looping": false, "duration": 2, "startLifetime": [1, 2], "startSize": 0.3,
         "bursts": [{"time": 0, "count": 40}], "startColors": [[1, 0, 0, 1], [0, 0, 1, 1]], "shape": 3,
         "renderMode": 1, "material": "materials/Confetti"} ] } ] })";
    Runtime rt;
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow((dir / "Fx.json").string(), error)) << error;
    auto* ps = rt.findObjectOfType<ParticleSystem>();
    ASSERT_TRUE(ps);
    const auto& s = ps->settings();
    EXPECT_FALSE(s.looping);
    // A pair in the data becomes a range from 1 to 2; the single number given for startSize is
    // accepted as a range as well.
    EXPECT_FLOAT_EQ(s.startLifetime.min, 1);
    EXPECT_FLOAT_EQ(s.startLifetime.max, 2);
    EXPECT_FLOAT_EQ(s.startSize.max, 0.3f);
    ASSERT_EQ(s.bursts.size(), 1u);
    EXPECT_EQ(s.bursts[0].count, 40);
    EXPECT_EQ(s.startColors.size(), 2u);
    // The data holds plain numbers, 3 for Cone and 1 for Stretched, so the numbering of these
    // enums is part of the scene format.
    EXPECT_EQ(s.shape, ParticleShape::Cone);
    EXPECT_EQ(s.renderMode, ParticleRenderMode::Stretched);
    ASSERT_TRUE(s.material);
    EXPECT_TRUE(s.material->transparent());
    HeadlessHost host(rt);
    host.runFrames(1);
    EXPECT_EQ(ps->particleCount(), 40);
    // Each particle takes one of the listed colours whole, not a blend of them, which is why exact
    // comparison works.
    for (const Particle& p : ps->particles())
        EXPECT_TRUE(p.startColor == Color(1, 0, 0, 1) || p.startColor == Color(0, 0, 1, 1));
    std::filesystem::remove_all(dir);
}
