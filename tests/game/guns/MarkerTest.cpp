// Ground markers on the gun course fixture (tests/fixtures/guns/GunCourse.json): three racers
// standing in a started race, so the standings order them Bot 2, Bot 1, Player from the first pass.
#include <optional>

#include "GunsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/guns/CatchTarget.h"
#include "game/guns/RaycastTarget.h"
#include "game/guns/TargetSc.h"
#include "game/racer/RaycastObservor.h"
#include "support/FixturePath.h"

using namespace guns_test;

namespace {

// Racers are looked up by name after the scene has loaded, so a missing one leaves its pointer
// null. The tests here get a RaycastTarget under a racer, step frames until a marker pass has run,
// and check the TargetSc it owns with expectUnder or expectHidden. The last two tests need no
// standings, so they build a bare GunsWorld and drive the marker directly or through a trigger
// zone.
struct Course {
    GunsWorld w;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* bot1 = nullptr;
    engine::SceneObject* bot2 = nullptr;

    Course() {
        w.loadNow(testsupport::fixturePath("guns/GunCourse.json"));
        player = w.runtime.find("Player");
        bot1 = w.runtime.find("Bot 1");
        bot2 = w.runtime.find("Bot 2");
    }
    // A marker owner of its own under a racer, as the fixture's player carries.
    RaycastTarget* giveMarker(engine::SceneObject* racer) {
        engine::SceneObject* t = w.runtime.instantiate("templates/guns/RacerTarget", std::nullopt, std::nullopt,
                                                       &racer->transform());
        // Null when the template can't be made or its root carries no RaycastTarget; callers
        // assert on it before stepping.
        return t ? t->getComponent<RaycastTarget>() : nullptr;
    }
    RaycastTarget* markerOf(engine::SceneObject* racer) const {
        return racer->getComponentInChildren<RaycastTarget>();
    }
};

// Following means being a child of the racer at local zero, so the racer's own movement carries
// the marker along.
void expectUnder(TargetSc& marker, engine::SceneObject& racer) {
    EXPECT_TRUE(marker.following);
    EXPECT_EQ(marker.transform().parent(), &racer.transform());
    EXPECT_EQ(marker.transform().localPosition(), engine::vec3(0));
    EXPECT_EQ(marker.transform().localScale(), TargetSc::kShownScale);
}

// A hidden marker still exists: it is detached and scaled to zero, so it draws nothing and can be
// shown again later.
void expectHidden(TargetSc& marker) {
    EXPECT_FALSE(marker.following);
    EXPECT_EQ(marker.transform().parent(), nullptr);
    EXPECT_EQ(marker.transform().localScale(), engine::vec3(0));
}

}  // namespace

TEST(TargetMarker, EachRacerBehindSeesTheRacerOnePlaceAheadMarkedAndTheLeaderNone) {
    Course c;
    ASSERT_TRUE(c.player && c.bot1 && c.bot2);
    RaycastTarget* leader = c.giveMarker(c.bot2);
    RaycastTarget* second = c.giveMarker(c.bot1);
    RaycastTarget* last = c.markerOf(c.player);
    ASSERT_TRUE(leader && second && last);
    c.w.frames(40);
    ASSERT_TRUE(leader->marker() && second->marker() && last->marker());
    // Nobody is ahead of the leader, so its marker exists but stays hidden.
    expectHidden(*leader->marker());
    expectUnder(*second->marker(), *c.bot2);
    expectUnder(*last->marker(), *c.bot1);
    // The sensor's end marker goes above the racer ahead; the ray it casts stays as it started.
    EXPECT_NEAR(glm::distance(last->rayTarget->endRaycast->position(), c.bot1->transform().position() + engine::vec3(0, 1, 0)),
                0.0f, 1e-4f);
    EXPECT_EQ(last->rayTarget->direction(), engine::vec3(0, 0, 1));
}

TEST(TargetMarker, AnObstacleInTheSensorsWayHidesTheMarkerUntilTheWayIsClear) {
    Course c;
    RaycastTarget* mine = c.markerOf(c.player);
    c.w.frames(40);
    expectUnder(*mine->marker(), *c.bot1);

    engine::SceneObject* wall = c.w.box("Wall", {0, 2.2f, 8}, {4, 2, 1});
    // Thirty-one frames are just over half a second at 60 frames per second, time for the next
    // pass to notice the wall.
    c.w.frames(31);
    expectHidden(*mine->marker());
    // Later passes meet the same wall, and the marker must not flicker back on.
    c.w.frames(60);
    expectHidden(*mine->marker());

    c.w.runtime.destroy(wall);
    c.w.frames(31);
    expectUnder(*mine->marker(), *c.bot1);
}

TEST(TargetMarker, TheMarkerRidesWithItsRacerBetweenPassesAndGoesWithItsOwner) {
    Course c;
    RaycastTarget* mine = c.markerOf(c.player);
    c.w.frames(40);
    // A Ref turns empty when its object is destroyed, which the last check relies on; a raw
    // pointer would dangle there.
    engine::Ref<TargetSc> marker(mine->marker());
    c.bot1->transform().setPosition({2, 0, 35});
    // A single frame, so the new x of 2 has to reach the marker through its parent and not by
    // waiting for a pass.
    c.w.frames(1);
    EXPECT_NEAR(marker->transform().position().x, c.bot1->transform().position().x, 1e-4f);

    // The marker hangs under Bot 1 at this point, not under its owner, so destroying the owner
    // doesn't take it along through the hierarchy. The owner has to remove it itself.
    c.w.runtime.destroy(&mine->sceneObject());
    c.w.frames(1);
    EXPECT_FALSE(marker) << "the marker outlived its owner";
}

TEST(TargetMarker, AHiddenMarkerStaysInvisibleUntilItFollowsAgain) {
    GunsWorld w;
    engine::SceneObject* racer = w.racer("templates/Bot", {0, 0, 0}, "Bot");
    auto* marker = w.runtime.instantiate("templates/guns/TargetMarker")->getComponent<TargetSc>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->transform().localScale(), engine::vec3(0)) << "a new marker shows before it is placed";
    marker->FollowTarget(&racer->transform());
    // FollowTarget acts inside the call: no frame is run between the call and this check.
    expectUnder(*marker, *racer);
    marker->UnFollowTarget();
    // Idle frames show that nothing brings the scale back while the marker has no target.
    w.frames(30);
    expectHidden(*marker);
    marker->FollowTarget(&racer->transform());
    expectUnder(*marker, *racer);
}

TEST(CatchTarget, PutsItsMarkerUnderABotThatEntersAndIgnoresOthers) {
    struct Case {
        const char* templ;
        bool caught;
    };
    // The bot case runs first, so the racer case, which expects no "yoooooooo", depends on a log
    // that no longer holds the bot's lines.
    for (const Case& k : {Case{"templates/Bot", true}, Case{"templates/Racer", false}}) {
        SCOPED_TRACE(k.templ);
        GunsWorld w;
        w.floor();
        auto* marker = w.runtime.instantiate("templates/guns/TargetMarker")->getComponent<TargetSc>();
        engine::SceneObject* zone = w.runtime.createObject("Catch Zone");
        zone->transform().setPosition({0, 2, 0});
        auto* box = zone->addComponent<engine::BoxCollider>();
        box->setSize({4, 4, 4});
        // As a trigger the box reports the racer's overlap without pushing it away. Its centre at
        // height 2 and size of 4 make it reach from 0 to 4, where a racer standing at the origin
        // is inside.
        box->setIsTrigger(true);
        zone->addComponent<CatchTarget>()->targetSc = marker;
        engine::SceneObject* racer = w.racer(k.templ, {0, 0, 0}, "Racer");
        w.frames(3);
        EXPECT_TRUE(engine::Log::contains("y"));
        EXPECT_EQ(engine::Log::contains("yoooooooo"), k.caught);
        if (k.caught)
            expectUnder(*marker, *racer);
        else
            expectHidden(*marker);
    }
}
