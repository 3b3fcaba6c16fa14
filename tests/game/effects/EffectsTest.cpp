// Shards, dust, boost streaks and confetti: when each effect fires, on the shipped templates where the
// game uses them, with real physics stepping the racers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/effects/FootDust.h"
#include "game/effects/SpeedTrail.h"
#include "game/effects/TriggerBurst.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "support/ContentWorld.h"

namespace {

// Checks when the visual effects of a race start and stop, using the shipped racer, bot and glass
// templates. A test spawns its objects, provokes an effect through a collision, a body velocity, a
// speed change or a game-end message, steps some frames and then reads particle counts, a puff
// counter or a trail's emitting flag. Racers float without gravity, so a test decides how they
// move. Checks that nothing happens come before the triggering event, because particles left alive
// from it would blur a later count.
class Effects : public ::testing::Test, public testsupport::ContentWorld {
protected:
    // A racer from the shipped template, floating with gravity off, after its start-up.
    PlayerControl* racer(const std::string& templatePath, engine::vec3 at) {
        auto* r = spawnStarted<PlayerControl>(templatePath, at);
        if (r && r->rb) r->rb->setUseGravity(false);
        // Null when the template gives no racer, so a test that uses the pointer asserts it first.
        return r;
    }
    // Adds up the live particles of the systems found from this object down, so a test need not
    // know which system an effect plays on.
    static int particlesBelow(engine::SceneObject& o) {
        int n = 0;
        for (auto* ps : o.getComponentsInChildren<engine::ParticleSystem>(true)) n += ps->particleCount();
        return n;
    }
};

TEST_F(Effects, AGlassPaneBurstsIntoShardsForTheFirstRacerOnly) {
    engine::SceneObject* pane = spawn("templates/course/GlassPane", engine::vec3(0, 0, 20));
    ASSERT_TRUE(pane);
    engine::Transform* found = pane->transform().find("Trigger");
    ASSERT_TRUE(found);
    engine::SceneObject* trigger = &found->sceneObject();
    frames(1);
    EXPECT_EQ(particlesBelow(*trigger), 0);

    // Something that is not a racer passes through without breaking anything.
    box("Crate", engine::vec3(0, 2, 18), engine::vec3(1));
    frames(2);
    EXPECT_EQ(particlesBelow(*trigger), 0);

    racer("templates/Bot", engine::vec3(0, 1, 18));
    frames(2);
    // Kept as a ceiling for the second racer: shards may expire in the meantime, but the count
    // must not rise, hence the "at most" check below.
    const int shards = particlesBelow(*trigger);
    EXPECT_GE(shards, 100) << "a pane breaks into many small pieces";
    auto* burst = trigger->getComponent<TriggerBurst>();
    ASSERT_TRUE(burst);
    EXPECT_TRUE(burst->burst());

    racer("templates/Racer", engine::vec3(1, 1, 18));
    frames(2);
    EXPECT_LE(particlesBelow(*trigger), shards) << "a second racer breaks nothing more";
    // Long enough for the last shard's lifetime to run out.
    seconds(2.5);
    EXPECT_EQ(particlesBelow(*trigger), 0) << "the shards fall and are gone";
}

TEST_F(Effects, DustPuffsWhenARacerLandsHardOrSetsOff) {
    PlayerControl* r = racer("templates/Racer", engine::vec3(0, 30, 0));
    ASSERT_TRUE(r);
    // With the control component off, the velocity written in the loop below is what moves the
    // body.
    r->setEnabled(false);
    auto* dust = r->sceneObject().getComponentInChildren<FootDust>();
    ASSERT_TRUE(dust);
    // Start-up may already have counted a puff, so the steps compare the difference from this
    // value.
    const int before = dust->puffs();
    struct Step {
        engine::vec3 velocity;
        int frames;
        int puffs;  // after the step, counted from the start
        const char* what;
    };
    // The puffs column is a running total. Going from rest to 12 or to 6 adds one, and so does the
    // end of a fall at 12. The end of a drop at 3 adds none, nor does stopping. The order matters,
    // since each step is judged against the motion before it.
    const std::vector<Step> steps = {
        {{0, 0, 0}, 5, 0, "standing"},
        {{0, 0, 12}, 5, 1, "sets off"},
        {{0, 0, 12}, 10, 1, "keeps running"},
        {{0, -3, 12}, 10, 1, "a gentle drop"},
        {{0, 0, 12}, 3, 1, "ends without a landing"},
        {{0, -12, 12}, 10, 1, "a fast fall"},
        {{0, 0, 12}, 3, 2, "lands"},
        {{0, 0, 0}, 5, 2, "stops"},
        {{0, 0, 6}, 3, 3, "sets off again"},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i) {
            // Written again before each frame, so that contacts or damping in the physics step
            // cannot wear the velocity down during a step.
            r->rb->setVelocity(s.velocity);
            frames(1);
        }
        EXPECT_EQ(dust->puffs() - before, s.puffs) << s.what;
    }
    EXPECT_GT(particlesBelow(dust->sceneObject()), 0);
}

TEST_F(Effects, TheBoostStreakShowsWhileABoosterBoostsTheRacer) {
    PlayerControl* r = racer("templates/Racer", engine::vec3(0, 30, 0));
    ASSERT_TRUE(r);
    auto* streak = r->sceneObject().getComponentInChildren<SpeedTrail>();
    ASSERT_TRUE(streak);
    auto* trail = streak->getComponent<engine::TrailRenderer>();
    auto* speed = r->getComponent<PlayerSpeedAdjust>();
    ASSERT_TRUE(trail && speed);
    EXPECT_FALSE(trail->emitting());
    speed->AdjustSpeed(3, false);  // faster, but not by a booster
    frames(2);
    EXPECT_FALSE(trail->emitting());
    // The factor is lower than the 3 above, so it is the booster flag and not the speed that turns
    // the streak on.
    speed->AdjustSpeed(2, true);
    frames(2);
    EXPECT_TRUE(trail->emitting());
    speed->AdjustSpeed(1, false);
    frames(2);
    EXPECT_FALSE(trail->emitting());
}

TEST_F(Effects, ConfettiRainsOverTheLocalRacerOnVictoryOnly) {
    // Has to exist before the GameManager, which would otherwise load the boot scene.
    runtime.createObject("FromZero");
    auto* game = runtime.createObject("GameManager")->addComponent<GameManager>();
    PlayerControl* player = racer("templates/Racer", engine::vec3(0, 30, 0));
    PlayerControl* bot = racer("templates/Bot", engine::vec3(4, 30, 0));
    ASSERT_TRUE(player && bot);
    // This assignment is what makes one racer the local one; the bot is in the same world but
    // never assigned.
    game->player = player;
    auto confetti = [](PlayerControl* r) {
        engine::Transform* c = r->transform().find("Vfx/Confetti");
        return c ? c->sceneObject().getComponent<engine::ParticleSystem>() : nullptr;
    };
    // The lambda gives null when the template has no such child, and the checks below dereference
    // its result.
    ASSERT_TRUE(confetti(player) && confetti(bot));

    // The defeat is sent first: after a victory, confetti still in the air would spoil the zero
    // check.
    game->OnGameEnd.Send(false);
    frames(5);
    EXPECT_EQ(confetti(player)->particleCount(), 0) << "no celebration of a defeat";

    game->OnGameEnd.Send(true);
    frames(30);
    EXPECT_GT(confetti(player)->particleCount(), 50);
    EXPECT_EQ(confetti(bot)->particleCount(), 0) << "a bot's win is not the player's";
}

}  // namespace
