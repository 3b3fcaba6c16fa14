/*
 * Checks how a racer's speed factor grows, is capped and is set directly, and how the sensor group
 * and boost effect follow it. Each test builds its own RunnerWorld and gets a small racer from
 * makeRig, with no body or animator. Growth is tested by stepping frames, while the direct calls
 * are checked at once, without a frame in between.
 */
#include "RunnerFixture.h"
#include "engine/render/ParticleSystem.h"

using namespace runner_test;
using engine::vec3;

namespace {

// A racer root with its speed component, the sensor group and a boost effect.
struct SpeedRig {
    // Plain pointers to things created through the world's runtime; the rig frees nothing, so use
    // it only while that world lives.
    PlayerSpeedAdjust* speed;
    engine::Transform* group;
    engine::ParticleSystem* boost;
};

SpeedRig makeRig(RunnerWorld& w) {
    engine::SceneObject* root = w.runtime.createObject("Racer");
    engine::SceneObject* group = w.runtime.createObject("Raycasts", &root->transform());
    engine::SceneObject* fx = w.runtime.createObject("Boost", &root->transform());
    auto* boost = fx->addComponent<engine::ParticleSystem>();
    // The effect must begin silent, so that a playing effect in a test can only come from a call
    // on the speed component.
    boost->settings().playOnAwake = false;
    boost->stop();
    auto* speed = root->addComponent<PlayerSpeedAdjust>();
    speed->raycasts = &group->transform();
    speed->BoostEffect = boost;
    return {speed, &group->transform(), boost};
}

}  // namespace

TEST(PlayerSpeedAdjust, StaysAtOneUntilTheGameStarts) {
    RunnerWorld w;
    GameManager* game = w.gameManager(false);
    SpeedRig rig = makeRig(w);
    // Had growth run here, 30 frames at 0.005 each would already give 1.15.
    w.frames(30);
    EXPECT_FLOAT_EQ(rig.speed->speedAdjust, 1.0f);
    game->isGameStart = true;
    // 60 frames x 0.005 adds 0.3 to the starting 1.
    w.frames(60);  // per rendered frame, not per second
    EXPECT_NEAR(rig.speed->speedAdjust, 1.3f, 1e-4f);
    EXPECT_NEAR(rig.group->localScale().z, rig.speed->speedAdjust, 1e-6f);
}

TEST(PlayerSpeedAdjust, GrowthStopsAtTheCap) {
    RunnerWorld w;
    w.gameManager(true);
    SpeedRig rig = makeRig(w);
    w.frames(1);
    // The cap is tested before the step is added: 39.999 is below 40, so one more 0.005 goes on
    // and gives 40.004, where growth stops.
    rig.speed->AdjustSpeed(39.999f);
    w.frames(1);
    EXPECT_NEAR(rig.speed->speedAdjust, 40.004f, 1e-4f);
    w.frames(20);
    EXPECT_NEAR(rig.speed->speedAdjust, 40.004f, 1e-4f);

    // Exactly 40 already counts as capped, so neither frames nor bonuses change it.
    rig.speed->AdjustSpeed(40.0f);
    w.frames(5);
    EXPECT_FLOAT_EQ(rig.speed->speedAdjust, 40.0f);
    rig.speed->PlusSpeed(0.025f);
    rig.speed->FakePlusSpeed();
    EXPECT_FLOAT_EQ(rig.speed->speedAdjust, 40.0f);

    // Below the cap a bonus may overshoot it by its own amount.
    rig.speed->AdjustSpeed(39.99f);
    rig.speed->PlusSpeed(0.025f);
    EXPECT_NEAR(rig.speed->speedAdjust, 40.015f, 1e-4f);
}

// The group moves and stretches together so its local z 0.32 stays where it is.
TEST(PlayerSpeedAdjust, SensorGroupFollowsTheFactor) {
    struct Case {
        const char* what;
        float from;
        void (*change)(PlayerSpeedAdjust&);
        float factor, groupZ;
    };
    // The expected groupZ is 0.32 x (1 - factor): factor 0.1 gives 0.288 and factor 2 gives -0.32.
    const Case cases[] = {
        {"hit from 12", 12, [](PlayerSpeedAdjust& s) { s.XSpeed(); }, 0.1f, 0.288f},
        {"factor 2", 1, [](PlayerSpeedAdjust& s) { s.AdjustSpeed(2); }, 2, -0.32f},
        {"back to 1", 3, [](PlayerSpeedAdjust& s) { s.AdjustSpeed(1); }, 1, 0},
        {"bonus", 1, [](PlayerSpeedAdjust& s) { s.PlusSpeed(0.025f); }, 1.025f, -0.008f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunnerWorld w;
        SpeedRig rig = makeRig(w);
        // No frame runs in this test, so growth can't blur the result. Starting at 3 shows that
        // returning to 1 brings the offset back to 0.
        rig.speed->AdjustSpeed(c.from);
        c.change(*rig.speed);
        EXPECT_NEAR(rig.speed->speedAdjust, c.factor, 1e-5f);
        EXPECT_NEAR(rig.group->localPosition().z, c.groupZ, 1e-5f);
        EXPECT_EQ(rig.group->localPosition().x, 0.0f);
        EXPECT_NEAR(rig.group->localScale().z, c.factor, 1e-5f);
        EXPECT_EQ(rig.group->localScale().x, 1.0f);
        // A point at local z 0.32 of the group does not move.
        EXPECT_NEAR(rig.group->transformPoint(vec3(0, 0, 0.32f)).z, 0.32f, 1e-5f);
    }
}

TEST(PlayerSpeedAdjust, BoostEffectFollowsTheBoosterCall) {
    RunnerWorld w;
    SpeedRig rig = makeRig(w);
    rig.speed->AdjustSpeed(1.5f, false);  // stopping an effect that is not playing
    EXPECT_FALSE(rig.boost->isPlaying());
    rig.speed->AdjustSpeed(3, true);
    EXPECT_TRUE(rig.boost->isPlaying());
    EXPECT_FLOAT_EQ(rig.speed->speedAdjust, 3.0f);
    rig.speed->AdjustSpeed(1, false);
    EXPECT_FALSE(rig.boost->isPlaying());
    EXPECT_FLOAT_EQ(rig.group->localScale().z, 1.0f);
}
