// Boosters, jump pads, the finish line, glass and the fall zone, each fed its trigger calls directly
// with the real racer and bot templates.
#include <gtest/gtest.h>

#include <vector>

#include "CourseFixture.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/course/BoosterSc.h"
#include "game/course/BuffJump.h"
#include "game/course/FinishLineSc.h"
#include "game/course/GameOver.h"
#include "game/course/GlassSc.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/OverheadLabelAnim.h"
#include "game/racer/AIMoving.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaycastObservor.h"

namespace {

using course_test::CourseWorld;

// The base CourseWorld supplies the runtime, the racers and the helpers that advance time. gtest
// creates a new fixture for each test, so objects left over in one test do not reach the next.
class CourseElements : public ::testing::Test, public CourseWorld {
protected:
    // A bot whose own speed raises are stopped, so its factor changes only by the booster.
    PlayerControl* quietBot(engine::vec3 at = engine::vec3(0, 5, 0)) {
        // The racer may come back null. It is then returned as it is, with no routines to stop.
        PlayerControl* bot = racer("templates/Bot", at);
        if (bot) bot->getComponent<AIMoving>()->stopAllRoutines();
        return bot;
    }
    // Both helpers go straight to the component, so the racer passed in must carry a
    // PlayerSpeedAdjust.
    static float factor(PlayerControl* r) { return r->getComponent<PlayerSpeedAdjust>()->speedAdjust; }
    static void setFactor(PlayerControl* r, float f) { r->getComponent<PlayerSpeedAdjust>()->AdjustSpeed(f); }
};

TEST_F(CourseElements, PlayerBoostIsTakenBackByTheSameAmount) {
    struct Case {
        float before;
        bool reduce;
        float during, after;
    };
    // In the third row the factor stays at exactly 2 over the same time, which shows that the
    // extra 0.05 belongs to taking the boost back and is not the racer's own gain in speed.
    const std::vector<Case> cases = {
        {1, true, 2, 1.05f},  // a fresh booster: exactly 2, then the old factor plus 0.05
        {3, true, 2, 3.05f},  // already faster than the target: slowed to 2 for the boost
        {1, false, 2, 2},     // not taken back
    };
    for (const Case& c : cases) {
        // Each row gets its own racer and booster, so no factor or pending boost from the row
        // before can play a part.
        PlayerControl* player = racer("templates/Racer");
        ASSERT_TRUE(player);
        setFactor(player, c.before);
        auto* booster = runtime.createObject("Booster")->addComponent<BoosterSc>();
        booster->isReduceSpeed = c.reduce;
        booster->onTriggerEnter(colliderOf(*player));
        EXPECT_FLOAT_EQ(factor(player), c.during) << c.before;
        // The two waits enclose the end of the boost: still on after 0.9 seconds, over after 1.1.
        seconds(0.9);
        EXPECT_FLOAT_EQ(factor(player), c.during) << c.before;
        seconds(0.2);
        EXPECT_NEAR(factor(player), c.after, 1e-5) << c.before;
    }
}

TEST_F(CourseElements, BotBoostDoublesAndSetsBackToTheBoostersValue) {
    // The bots stand 4 units apart, and their factors of 1.5 and 1.2 differ, so it can be told
    // which of the two values a bot is set back to.
    PlayerControl* first = quietBot(engine::vec3(-2, 5, 0));
    PlayerControl* second = quietBot(engine::vec3(2, 5, 0));
    setFactor(first, 1.5f);
    setFactor(second, 1.2f);
    auto* booster = runtime.createObject("Booster")->addComponent<BoosterSc>();

    booster->onTriggerEnter(colliderOf(*first));
    EXPECT_FLOAT_EQ(factor(first), 3);
    EXPECT_TRUE(first->anim->getBool("JumpOver"));
    // The booster remembers the factor from before the doubling, 1.5 and not 3. It holds one such
    // value, not one for each bot.
    EXPECT_FLOAT_EQ(booster->sharedSpeedAdjust(), 1.5f);
    seconds(1.1);
    EXPECT_FLOAT_EQ(factor(first), 1.5f);

    // A second bot during the first one's boost decides what the first is set back to.
    setFactor(first, 1.5f);
    // The first bot touches at 0 seconds and the second at 0.5, which replaces the remembered 1.5
    // by 1.2. At 1.1 the first boost is over and the first bot gets 1.2 instead of its own 1.5. At
    // 1.6 the second is over too and that bot gets 1.2, its own value.
    booster->onTriggerEnter(colliderOf(*first));
    seconds(0.5);
    booster->onTriggerEnter(colliderOf(*second));
    EXPECT_FLOAT_EQ(factor(second), 2.4f);
    seconds(0.6);
    EXPECT_FLOAT_EQ(factor(first), 1.2f);
    seconds(0.5);
    EXPECT_FLOAT_EQ(factor(second), 1.2f);

    // A player's boost is built on the last bot's factor.
    PlayerControl* player = racer("templates/Racer");
    booster->onTriggerEnter(colliderOf(*player));
    // A fresh booster takes a player to 2. This one still remembers 1.2 from the second bot, and
    // twice that is 2.4.
    EXPECT_FLOAT_EQ(factor(player), 2.4f);
}

TEST_F(CourseElements, BoosterIgnoresOtherTags) {
    PlayerControl* other = racer("templates/Racer");
    // It is the player's template with all its components, so the tag alone is what makes the
    // booster pass it over.
    other->sceneObject().setTag("AttackBot");
    auto* booster = runtime.createObject("Booster")->addComponent<BoosterSc>();
    booster->onTriggerEnter(colliderOf(*other));
    EXPECT_FLOAT_EQ(factor(other), 1);
}

TEST_F(CourseElements, JumpPadModifierCompoundsOnAirborneTouches) {
    engine::SceneObject* floor = runtime.createObject("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at 0, where the standing racers
    // are placed. At 40 wide it reaches from -20 to 20 and lies under both starting places.
    floor->transform().setPosition(engine::vec3(0, -0.5f, 0));
    floor->addComponent<engine::BoxCollider>()->setSize(engine::vec3(40, 1, 40));
    auto* pad = runtime.createObject("Pad")->addComponent<BuffJump>();

    struct Touch {
        bool airborne;
        float pushedWith;
    };
    // Ground, air (x2.5), ground again with the grown modifier, air once more.
    const std::vector<Touch> touches = {{false, 2}, {true, 5}, {false, 5}, {true, 12.5f}};
    for (const Touch& t : touches) {
        // Airborne racers start 6 above the floor at x 10, standing ones on it at x -10.
        PlayerControl* r =
            racer("templates/Racer", engine::vec3(t.airborne ? 10 : -10, t.airborne ? 6 : 0, 0));
        // The racer's own ground ray must agree with the row before the pad is touched, or the row
        // would test the wrong case.
        ASSERT_EQ(r->rayGround->Hitted(), !t.airborne);
        // A racer in the air may already be falling, so the push is measured as the change in
        // speed and not as the speed itself.
        const float before = r->rb->velocity().y;
        pad->onTriggerEnter(colliderOf(*r));
        // The modifier lives in the pad and not in the racer: 2, then 2 x 2.5 = 5, still 5 on the
        // ground, then 5 x 2.5 = 12.5. The last push is thus 4 x 12.5 = 50.
        EXPECT_FLOAT_EQ(pad->forceModifier, t.pushedWith);
        EXPECT_NEAR(r->rb->velocity().y - before, 4 * t.pushedWith, 1e-3);  // jumpForce 4, mass 1
        EXPECT_TRUE(r->anim->getBool("Jump"));
        // The racer is removed and a frame run before the next one is placed, so each row has a
        // single racer on the pad.
        runtime.destroy(&r->sceneObject());
        frames(1);
    }
}

TEST_F(CourseElements, JumpPadPushesAStandingRacerAgainAfterTheDelay) {
    auto* pad = runtime.createObject("Pad")->addComponent<BuffJump>();
    PlayerControl* r = racer("templates/Racer");
    // Has a collider but no racer, to show what a thing lying on the pad does.
    engine::SceneObject* crate = runtime.createObject("Crate");
    crate->addComponent<engine::BoxCollider>();

    pad->onTriggerEnter(colliderOf(*r));
    // The first touch sets the time of the next push; the calls below are judged against it.
    const float due = pad->nextPushTime();
    // Cleared after the first push, so that only entries made from here on are counted.
    engine::Log::clear();
    seconds(0.5);
    pad->onTriggerStay(colliderOf(*r));
    // After half a second the push is not due yet, and staying on the pad does nothing. The log
    // entry "a" is the sign of a repeated push.
    EXPECT_FALSE(engine::Log::contains("a"));
    // Now 1.1 seconds have passed since the first touch and the push is due.
    seconds(0.6);
    pad->onTriggerStay(*crate->getComponent<engine::Collider>());
    EXPECT_FALSE(engine::Log::contains("a"));
    // The crate does not use up the push that is due: the time stands, and the racer after it
    // still gets its turn.
    EXPECT_FLOAT_EQ(pad->nextPushTime(), due);
    pad->onTriggerStay(colliderOf(*r));
    ASSERT_EQ(engine::Log::entries().size(), 1u);
    EXPECT_EQ(engine::Log::entries()[0].text, "a");
    // The repeated push sets a new time well past the old one, so the next call does not push
    // again at once.
    EXPECT_GT(pad->nextPushTime(), due + 0.9f);
}

// The level's standings on the main camera, listing the given racers.
Classement* standings(engine::Runtime& runtime, std::vector<PlayerControl*> racers) {
    // Nothing hands this table to the finish line, so the line has to find it in the scene by
    // itself.
    engine::SceneObject* camera = runtime.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<engine::Camera>();
    auto* table = camera->addComponent<Classement>();
    // The racers are all entered before the standings are worked out, so the first ranking already
    // covers the full list.
    for (PlayerControl* r : racers) table->addNewPlayer(&r->sceneObject());
    table->UpdateStandings();
    return table;
}

TEST_F(CourseElements, FinishLineReportsTheArrivalFirst) {
    // Each case removes one component the handler reaches for; whatever comes after it is not done.
    struct Case {
        const char* templatePath;
        const char* without;  // component removed before the crossing, or ""
        bool labelHidden, finishFired, handedOver;
    };
    // Read together, the rows show the order of the work. The arrival and the finishing state are
    // set even without a HandleClassement; hiding the label and firing "Finish" need it; the
    // hand-over comes last, so a bot without AIMoving misses only that.
    const std::vector<Case> cases = {
        {"templates/Racer", "", true, true, true},
        {"templates/Bot", "", true, true, true},
        {"templates/Racer", "HandleClassement", false, false, false},
        {"templates/Bot", "AIMoving", true, true, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.templatePath) + " without " + c.without;
        PlayerControl* r = racer(c.templatePath);
        const bool bot = r->sceneObject().compareTag("Bot");
        engine::SceneObject* label = runtime.createObject("Label", &r->transform());
        auto* place = r->getComponent<HandleClassement>();
        // Linked before a component is removed, as the row may destroy this very one.
        place->canvasAnim = label->addComponent<OverheadLabelAnim>();
        if (std::string(c.without) == "HandleClassement") runtime.destroy(place);
        if (std::string(c.without) == "AIMoving") runtime.destroy(r->getComponent<AIMoving>());
        // Lets the removal take effect, so the crossing finds the component gone.
        frames(1);
        Classement* table = standings(runtime, {r});

        auto* line = runtime.createObject("Finish Line")->addComponent<FinishLineSc>();
        line->onTriggerEnter(colliderOf(*r));

        ASSERT_EQ(table->finishedPlayers.size(), 1u) << name;
        EXPECT_EQ(table->finishedPlayers[0].get(), &r->sceneObject()) << name;
        EXPECT_EQ(r->anim->getInteger("FinishingState"), 1) << name;
        EXPECT_EQ(!label->activeSelf(), c.labelHidden) << name;
        EXPECT_EQ(r->anim->isTriggerSet("Finish"), c.finishFired) << name;
        if (bot) {
            // In the row that removed the component there is nothing left to look at.
            if (auto* ai = r->getComponent<AIMoving>()) {
                EXPECT_FALSE(ai->enabled()) << name;
            }
        } else {
            // Comparing with the flag checks both directions: the finish camera has priority 100
            // and the player's control is off when the hand-over happened, and neither is so when
            // it did not.
            EXPECT_EQ(r->finishCamera->priority() == 100, c.handedOver) << name;
            EXPECT_EQ(!r->enabled(), c.handedOver) << name;
        }
        runtime.destroy(&r->sceneObject());
        // The table goes with its camera object, otherwise the next row would have two objects
        // tagged as the main camera. The old line goes as well.
        runtime.destroy(&table->sceneObject());
        runtime.destroy(&line->sceneObject());
        frames(1);
    }
}

TEST_F(CourseElements, FinishLineBotKeepsSteeringAndOtherTagsDoNothing) {
    PlayerControl* bot = racer("templates/Bot");
    PlayerControl* stranger = racer("templates/Racer", engine::vec3(3, 5, 0));
    stranger->sceneObject().setTag("AttackBot");
    // The stranger is listed too, so being absent from the standings cannot be why it is not
    // counted.
    Classement* table = standings(runtime, {bot, stranger});
    auto* line = runtime.createObject("Finish Line")->addComponent<FinishLineSc>();

    line->onTriggerEnter(colliderOf(*stranger));
    EXPECT_TRUE(table->finishedPlayers.empty());
    EXPECT_TRUE(stranger->enabled());

    line->onTriggerEnter(colliderOf(*bot));
    auto* ai = bot->getComponent<AIMoving>();
    EXPECT_FALSE(ai->enabled());
    // AIMoving is switched off, yet horMove still follows the collecting direction: disabling the
    // component does not stop the steering that is already running.
    ai->collect = true;
    ai->collectDirection = 1;
    const float before = bot->horMove;
    seconds(0.5);
    EXPECT_GT(bot->horMove, before);
}

TEST_F(CourseElements, FinishLineCountsARacerThatPassesItWithoutTouchingItsTrigger) {
    // Flung over the line, and beside its posts: both pass the line's plane, neither enters a trigger.
    PlayerControl* over = racer("templates/Bot", engine::vec3(0, 5, -2));
    // At x 30 it is far to the side of the line, which stands at the origin.
    PlayerControl* beside = racer("templates/Bot", engine::vec3(30, 5, -2));
    PlayerControl* behind = racer("templates/Bot", engine::vec3(-3, 5, -10));
    Classement* table = standings(runtime, {over, beside, behind});
    auto* line = runtime.createObject("Finish Line")->addComponent<FinishLineSc>();
    // The line gets to see the racers on the near side first; only after that can a change of side
    // be noticed.
    frames(2);

    // Goes from z -2 to z 40 in one step and 80 up, so there is no moment at which it is inside
    // the trigger.
    over->transform().setPosition(engine::vec3(0, 80, 40));
    frames(2);
    // Follows two frames later, which makes the order of arrival certain: first place for the one
    // above, second for this one.
    beside->transform().setPosition(engine::vec3(30, 5, 3));
    frames(2);

    ASSERT_EQ(table->finishedPlayers.size(), 2u);
    EXPECT_EQ(table->finishedPlayers[0].get(), &over->sceneObject());
    EXPECT_EQ(over->getComponent<HandleClassement>()->finalPlace, 1);
    EXPECT_EQ(beside->getComponent<HandleClassement>()->finalPlace, 2);
    EXPECT_FALSE(over->getComponent<AIMoving>()->enabled());
    // It stays at z -10 before the line, and a place of 0 means not finished.
    EXPECT_EQ(behind->getComponent<HandleClassement>()->finalPlace, 0);

    // Its trigger afterwards does not count it again.
    line->onTriggerEnter(colliderOf(*over));
    EXPECT_EQ(table->finishedPlayers.size(), 2u);
}

TEST_F(CourseElements, GlassReleasesEveryPieceItCanReach) {
    auto* pane = runtime.createObject("Pane")->addComponent<GlassSc>();
    std::vector<engine::RigidBody*> pieces;
    for (int i = 0; i < 4; ++i) {
        auto* body = runtime.createObject("Piece " + std::to_string(i))->addComponent<engine::RigidBody>();
        // Starts without gravity, so that a piece having it later shows it was released.
        body->setUseGravity(false);
        pieces.push_back(body);
    }
    // The list has an empty entry in second place and a piece destroyed just below in third. The
    // last two pieces are reached only if the pane goes on past both.
    pane->glassParts = {pieces[0], engine::Ref<engine::RigidBody>(), pieces[1], pieces[2], pieces[3]};
    runtime.destroy(&pieces[1]->sceneObject());
    frames(1);
    PlayerControl* r = racer("templates/Racer");

    // A touch by something untagged releases nothing.
    r->sceneObject().setTag("Untagged");
    pane->onTriggerEnter(colliderOf(*r));
    EXPECT_FALSE(pieces[0]->useGravity());

    r->sceneObject().setTag("Bot");
    pane->onTriggerEnter(colliderOf(*r));
    // Piece 1 is left out because its object is gone and its pointer must not be used any more.
    for (int i : {0, 2, 3}) EXPECT_TRUE(pieces[size_t(i)]->useGravity()) << i;
    pane->onTriggerEnter(colliderOf(*r));  // a second racer changes nothing
    EXPECT_TRUE(pieces[3]->useGravity());

    // A pane without a single piece must take the touch as well; getting past the call is the
    // whole check.
    auto* empty = runtime.createObject("Empty Pane")->addComponent<GlassSc>();
    empty->onTriggerEnter(colliderOf(*r));
}

// The shipped pieces make their noise: the glass once, the booster for the local racer only.
TEST_F(CourseElements, GlassShattersAudiblyOnceAndBoostersWhooshForThePlayer) {
    engine::SceneObject* glass = runtime.instantiate("templates/course/GlassPane", engine::vec3(30, 0, 0));
    engine::SceneObject* booster = runtime.instantiate("templates/course/Booster", engine::vec3(-30, 0, 0));
    ASSERT_TRUE(glass && booster);
    frames(1);
    // The script is looked for below the instantiated object too, and the sound source must sit on
    // the same object as the script.
    auto* pane = glass->getComponentInChildren<GlassSc>();
    auto* shatter = pane->getComponent<engine::AudioSource>();
    auto* whoosh = booster->getComponent<engine::AudioSource>();
    ASSERT_TRUE(shatter && whoosh);
    PlayerControl* r = racer("templates/Racer");

    r->sceneObject().setTag("Bot");
    pane->onTriggerEnter(colliderOf(*r));
    EXPECT_TRUE(shatter->isPlaying());
    // Stopped by hand, so that a playing source after the second touch could only mean a second
    // start.
    shatter->stop();
    pane->onTriggerEnter(colliderOf(*r));
    EXPECT_FALSE(shatter->isPlaying());

    booster->getComponent<BoosterSc>()->onTriggerEnter(colliderOf(*r));
    EXPECT_FALSE(whoosh->isPlaying());
    // The same racer on the same booster, with only the tag changed, so the sound depends on the
    // tag alone.
    r->sceneObject().setTag("Player");
    booster->getComponent<BoosterSc>()->onTriggerEnter(colliderOf(*r));
    EXPECT_TRUE(whoosh->isPlaying());
}

TEST_F(CourseElements, FallZoneDestroysNonRacersAndRevivesRacers) {
    auto* zone = runtime.createObject("Dead Plane")->addComponent<GameOver>();
    engine::SceneObject* crate = runtime.createObject("Crate");
    crate->addComponent<engine::BoxCollider>();
    PlayerControl* player = racer("templates/Racer", engine::vec3(-2, 5, 40));
    PlayerControl* bot = racer("templates/Bot", engine::vec3(2, 5, 40));
    for (PlayerControl* r : {player, bot}) {
        // The revive point must exist before it can be moved. It is put at z 60 and height 0,
        // while the racer goes to z 70 and 20 below, past the point and under it.
        r->CreateRevivePos();
        r->revivePos->transform().setPosition(engine::vec3(r->transform().position().x, 0, 60));
        r->transform().setPosition(engine::vec3(r->transform().position().x, -20, 70));
    }

    // These references turn empty when their object is destroyed, which a plain pointer cannot
    // show.
    engine::Ref<engine::SceneObject> crateRef(crate), playerRef(&player->sceneObject()),
        botRef(&bot->sceneObject());
    zone->onTriggerEnter(*crate->getComponent<engine::Collider>());
    zone->onTriggerEnter(colliderOf(*player));
    zone->onTriggerEnter(colliderOf(*bot));
    // The crate's destruction is complete after this frame, and the racers have moved for one
    // frame at most.
    frames(1);
    EXPECT_FALSE(crateRef);
    ASSERT_TRUE(playerRef && botRef);  // a racer is never destroyed there
    for (PlayerControl* r : {player, bot}) {
        // The point is at z 60 and the racer comes back at about 35, which is 25 before it. The
        // tolerance of 1 leaves room for the movement in the frame just run.
        EXPECT_NEAR(r->transform().position().z, 35, 1) << r->sceneObject().name();  // behind the point
        EXPECT_GT(r->transform().position().y, 5) << r->sceneObject().name();        // above it
    }
    auto* ai = bot->getComponent<AIMoving>();
    EXPECT_FALSE(ai->enabled());
    // As after the finish, the bot's AIMoving is off but its running steering still answers;
    // direction -1 makes horMove fall.
    ai->collect = true;
    ai->collectDirection = -1;
    const float before = bot->horMove;
    seconds(0.5);
    EXPECT_LT(bot->horMove, before);
}

}  // namespace
