#include "RunnerFixture.h"
#include "engine/core/Time.h"
#include "game/racer/PlayerClimbingState.h"
#include "game/racer/PlayerFinishClimbingState.h"
#include "game/racer/PlayerJumpOverState.h"
#include "game/racer/PlayerJumpState.h"
#include "game/racer/PlayerRunningState.h"
#include "game/racer/PlayerSlidingDownState.h"
#include "game/racer/PlayerSlidingState.h"
#include "game/racer/PlayerUpdateStates.h"

using namespace runner_test;
using engine::vec3;

namespace {

const engine::AnimatorStateInfo kInfo{};

// The template racer released, its graph paused: the tests call the behaviours themselves, as the
// animator would.
struct StateRig {
    RunnerWorld w;
    PlayerControl* racer = nullptr;
    engine::Animator* anim = nullptr;

    explicit StateRig(bool floor = true, vec3 at = vec3(0)) {
        if (floor) w.box("Floor", {0, -0.5f, 0}, {20, 1, 200});
        racer = w.spawnRulesOnly(at);
        anim = racer->anim.get();
    }
};

}  // namespace

TEST(PlayerStates, RunningSetsTheFlagAndTheForwardSpeed) {
    StateRig r;
    PlayerRunningState s;
    r.racer->running = false;
    s.onStateEnter(*r.anim, kInfo, 0);
    EXPECT_TRUE(r.racer->running);
    r.racer->speedComponent()->AdjustSpeed(2);
    s.onStateUpdate(*r.anim, kInfo, 0);
    EXPECT_FLOAT_EQ(r.racer->rb->velocity().z, 20.0f);  // speed 10 x factor 2
    s.onStateExit(*r.anim, kInfo, 0);
    EXPECT_FALSE(r.racer->running);
}

// Only a revive and this enter set `jumping`; a racer dropped by a revive gets no new impulse.
TEST(PlayerStates, JumpEnterGivesOneImpulseUnlessAlreadyJumping) {
    for (bool already : {false, true}) {
        SCOPED_TRACE(already ? "already jumping" : "fresh jump");
        StateRig r;
        PlayerJumpState s;
        r.racer->jumping = already;
        r.racer->rb->setVelocity({0, 0, 0});
        s.onStateEnter(*r.anim, kInfo, 0);
        EXPECT_TRUE(r.racer->jumping);
        EXPECT_FLOAT_EQ(r.racer->rb->velocity().y, already ? 0.0f : 4.0f);  // jumpForce 4, mass 1
        EXPECT_EQ(r.anim->getBool("Jump"), !already);

        // "Jump" follows the ground sensor each frame, whatever the enter did.
        s.onStateUpdate(*r.anim, kInfo, 0);
        EXPECT_FALSE(r.anim->getBool("Jump"));
        r.racer->transform().setPosition({0, 30, 0});
        s.onStateUpdate(*r.anim, kInfo, 0);
        EXPECT_TRUE(r.anim->getBool("Jump"));
    }
}

TEST(PlayerStates, JumpExitLandsTheRacer) {
    StateRig r;
    PlayerJumpState s;
    s.onStateEnter(*r.anim, kInfo, 0);
    r.racer->getComponent<engine::CapsuleCollider>()->setIsTrigger(true);
    r.anim->setBool("ObstacleMedium", true);
    s.onStateExit(*r.anim, kInfo, 0);
    EXPECT_FALSE(r.racer->jumping);
    EXPECT_FALSE(r.anim->getBool("Jump"));
    EXPECT_FALSE(r.anim->getBool("ObstacleMedium"));
    EXPECT_FALSE(r.racer->getComponent<engine::CapsuleCollider>()->isTrigger());
}

// Pushed backwards in the air: a 0.1 s climb order, at most once a second.
TEST(PlayerStates, JumpReportsBeingStuckAtMostOnceASecond) {
    StateRig r(false, vec3(0, 20, 0));
    r.racer->rb->setUseGravity(false);
    PlayerJumpState s;
    r.racer->jumping = true;
    s.onStateEnter(*r.anim, kInfo, 0);
    int reports = 0;
    bool wasStuck = false;
    float z = 0;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s, drifting backwards all the time
        z -= 0.1f;
        r.racer->transform().setPosition({0, 20, z});
        s.onStateUpdate(*r.anim, kInfo, 0);
        r.w.frames(1);
        if (r.racer->isStuck && !wasStuck) ++reports;
        wasStuck = r.racer->isStuck;
    }
    EXPECT_EQ(reports, 2);  // after 1 s and after 2 s
}

// A revive puts the racer far back along the course in mid-jump; that is no push backwards, and a
// forced climb there would end in a finish climb that lifts the racer high into the air.
TEST(PlayerStates, ARevivesPutBackIsNoStuckReport) {
    StateRig r(false, vec3(0, 20, 80));
    r.racer->rb->setUseGravity(false);
    r.racer->CreateRevivePos();
    r.racer->revivePos->transform().setPosition({0, 0, 60});
    PlayerJumpState s;
    r.racer->jumping = true;
    s.onStateEnter(*r.anim, kInfo, 0);
    r.w.frames(70);  // past the one second between stuck reports
    r.racer->Revive();
    bool stuck = false;
    for (int frame = 0; frame < 50; ++frame) {  // the hang
        s.onStateUpdate(*r.anim, kInfo, 0);
        r.w.frames(1);
        stuck = stuck || r.racer->isStuck;
    }
    EXPECT_LT(r.racer->transform().position().z, 60.0f) << "put back behind where it took off";
    EXPECT_FALSE(stuck);
}

TEST(PlayerStates, JumpOverVaultsAndRestoresTheCapsule) {
    StateRig r;
    PlayerJumpOverState s;
    r.racer->jumpingOver = true;
    r.anim->setBool("JumpOver", true);
    s.onStateEnter(*r.anim, kInfo, 0);
    EXPECT_FLOAT_EQ(r.racer->rb->velocity().y, 4.0f);
    r.racer->JumpCollider(-1);  // an animation event tucks the capsule
    auto* capsule = r.racer->getComponent<engine::CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->height(), 3.195641f);
    s.onStateExit(*r.anim, kInfo, 0);
    EXPECT_FLOAT_EQ(capsule->height(), 4.3f);
    EXPECT_EQ(capsule->center(), vec3(0, 2.2f, 0));
    EXPECT_FALSE(r.anim->getBool("JumpOver"));
    EXPECT_FALSE(r.racer->jumpingOver);
    EXPECT_FALSE(r.racer->jumping);
}

TEST(PlayerStates, SlideDownShrinksThenAlwaysRestores) {
    StateRig r;
    PlayerSlidingDownState s;
    auto* capsule = r.racer->getComponent<engine::CapsuleCollider>();
    r.anim->setBool("SlideDown", true);
    s.onStateEnter(*r.anim, kInfo, 0);
    EXPECT_TRUE(r.racer->slidingDown);
    EXPECT_FLOAT_EQ(capsule->height(), 1.0f);
    EXPECT_EQ(capsule->center(), vec3(0, 0.65f, 0));
    EXPECT_EQ(static_cast<int>(r.racer->rb->constraints()), 116);

    s.onStateExit(*r.anim, kInfo, 0);
    EXPECT_FALSE(r.racer->slidingDown);
    EXPECT_FALSE(r.anim->getBool("SlideDown"));
    EXPECT_FLOAT_EQ(capsule->height(), 4.3f);
    EXPECT_EQ(capsule->center(), vec3(0, 2.2f, 0));
    EXPECT_EQ(static_cast<int>(r.racer->rb->constraints()), 112);
}

// An obstacle that also blocks the low sensor turns the slide into a climb.
TEST(PlayerStates, SlideDownUnderAWallTurnsIntoAClimb) {
    for (bool reachesGround : {false, true}) {
        SCOPED_TRACE(reachesGround ? "wall" : "bar");
        StateRig r;
        if (reachesGround) r.w.box("Wall", {0, 2, 2.5f}, {8, 4, 1});
        else r.w.box("Bar", {0, 2.75f, 2.5f}, {8, 1.5f, 1});
        PlayerSlidingDownState s;
        s.onStateEnter(*r.anim, kInfo, 0);
        s.onStateUpdate(*r.anim, kInfo, 0);
        EXPECT_EQ(r.anim->getBool("Climbing"), reachesGround);
        EXPECT_FLOAT_EQ(r.racer->rb->velocity().z, 10.0f);
    }
}

TEST(PlayerStates, WallSlideLeapsOffAndSilencesTheWallSideBriefly) {
    struct Case {
        int side;
        bool slidingZeroAtExit;
    };
    for (Case c : {Case{1, false}, Case{1, true}, Case{-1, false}}) {
        SCOPED_TRACE("side " + std::to_string(c.side) + (c.slidingZeroAtExit ? ", Sliding already 0" : ""));
        StateRig r(false, vec3(0, 20, 0));
        r.racer->rb->setUseGravity(false);
        PlayerSlidingState s;
        PlayerControl& pc = *r.racer;
        pc.jumping = true;
        r.anim->setInteger("Sliding", c.side);
        s.onStateEnter(*r.anim, kInfo, 0);
        EXPECT_TRUE(pc.sliding);
        EXPECT_FALSE(pc.jumping);
        s.onStateUpdate(*r.anim, kInfo, 0);
        // Pressed at stickToWallForce 3, running at speed 10 with no speed factor.
        EXPECT_FLOAT_EQ(pc.rb->velocity().x, 3.0f * static_cast<float>(c.side));
        EXPECT_FLOAT_EQ(pc.rb->velocity().z, 10.0f);

        if (c.slidingZeroAtExit) r.anim->setInteger("Sliding", 0);
        pc.rb->setConstraints(0);
        s.onStateExit(*r.anim, kInfo, 0);
        const float side = static_cast<float>(c.side);
        // Away from the wall at jumpForce 4, up at 1.5 x 4, forward at speed 10 + 5.
        EXPECT_EQ(pc.rb->velocity(), vec3(-4 * side, 6, 15));
        EXPECT_EQ(static_cast<int>(pc.rb->constraints()), 112);
        EXPECT_FALSE(pc.sliding);
        RaycastObservor* silenced = c.side == 1 ? pc.raySlidRight.get() : pc.raySlidLeft.get();
        RaycastObservor* other = c.side == 1 ? pc.raySlidLeft.get() : pc.raySlidRight.get();
        EXPECT_FALSE(silenced->isActive);
        EXPECT_TRUE(other->isActive);
        r.w.frames(6);  // 0.1 s
        EXPECT_FALSE(silenced->isActive);
        r.w.frames(8);
        EXPECT_TRUE(silenced->isActive);
    }
}

TEST(PlayerStates, ClimbingRisesAndEnds) {
    StateRig r(false, vec3(0, 20, 0));
    PlayerClimbingState s;
    r.anim->setBool("SlideDown", true);
    r.racer->rb->setVelocity({1, -3, 9});
    s.onStateEnter(*r.anim, kInfo, 0);
    EXPECT_TRUE(r.racer->climbing);
    EXPECT_FALSE(r.anim->getBool("SlideDown"));
    s.onStateUpdate(*r.anim, kInfo, 0);
    EXPECT_EQ(r.racer->rb->velocity(), vec3(1, 9, 2));  // climbUp 9, climbForceForward 2
    s.onStateExit(*r.anim, kInfo, 0);
    EXPECT_FALSE(r.racer->climbing);
}

// Nothing queries the top sensor, so the lift is the full 4.27.
TEST(PlayerStates, FinishClimbLiftsTheRacerOntoTheWall) {
    StateRig r(false, vec3(0, 20, 0));
    PlayerFinishClimbingState s;
    r.anim->setBool("Jump", true);
    const float y0 = r.racer->transform().position().y;
    s.onStateEnter(*r.anim, kInfo, 0);
    EXPECT_TRUE(r.racer->rb->isKinematic());
    EXPECT_FALSE(r.anim->getBool("Jump"));
    r.w.frames(15);
    EXPECT_NEAR(r.racer->transform().position().y, y0 + 4.27f, 1e-3f);
    r.anim->setBool("Jump", true);
    s.onStateExit(*r.anim, kInfo, 0);
    EXPECT_FALSE(r.racer->rb->isKinematic());
    EXPECT_FALSE(r.anim->getBool("Jump"));
}

// The owner-side driver repeats the moves from the racer's own tick; its wall slide runs at speedSliding.
TEST(PlayerStates, OwnerSideDriverRepeatsTheMoves) {
    StateRig r(false, vec3(0, 20, 0));
    r.racer->rb->setUseGravity(false);
    r.racer->jumping = true;  // no gap order
    r.racer->speedSliding = 7;
    r.racer->getComponent<engine::RigidBody>()->sceneObject().addComponent<PlayerUpdateStates>();
    r.w.frames(1);  // its start-up

    r.racer->sliding = true;
    r.anim->setInteger("Sliding", -1);
    r.w.box("Wall L", {-3, 23, 0}, {1, 8, 8});
    r.w.frames(1);
    EXPECT_EQ(r.racer->rb->velocity(), vec3(-3, 0, 7));  // stickToWallForce 3

    r.racer->sliding = false;
    r.racer->climbing = true;
    r.racer->isStuck = true;  // keeps the climb going without a wall
    r.w.frames(1);
    EXPECT_FLOAT_EQ(r.racer->rb->velocity().y, 9.0f);
    EXPECT_FLOAT_EQ(r.racer->rb->velocity().z, 2.0f);
}
