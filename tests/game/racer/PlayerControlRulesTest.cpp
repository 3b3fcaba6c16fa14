/*
 * Checks the rules that turn finger input and what surrounds the racer into steering, velocity and
 * animator parameters. A test builds its own small world of boxes, places a racer, sets flags such
 * as jumping, sliding or climbing by hand, then steps frames and reads the outcome. The flags have
 * to be set before the frame is stepped, because that is when the rules read them. Table-driven
 * tests build a new world per case, so no flag or collider carries over from one case to the next.
 */
#include <functional>
#include <string>

#include "RunnerFixture.h"
#include "engine/tween/Tween.h"

using namespace runner_test;
using engine::vec3;

namespace {

// The box is 1 high and centred at y -0.5, which puts its top at y 0, where the grounded racers
// are spawned. It reaches 10 to either side and 20 ahead and behind.
void floorUnder(RunnerWorld& w) { w.box("Floor", {0, -0.5f, 0}, {20, 1, 40}); }

}  // namespace

// ----- the finger: a virtual stick anchored at touch-down -----

TEST(PlayerControlFinger, StickAnchoredAtTouchDown) {
    RunnerWorld w;
    engine::Screen::setSize(540, 960);
    floorUnder(w);
    PlayerControl* racer = w.spawnRulesOnly({0, 0, 0});
    engine::Input& input = w.runtime.input();

    // Down and up within one frame.
    racer->horMove = 3;
    // Both events arrive before the frame runs. The touch must still set the anchor to 100, and
    // the leftover horMove of 3 must be cleared.
    input.setPointer(true, {100, 400});
    input.setPointer(false, {100, 400});
    w.frames(1);
    EXPECT_FLOAT_EQ(racer->startX, 100.0f);
    EXPECT_FLOAT_EQ(racer->horMove, 0.0f);

    // Held still where it touched down.
    input.setPointer(true, {300, 400});
    w.frames(2);
    EXPECT_FLOAT_EQ(racer->startX, 300.0f);
    EXPECT_FLOAT_EQ(racer->horMove, 0.0f);

    // A quarter of the screen to the right with swipeSpeed 8.
    input.movePointer({435, 400});
    w.frames(1);
    // The finger is 435 - 300 = 135 pixels off its anchor, and 135 / 540 x 8 = 2. Measured from
    // the earlier touch at 100 it would be almost 5, so this also shows that a new touch replaces
    // the old anchor.
    EXPECT_FLOAT_EQ(racer->horMove, 2.0f);
    EXPECT_FLOAT_EQ(racer->rb->velocity().x, 12.0f);  // 2 x movingSpeed 6

    // The racer drifts as long as the finger stays off its anchor; lifting stops it.
    w.frames(10);
    // The pointer has not moved for ten frames, so steering follows the distance from the anchor
    // and not the movement since the last frame.
    EXPECT_FLOAT_EQ(racer->horMove, 2.0f);
    input.setPointer(false, {435, 400});
    w.frames(1);
    EXPECT_FLOAT_EQ(racer->horMove, 0.0f);
    EXPECT_FLOAT_EQ(racer->rb->velocity().x, 0.0f);
}

TEST(PlayerControlFinger, IgnoredBeforeTheStartAndWhileNotControlling) {
    RunnerWorld w;
    engine::Screen::setSize(540, 960);
    floorUnder(w);
    PlayerControl* racer = w.spawn({0, 0, 0});
    racer->anim->setEnabled(false);
    engine::Input& input = w.runtime.input();

    input.setPointer(true, {100, 400});
    w.frames(1);
    input.movePointer({400, 400});
    w.frames(1);
    EXPECT_FLOAT_EQ(racer->horMove, 0.0f);
    // An unset anchor shows that the touch itself was ignored, not just the drag that followed it.
    EXPECT_FLOAT_EQ(racer->startX, 0.0f);
    // A velocity unlike the running speed makes it visible that Running leaves the body alone
    // before the release.
    racer->rb->setVelocity({1, 0, 3});
    racer->Running();
    EXPECT_EQ(racer->rb->velocity(), vec3(1, 0, 3));

    RunnerWorld::release(*racer);
    racer->NOT_CONTROLLING = true;
    // The finger is still down from before the release, so only NOT_CONTROLLING keeps this move
    // from steering.
    input.movePointer({200, 400});
    w.frames(2);
    EXPECT_FLOAT_EQ(racer->horMove, 0.0f);
}

// ----- walls beside the racer -----

TEST(PlayerControlRules, WallBesideHopsOnTheGroundAndSlidesInTheAir) {
    struct Case {
        const char* what;
        bool onGround;
        bool left, right;
        bool jump;
        int sliding;
        float cameraX;
    };
    const Case cases[] = {
        {"ground, wall left", true, true, false, true, 0, 0},
        {"ground, wall right", true, false, true, true, 0, 0},
        {"air, wall left", false, true, false, false, -1, 5},
        {"air, wall right", false, false, true, false, 1, -5},
        {"air, both walls: right wins", false, true, true, false, 1, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunnerWorld w;
        // The walls are centred 3 above the racer's feet and 8 high, so they reach from 1 below
        // the feet to 7 above, on the ground as in the air. Their inner faces are 2.5 from the
        // racer's middle line.
        const float y = c.onGround ? 0.0f : 20.0f;
        if (c.onGround) floorUnder(w);
        if (c.left) w.box("Wall L", {-3, y + 3, 0}, {1, 8, 8});
        if (c.right) w.box("Wall R", {3, y + 3, 0}, {1, 8, 8});
        PlayerControl* racer = w.spawnRulesOnly({0, y, 0}, c.onGround);
        racer->jumping = !c.onGround;  // in the air no gap order gets in the way
        w.frames(1);
        EXPECT_EQ(racer->anim->getBool("Jump"), c.jump);
        EXPECT_EQ(racer->anim->getInteger("Sliding"), c.sliding);
        if (c.sliding != 0) {
            racer->sliding = true;  // as the wall-slide state does; the rule fires once then
            w.frames(40);
        }
        // The camera target goes to the side away from the wall: a wall on the left, Sliding -1,
        // gives +5. It is given 40 frames to get there. On the ground it stays at 0.
        EXPECT_FLOAT_EQ(racer->lookAtF->localPosition().x, c.cameraX);
    }
}

// During a wall slide the finger moves the racer up and down the wall; pointing away leaps off.
TEST(PlayerControlRules, FingerOnAWall) {
    struct Case {
        const char* what;
        bool wallStays;
        float horMove;
        float vy;
        bool jump;
        int sliding;
    };
    // Vertical speed is horMove x Sliding x 1.5 while the wall is there. On the left wall, Sliding
    // -1, a drag of -1 gives 1.5 up and a drag of 1 gives -1.5 along with the jump. Once the wall
    // is lost the direction no longer matters: even a drag towards where it was jumps off.
    const Case cases[] = {
        {"drag towards the left wall climbs it", true, -1, 1.5f, false, -1},
        {"no drag holds the height", true, 0, 0, false, -1},
        {"drag away jumps off", true, 1, -1.5f, true, 0},
        {"wall lost: the slide ends", false, 0, 0, false, 0},
        {"wall lost with a drag: jump off at once", false, -1, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunnerWorld w;
        if (c.wallStays) w.box("Wall L", {-3, 23, 0}, {1, 8, 8});
        PlayerControl* racer = w.spawnRulesOnly({0, 20, 0}, false);
        racer->jumping = true;
        racer->sliding = true;
        racer->anim->setInteger("Sliding", -1);
        racer->horMove = c.horMove;
        w.frames(1);
        EXPECT_NEAR(racer->rb->velocity().y, c.vy, 1e-5f);
        EXPECT_EQ(racer->anim->getBool("Jump"), c.jump);
        EXPECT_EQ(racer->anim->getInteger("Sliding"), c.sliding);
    }
}

TEST(PlayerControlRules, SlideEndedByTheWallIsLeftOnTheNextDrag) {
    RunnerWorld w;
    PlayerControl* racer = w.spawnRulesOnly({0, 20, 0}, false);
    // Keeps the gap rule quiet, as there is no floor here. The jump at the end can then only come
    // from the drag.
    racer->jumping = true;
    racer->sliding = true;
    racer->anim->setInteger("Sliding", -1);
    w.frames(1);
    EXPECT_EQ(racer->anim->getInteger("Sliding"), 0);
    EXPECT_FALSE(racer->anim->getBool("Jump"));
    racer->horMove = 0.5f;
    w.frames(1);
    EXPECT_TRUE(racer->anim->getBool("Jump"));
}

// ----- obstacles ahead -----

TEST(PlayerControlRules, ObstacleHeightsChooseTheMove) {
    struct Case {
        const char* what;
        vec3 center, size;
        std::function<void(PlayerControl&)> before;
        bool slideDown, jumpOver, climb;
    };
    auto none = [](PlayerControl&) {};
    // Height decides the move: the bar spans y 2 to 3.5 and leaves room below, the low box 0 to
    // 1.5, the wall 0 to 4. The bar and the box begin 2 ahead of the racer, the wall 1 ahead. In
    // the stuck case the box lies far under the floor, so isStuck alone brings the climb.
    const Case cases[] = {
        {"bar with free space below: slide", {0, 2.75f, 2.5f}, {8, 1.5f, 1}, none, true, false, false},
        {"low box: jump over", {0, 0.75f, 2.5f}, {3, 1.5f, 1}, none, false, true, false},
        {"wall: climb", {0, 2, 1.5f}, {8, 4, 1}, none, false, false, true},
        {"wall while sliding down: no climb", {0, 2, 1.5f}, {8, 4, 1},
         [](PlayerControl& r) { r.slidingDown = true; }, false, false, false},
        {"wall already climbing: no new order", {0, 2, 1.5f}, {8, 4, 1},
         [](PlayerControl& r) { r.climbing = true; }, false, false, false},
        {"nothing ahead but stuck: climb", {0, -10, 0}, {1, 1, 1},
         [](PlayerControl& r) { r.isStuck = true; }, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunnerWorld w;
        floorUnder(w);
        w.box("Obstacle", c.center, c.size);
        PlayerControl* racer = w.spawnRulesOnly({0, 0, 0});
        c.before(*racer);
        w.frames(1);
        EXPECT_EQ(racer->anim->getBool("SlideDown"), c.slideDown);
        EXPECT_EQ(racer->anim->getBool("JumpOver"), c.jumpOver);
        EXPECT_EQ(racer->jumpingOver, c.jumpOver);
        EXPECT_EQ(racer->anim->getBool("Climbing"), c.climb);
    }
}

TEST(PlayerControlRules, ClimbEndsWhenTheWallIsGone) {
    RunnerWorld w;
    floorUnder(w);
    engine::SceneObject* wall = w.box("Wall", {0, 2, 1.5f}, {8, 4, 1});
    PlayerControl* racer = w.spawnRulesOnly({0, 0, 0});
    w.frames(1);
    // Here the rules set climbing themselves, so the end of the climb is tested from a state they
    // produced.
    ASSERT_TRUE(racer->climbing);
    w.runtime.destroy(wall);
    w.frames(2);
    EXPECT_FALSE(racer->climbing);
    EXPECT_FALSE(racer->anim->getBool("Climbing"));
}

// The low obstacle is passed through: its collider goes when the jump over is ordered, for good.
TEST(PlayerControlRules, SmallObstacleLosesItsCollider) {
    for (const char* tag : {"SmallObstacle", "Untagged"}) {
        SCOPED_TRACE(tag);
        RunnerWorld w;
        floorUnder(w);
        engine::SceneObject* box = w.box("Box", {0, 0.75f, 2.5f}, {3, 1.5f, 1}, tag);
        PlayerControl* racer = w.spawnRulesOnly({0, 0, 0});
        w.frames(1);
        ASSERT_TRUE(racer->anim->getBool("JumpOver"));
        const bool small = std::string(tag) == "SmallObstacle";
        // Both boxes are jumped over; only the tag decides whether the collider goes.
        EXPECT_EQ(box->getComponent<engine::BoxCollider>()->enabled(), !small);
        racer->jumpingOver = false;  // the vault ends; the sensors no longer see the box
        // With the vault over, these frames would reveal a rule that switches the collider back
        // on.
        w.frames(5);
        EXPECT_EQ(box->getComponent<engine::BoxCollider>()->enabled(), !small);
    }
}

// ----- gap, running flag, ground -----

TEST(PlayerControlRules, GapAheadOrdersAJumpUnlessBusy) {
    struct Case {
        const char* what;
        bool jumping, climbing;
        bool jump;
    };
    for (Case c : {Case{"free", false, false, true}, Case{"jumping", true, false, false},
                   Case{"climbing", false, true, false}}) {
        SCOPED_TRACE(c.what);
        RunnerWorld w;
        // Nothing is built below, so the missing floor itself is the gap. It also keeps running
        // false in all three cases.
        PlayerControl* racer = w.spawnRulesOnly({0, 20, 0}, false);
        racer->jumping = c.jumping;
        racer->climbing = c.climbing;
        w.frames(1);
        EXPECT_EQ(racer->anim->getBool("Jump"), c.jump);
        EXPECT_FALSE(racer->running);
    }
}

TEST(PlayerControlRules, TakeOffMovesTheRevivePoint) {
    RunnerWorld w;
    floorUnder(w);
    PlayerControl* racer = w.spawnRulesOnly({0, 0, 0}, false);
    // Made by hand at the origin, so any other position read later was written by the rules.
    racer->revivePos = w.runtime.createObject("Racer RPoint");
    w.frames(1);
    EXPECT_TRUE(racer->anim->getBool("Grounded"));
    EXPECT_TRUE(racer->running);
    EXPECT_EQ(racer->revivePos->transform().position(), vec3(0));

    // Going from grounded to airborne copies the racer's place to the revive point. The three
    // differing coordinates show that the whole position is taken.
    racer->transform().setPosition({1, 30, 5});  // off the ground
    w.frames(1);
    EXPECT_FALSE(racer->anim->getBool("Grounded"));
    EXPECT_EQ(racer->revivePos->transform().position(), vec3(1, 30, 5));

    racer->transform().setPosition({0, 0, 0});  // landing moves nothing
    w.frames(1);
    EXPECT_TRUE(racer->anim->getBool("Grounded"));
    // The racer is back at the origin, so a point that followed the landing would read 0, 0, 0
    // here.
    EXPECT_EQ(racer->revivePos->transform().position(), vec3(1, 30, 5));
}
