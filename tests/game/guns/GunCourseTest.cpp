// The gun course run as a race: the player runs through the pickup, its gun fires at the bots
// ahead, and the first bot reached is slowed. Real templates, physics, animator and standings.
#include <algorithm>
#include <cmath>
#include <optional>

#include "GunsFixture.h"
#include "engine/audio/AudioClip.h"
#include "game/guns/CollectableSc.h"
#include "game/guns/HoldingObjects.h"
#include "game/guns/RaycastTarget.h"
#include "game/guns/TargetSc.h"
#include "game/raceflow/Classement.h"
#include "support/FixturePath.h"

using namespace guns_test;

// Watches five seconds of the race frame by frame and collects what happened, then checks it all
// at the end, since pickup, shots and hits come at times the test doesn't fix.
TEST(GunCourse, ThePlayersGunSlowsTheBotAheadWhileItsMarkerShowsThatBot) {
    GunsWorld w;
    w.loadNow(testsupport::fixturePath("guns/GunCourse.json"));
    engine::SceneObject* player = w.runtime.find("Player");
    engine::SceneObject* bot1 = w.runtime.find("Bot 1");
    engine::SceneObject* bot2 = w.runtime.find("Bot 2");
    auto* pickup = w.runtime.find("Gun Pickup")->getComponent<CollectableSc>();
    ASSERT_TRUE(player && bot1 && bot2 && pickup);
    // The racers need this first frame: release() requires the animator reference that a
    // controller has only after it.
    w.frames(1);
    for (engine::SceneObject* r : {player, bot1, bot2}) GunsWorld::release(*r);

    std::optional<float> pickedUpAt;  // the player's z
    std::optional<std::string> firstTarget;
    // Starts above the normal factor of 1, so the first reading replaces it.
    float slowest1 = 10;
    bool markedAheadWhileSlowed = false;
    // Refs instead of raw pointers: a destroyed bullet's entry reads as null and can't be mistaken
    // for a new bullet at the same address, while it still counts in size().
    std::vector<engine::Ref<BulletSc>> seen;
    auto* marker = player->getComponentInChildren<RaycastTarget>()->marker();
    for (int frame = 0; frame < 300; ++frame) {
        w.frames(1);
        // The gun counts as taken when it hangs on the player's own gun anchor; only the first
        // such frame is recorded.
        if (!pickedUpAt && pickup->gun()->transform().parent() == player->getComponent<HoldingObjects>()->gunPosition.get())
            pickedUpAt = player->transform().position().z;
        for (BulletSc* b : w.bullets()) {
            if (std::none_of(seen.begin(), seen.end(), [b](const auto& r) { return r.get() == b; })) seen.emplace_back(b);
            if (!firstTarget && b->currentTarget()) firstTarget = b->currentTarget()->sceneObject().name();
        }
        slowest1 = std::min(slowest1, GunsWorld::speedFactor(*bot1));
        // slowest1 keeps its minimum, so the marker may sit on Bot 1 at the hit or in a later
        // frame.
        if (slowest1 < 0.2f && marker->transform().parent() == &bot1->transform()) markedAheadWhileSlowed = true;
    }
    ASSERT_TRUE(pickedUpAt) << "the player never took the gun";
    EXPECT_NEAR(*pickedUpAt, 12.0f, 2.5f);
    // 300 frames are 5 seconds, room for about ten shots at two a second; eight leaves about a
    // second for the run to the pickup.
    EXPECT_GE(seen.size(), 8u) << "a bullet every half second from the pickup on";
    ASSERT_TRUE(firstTarget);
    EXPECT_EQ(*firstTarget, "Bot 1");
    // Dropped to a tenth at the hit, then growing again frame by frame with the race.
    EXPECT_LT(slowest1, 0.2f);
    EXPECT_TRUE(markedAheadWhileSlowed);
    EXPECT_FALSE(w.named("BulletExplosion").empty());
    // The crown is on the leader's own anchor.
    auto* standings = Classement::Instance();
    // players must not be empty, because front() is read next.
    ASSERT_TRUE(standings && standings->crown && !standings->players.empty());
    EXPECT_EQ(standings->crown->transform().parent(),
              standings->players.front()->getComponent<HoldingObjects>()->crownPosition.get());
}

TEST(GunCourse, TheShotIsARealShortSound) {
    GunsWorld w;
    std::string error;
    auto clip = w.runtime.assets().load<engine::AudioClip>("sounds/shot", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GE(clip->length(), 0.1f);
    // Shots are half a second apart, so 0.4 leaves at least a tenth of a second of silence between
    // them.
    EXPECT_LE(clip->length(), 0.4f) << "fired twice a second, it must not drone";
    double energy = 0;
    float peak = 0;
    for (float s : clip->data()) {
        energy += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    // The root of the mean square must exceed 0.02, so a silent or nearly silent clip fails even
    // if it has a single loud sample.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->data().size())), 0.02);
    // No sample may reach full scale, where the sound would be cut off.
    EXPECT_LT(peak, 0.999f);
}
