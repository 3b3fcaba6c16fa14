// Gun pickups, carrying anchors and the gun's firing, with the real racer, bot, pickup and gun
// templates on real physics.
#include <algorithm>
#include <optional>

#include "GunsFixture.h"
#include "engine/core/Time.h"
#include "game/guns/CollectableSc.h"
#include "game/guns/HoldingObjects.h"
#include "game/guns/RaycastTarget.h"
#include "game/guns/ShootSc.h"

using namespace guns_test;

namespace {

// Groups a pickup with its CollectableSc for the tests below, which place a pickup, run one frame
// so that its gun exists, then bring a racer to it and check where the gun hangs and whether it
// fires. The gun is asked for on each call instead of being stored, since it isn't there yet when
// the pickup is made. shoot() dereferences gun(), so it needs that frame first.
struct Pickup {
    engine::SceneObject* object = nullptr;
    CollectableSc* collectable = nullptr;
    engine::SceneObject* gun() const { return collectable->gun(); }
    ShootSc* shoot() const { return gun()->getComponent<ShootSc>(); }
};

Pickup pickup(GunsWorld& w, engine::vec3 position, engine::vec3 scale = engine::vec3(1)) {
    Pickup p;
    p.object = w.runtime.instantiate("templates/guns/GunPickup", position);
    if (!p.object) return p;
    // The scale is set before the first frame, so it is already in place when the gun is made and
    // sized against it.
    p.object->transform().setLocalScale(scale);
    p.collectable = p.object->getComponent<CollectableSc>();
    return p;
}

// Needs PlayerControl's animator to be set, so call it only after the racer has run a frame.
bool holdingGun(engine::SceneObject& racer) {
    return racer.getComponent<PlayerControl>()->anim->getBool("HoldingGun");
}

engine::Transform* gunAnchor(engine::SceneObject& racer) {
    return racer.getComponent<HoldingObjects>()->gunPosition.get();
}

}  // namespace

TEST(GunPickup, ShowsItsGunQuietAtTheTemplatesSizeUnderAScaledPickup) {
    GunsWorld w;
    Pickup p = pickup(w, {0, 2.2f, 12}, {2, 3, 1});
    ASSERT_NE(p.collectable, nullptr);
    w.frames(1);
    ASSERT_NE(p.gun(), nullptr);
    engine::Transform& gun = p.gun()->transform();
    EXPECT_EQ(gun.parent(), &p.object->transform());
    EXPECT_EQ(gun.localPosition(), engine::vec3(0));
    // Only the pickup's x counts, for every axis.
    EXPECT_EQ(gun.localScale(), engine::vec3(0.5f));
    // In the world x comes to 2 * 0.5 = 1. The same factor gives 3 * 0.5 = 1.5 on y and 0.5 on z,
    // so x is the axis that keeps the template's size.
    EXPECT_FLOAT_EQ(gun.lossyScale().x, 1.0f);
    ASSERT_NE(p.shoot(), nullptr);
    EXPECT_FALSE(p.shoot()->enabled());
    // A second and a half, long enough for several shots at one per half second if the gun were
    // enabled.
    w.frames(90);
    EXPECT_TRUE(w.bullets().empty()) << "a gun lying in its pickup fires";
}

TEST(GunPickup, AFlatPickupStillShowsItsGun) {
    GunsWorld w;
    Pickup p = pickup(w, {0, 2.2f, 12}, {0, 1, 1});
    w.frames(1);
    ASSERT_NE(p.gun(), nullptr);
    // The local scale is normally one divided by the pickup's x. With x at 0 that has no finite
    // result, so the gun keeps a local scale of 1.
    EXPECT_EQ(p.gun()->transform().localScale(), engine::vec3(1));
}

// A racer runs through a pickup on its lane: only one tagged "Player" takes the gun.
TEST(GunPickup, OnlyAPlayerRacerRunningThroughTakesTheGun) {
    struct Case {
        const char* templ;
        bool takes;
    };
    for (const Case& c : {Case{"templates/Racer", true}, Case{"templates/Bot", false}}) {
        SCOPED_TRACE(c.templ);
        GunsWorld w;
        w.floor();
        engine::SceneObject* racer = w.racer(c.templ, {0, 0, 0}, "Racer");
        Pickup p = pickup(w, {0, 2.2f, 8});
        w.frames(1);
        // Released only after the frame that makes the gun, so the racer can't reach the pickup
        // while it is still empty.
        GunsWorld::release(*racer);
        // Running to z 12 puts the racer 4 units beyond the pickup at 8. Without this condition a
        // racer that never moved would pass the bot case for the wrong reason.
        const bool passed = w.host.runUntil([&] { return racer->transform().position().z > 12; }, 300);
        ASSERT_TRUE(passed) << "the racer never ran past the pickup";
        engine::Transform& gun = p.gun()->transform();
        if (c.takes) {
            // The gun is moved, not copied: p.gun() still returns the same object after it has
            // left the pickup.
            EXPECT_EQ(gun.parent(), gunAnchor(*racer));
            EXPECT_EQ(gun.localPosition(), engine::vec3(0));
            EXPECT_EQ(gun.localRotation(), engine::quat(1, 0, 0, 0));
            // The world size has to survive the change of parent, whatever scale the anchor
            // inherits from the racer.
            EXPECT_NEAR(gun.lossyScale().x, 1.0f, 1e-5f);
            EXPECT_TRUE(p.shoot()->enabled());
            EXPECT_TRUE(holdingGun(*racer));
            EXPECT_FALSE(w.bullets().empty());
            // The racer now aims: its sight (the marker under the racer ahead) comes with the gun.
            EXPECT_EQ(racer->getComponentsInChildren<RaycastTarget>().size(), 1u);
        } else {
            EXPECT_EQ(gun.parent(), &p.object->transform());
            EXPECT_FALSE(p.shoot()->enabled());
            EXPECT_FALSE(holdingGun(*racer));
            EXPECT_TRUE(w.bullets().empty());
            EXPECT_TRUE(racer->getComponentsInChildren<RaycastTarget>().empty());
        }
    }
}

TEST(GunPickup, ALaterPlayerRacerTakesTheSameGunOver) {
    GunsWorld w;
    w.floor();
    engine::SceneObject* first = w.racer("templates/Racer", {0, 0, 0}, "First");
    // The second racer has 20 units to run to the pickup and the first only 8, which fixes the
    // order of the two takeovers.
    engine::SceneObject* second = w.racer("templates/Racer", {0, 0, -12}, "Second");
    Pickup p = pickup(w, {0, 2.2f, 8});
    w.frames(1);
    GunsWorld::release(*first);
    GunsWorld::release(*second);
    ASSERT_TRUE(w.host.runUntil([&] { return p.gun()->transform().parent() == gunAnchor(*first); }, 300));
    // This wait starts with the gun in the first racer's hand, so the pickup must still hand over
    // a gun that no longer hangs under it.
    ASSERT_TRUE(w.host.runUntil([&] { return p.gun()->transform().parent() == gunAnchor(*second); }, 300));
    EXPECT_TRUE(holdingGun(*second));
}

// The pickup is set over a standing racer once its gun exists.
TEST(GunFiring, FirstBulletInThePickupFrameThenEveryHalfSecondOfGameTime) {
    struct Case {
        float timeScale;
        long long framesApart;
    };
    // At 60 frames per second half a second is 30 frames. At half time scale game time runs at
    // half speed, so the same interval takes 60.
    for (const Case& c : {Case{1.0f, 30}, Case{0.5f, 60}}) {
        SCOPED_TRACE(c.timeScale);
        GunsWorld w;
        w.floor();
        // The time scale is static and outlives this GunsWorld, so it is set back to 1 at the end
        // of each case.
        engine::Time::setTimeScale(c.timeScale);
        engine::SceneObject* racer = w.racer("templates/Racer", {0, 0, 0}, "Racer");
        // Placed 40 units away so that the gun can be made out of reach. Moving the pickup onto
        // the racer then gives a known frame for the contact.
        Pickup p = pickup(w, {0, 2.2f, 40});
        w.frames(1);
        p.object->transform().setPosition({0, 2.2f, 0});
        std::optional<long long> pickedUp;
        std::vector<long long> shots;
        // Remembers the bullets already counted. A Ref empties when its bullet is destroyed, so a
        // new bullet at a reused address still counts as a new shot.
        std::vector<engine::Ref<BulletSc>> seen;
        for (long long frame = 1; frame <= 200; ++frame) {
            w.frames(1);
            // The animator may not be set in the first frames, hence the null test before reading
            // the flag.
            if (!pickedUp && racer->getComponent<PlayerControl>()->anim &&
                racer->getComponent<PlayerControl>()->anim->getBool("HoldingGun"))
                pickedUp = frame;
            for (BulletSc* b : w.bullets())
                if (std::none_of(seen.begin(), seen.end(), [b](const auto& r) { return r.get() == b; })) {
                    seen.emplace_back(b);
                    shots.push_back(frame);
                }
        }
        ASSERT_TRUE(pickedUp);
        // Three shots give two intervals to compare. In the slow case they span 120 frames, so
        // they fit into the 200 as long as the pickup happens by frame 80.
        ASSERT_GE(shots.size(), 3u);
        EXPECT_EQ(shots[0], *pickedUp);
        for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], c.framesApart) << "shot " << i;
        engine::Time::setTimeScale(1);
    }
}

TEST(GunFiring, BulletsLeaveTheMuzzleUnrotated) {
    GunsWorld w;
    engine::SceneObject* racer = w.racer("templates/Racer", {0, 0, 0}, "Racer");
    // Turning the racer a quarter circle also turns the gun it carries, so a bullet that copied
    // the muzzle's rotation would fail the identity check below.
    racer->transform().setRotation(engine::quatFromEuler({0, 90, 0}));
    Pickup p = pickup(w, {0, 2.2f, 40});
    w.frames(1);
    p.object->transform().setPosition({0, 2.2f, 0});
    // Stops in the first frame with a bullet, while it is still within 0.05 of the muzzle.
    ASSERT_TRUE(w.host.runUntil([&] { return !w.bullets().empty(); }, 10));
    ASSERT_EQ(w.bullets().size(), 1u);
    engine::Transform& bullet = w.bullets()[0]->transform();
    EXPECT_EQ(bullet.rotation(), engine::quat(1, 0, 0, 0));
    engine::Transform* muzzle = p.shoot()->spawnPoint.get();
    ASSERT_NE(muzzle, nullptr);
    EXPECT_NEAR(glm::distance(bullet.position(), muzzle->position()), 0.0f, 0.05f);
}

TEST(GunFiring, AGunWithoutMuzzleSaysSoOnceAndKeepsQuiet) {
    GunsWorld w;
    engine::SceneObject* gun = w.runtime.instantiate("templates/guns/Gun", engine::vec3(0, 5, 0));
    auto* shoot = gun->getComponent<ShootSc>();
    // Cleared before the component is enabled, so the first attempt to fire already finds no
    // muzzle.
    shoot->spawnPoint.reset();
    shoot->setEnabled(true);
    // More than a second, enough for repeated attempts to fire; a message for each of them would
    // push the count above one.
    w.frames(70);
    EXPECT_TRUE(w.bullets().empty());
    long errors = std::count_if(engine::Log::entries().begin(), engine::Log::entries().end(),
                                [](const engine::LogEntry& e) { return e.text.find("no bulletPrefab or spawnPoint") != std::string::npos; });
    EXPECT_EQ(errors, 1);
}

TEST(HoldingObjects, TheCrownStaysPutOnItsHolderAndMovesToANewLeader) {
    GunsWorld w;
    engine::SceneObject* a = w.racer("templates/Racer", {0, 0, 0}, "A");
    engine::SceneObject* b = w.racer("templates/Bot", {3, 0, 0}, "B");
    engine::SceneObject* crown = w.runtime.instantiate("templates/Crown");
    w.frames(1);
    auto* holdA = a->getComponent<HoldingObjects>();
    auto* holdB = b->getComponent<HoldingObjects>();
    ASSERT_TRUE(holdA && holdB);

    holdA->TakeCrown(crown);
    EXPECT_EQ(crown->transform().parent(), holdA->crownPosition.get());
    EXPECT_EQ(crown->transform().localPosition(), engine::vec3(0));
    // The offset is a probe: a second TakeCrown that placed the crown again would reset it to
    // zero.
    crown->transform().setLocalPosition({0, 1, 0});
    holdA->TakeCrown(crown);
    EXPECT_EQ(crown->transform().localPosition(), engine::vec3(0, 1, 0)) << "a crown already worn was moved";

    // The crown goes straight from one holder to the other; A makes no call to let go of it.
    holdB->TakeCrown(crown);
    EXPECT_EQ(crown->transform().parent(), holdB->crownPosition.get());
    EXPECT_EQ(crown->transform().localPosition(), engine::vec3(0));
    EXPECT_EQ(crown->transform().localRotation(), engine::quat(1, 0, 0, 0));
}
