#include <cmath>

#include "RunnerFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

using namespace runner_test;
using engine::vec3;

namespace {

float yawOf(const engine::Transform& t) {
    vec3 f = t.forward();
    return std::atan2(f.x, f.z) * engine::kRad2Deg;
}

}  // namespace

// Only the skin turns towards the steering; the root and its sensors keep facing +Z.
TEST(PlayerControlMoves, RunningTurnsTheSkinWhileSteering) {
    RunnerWorld w;
    w.box("Floor", {0, -0.5f, 0}, {20, 1, 40});
    PlayerControl* racer = w.spawnRulesOnly({0, 0, 0});
    racer->horMove = 1;
    racer->rb->setVelocity({6, 0, 0});  // horMove 1 at the template's movingSpeed
    racer->Running();
    EXPECT_FLOAT_EQ(racer->rb->velocity().z, 10.0f);  // the template's speed
    EXPECT_NEAR(yawOf(racer->anim->transform()), std::atan2(6.0f, 10.0f) * engine::kRad2Deg, 1e-3f);
    EXPECT_NEAR(yawOf(racer->transform()), 0.0f, 1e-5f);

    racer->horMove = 0;
    racer->Running();
    w.frames(15);  // the 0.2 s turn back
    EXPECT_NEAR(yawOf(racer->anim->transform()), 0.0f, 1e-3f);
}

TEST(PlayerControlMoves, JumpPlaysSoundAndDustAndPushesUp) {
    RunnerWorld w;
    w.box("Floor", {0, -0.5f, 0}, {20, 1, 40});
    PlayerControl* racer = w.spawnRulesOnly({0, 0, 0});
    racer->rb->setVelocity({0, 0, 0});
    racer->Jump(2);  // a jump attack's strength
    EXPECT_FLOAT_EQ(racer->rb->velocity().y, 8.0f);  // 2 x jumpForce 4 on a mass of 1
    EXPECT_TRUE(racer->anim->getBool("Jump"));
    EXPECT_FALSE(racer->jumping);  // only the jump state and a revive set it
    EXPECT_TRUE(racer->fallVfx->isPlaying());
    ASSERT_TRUE(racer->audioSource);
    EXPECT_EQ(racer->audioSource->clip(), racer->jumpClip);
    EXPECT_TRUE(racer->audioSource->isPlaying());
}

TEST(PlayerControlMoves, HitsAndBonusesChangeTheSpeedFactor) {
    RunnerWorld w;
    PlayerControl* racer = w.spawnRulesOnly({0, 20, 0}, false);
    racer->speedComponent()->AdjustSpeed(12);
    racer->PlayHitUIAnim();
    EXPECT_FLOAT_EQ(racer->speedComponent()->speedAdjust, 0.1f);
    racer->PlayPlusUIAnim();
    EXPECT_NEAR(racer->speedComponent()->speedAdjust, 0.125f, 1e-6f);
}

// The finish approach holds the racer: no finger, steered to the finish point's X and facing it;
// afterwards the local racer steers again facing +Z, a bot stays without finger control.
TEST(PlayerControlMoves, FinishApproachTakesTheFingerAway) {
    for (const char* tag : {"Player", "Bot"}) {
        SCOPED_TRACE(tag);
        RunnerWorld w;
        engine::Screen::setSize(540, 960);
        w.box("Floor", {0, -0.5f, 0}, {40, 1, 200});
        PlayerControl* racer = w.spawnRulesOnly({0, 0, 0});
        racer->sceneObject().setTag(tag);
        engine::SceneObject* finish = w.runtime.createObject("Finish Point");
        finish->transform().setPosition({3, 0, 40});

        racer->startRotatingTowardsFinish(&finish->transform());
        EXPECT_TRUE(racer->rotatingTowardsFinish());
        w.runtime.input().setPointer(true, {100, 400});
        w.frames(1);
        w.runtime.input().movePointer({400, 400});
        w.frames(100);  // past the 1.5 s move
        EXPECT_TRUE(racer->NOT_CONTROLLING);
        EXPECT_FLOAT_EQ(racer->horMove, 0.0f);
        EXPECT_NEAR(racer->transform().position().x, 3.0f, 0.05f);
        vec3 toFinish = finish->transform().position() - racer->transform().position();
        EXPECT_NEAR(yawOf(racer->transform()), std::atan2(toFinish.x, toFinish.z) * engine::kRad2Deg, 0.5f);

        racer->finishRotatingTowardsFinish();
        w.frames(2);
        EXPECT_FALSE(racer->rotatingTowardsFinish());
        EXPECT_NEAR(yawOf(racer->transform()), 0.0f, 1e-4f);
        const bool local = std::string(tag) == "Player";
        EXPECT_EQ(racer->NOT_CONTROLLING, !local);
        w.runtime.input().movePointer({235, 400});  // a fresh drag only reaches the local racer
        w.runtime.input().setPointer(false, {235, 400});
        w.runtime.input().setPointer(true, {100, 400});
        w.frames(1);
        w.runtime.input().movePointer({235, 400});
        w.frames(1);
        EXPECT_FLOAT_EQ(racer->horMove, local ? 2.0f : 0.0f);
    }
}
