// Every racer shows the skin and weapon stored for the device's player, built from the catalogues.
#include <gtest/gtest.h>

#include <string>

#include "ShopFixture.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/catalogue/CharacterPart.h"
#include "game/fight/AnimationEvent.h"
#include "game/guns/HoldingObjects.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/WeaponStas.h"

using namespace shop_test;

namespace {

// Builds racers from templates and checks what they turn into on their first frame: the
// placeholder figure gives way to the stored skin, the weapon goes into its hand, and the
// animator, trails and effects are moved over to it. The stored names and catalogues come from
// resources(), which has to be called before the racer starts, because that is when they are used.
// Tests that need to see the racer before its start instantiate it themselves, as racer() already
// runs the first frame. Each test has a world of its own.
class SkinDisplay : public testing::Test {
protected:
    // A racer from `templ`, started.
    PlayerControl* racer(const std::string& templ = "templates/Racer", engine::vec3 at = engine::vec3(0)) {
        engine::SceneObject* o = world.runtime.instantiate(templ, at);
        // ASSERT_NE cannot be used here, since it returns without a value and this method has to
        // return one. A failed instantiation is reported and then passed on as null.
        EXPECT_NE(o, nullptr);
        world.host.runFrames(1);
        return o ? o->getComponent<PlayerControl>() : nullptr;
    }
    static engine::SceneObject* skinOf(PlayerControl& r) {
        // Demands exactly one child, so a placeholder still standing beside the new skin gives
        // null just as a missing skin does.
        return r.skinParent && r.skinParent->childCount() == 1 ? &r.skinParent->child(0)->sceneObject()
                                                               : nullptr;
    }
    // Objects under `root` (itself included) carrying WeaponStas.
    static int weaponsUnder(engine::SceneObject& root) {
        return static_cast<int>(root.getComponentsInChildren<WeaponStas>(true).size());
    }

    ShopWorld world;
};

}  // namespace

TEST_F(SkinDisplay, TheLocalRacerAndABotShowThePlayersSkinAndWeapon) {
    world.resources("Mia", "Sword");
    PlayerControl* player = racer("templates/Racer", {0, 0, 0});
    PlayerControl* bot = racer("templates/Bot", {3, 0, 0});
    ASSERT_TRUE(player && bot);
    ASSERT_EQ(bot->sceneObject().tag(), "Bot");
    for (PlayerControl* r : {player, bot}) {
        SCOPED_TRACE(r->sceneObject().name());
        engine::SceneObject* skin = skinOf(*r);  // the placeholder is gone
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->name(), "Mia");
        // The racer's animator has to be the one on the new skin, as the placeholder's went away
        // with it.
        EXPECT_EQ(r->anim.get(), skin->getComponent<engine::Animator>());
        EXPECT_NE(skin->getComponent<AnimationEvent>(), nullptr);

        auto* part = skin->getComponent<CharacterPart>();
        ASSERT_TRUE(part && part->rightHand);
        ASSERT_TRUE(r->weaponStas);
        EXPECT_EQ(r->weaponStas->sceneObject().name(), "Sword");
        EXPECT_EQ(r->weaponStas->transform().parent(), part->rightHand.get());
        ASSERT_NE(r->weaponStas->WeaponData(), nullptr);
        EXPECT_EQ(r->weaponStas->WeaponData()->name, "Sword");
        // Counted over the whole racer, so a weapon left over on another part of it would show as
        // well.
        EXPECT_EQ(weaponsUnder(r->sceneObject()), 1);
        // The weapon's attack clips reached the racer's animator.
        EXPECT_EQ(r->anim->clipOf("AttackPunch")->assetPath(), "clips/weapons/Sword/Slash");
        // The sword replaces the attack clip only, and the run clip still comes from the racer's
        // own set.
        EXPECT_EQ(r->anim->clipOf("Run")->assetPath(), "clips/Racer/Run");
    }
}

TEST_F(SkinDisplay, StoredNamesNoEntryBearsGiveTheFirstSkinAndWeapon) {
    struct Case {
        // The second pair differs from real entries only in its capitals, so the lookup has to be
        // case-sensitive. The empty names have to fall back in the same way as unknown ones.
        std::string skin, weapon;
    } cases[] = {{"Nobody", "Laser"}, {"mia", "sword"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin + " / " + c.weapon);
        // A separate world for each case, so that the holder and racer of the previous case cannot
        // affect this one.
        ShopWorld w;
        w.resources(c.skin, c.weapon);
        engine::SceneObject* o = w.runtime.instantiate("templates/Bot");
        w.host.runFrames(1);
        auto* r = o->getComponent<PlayerControl>();
        engine::SceneObject* skin = skinOf(*r);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->name(), "Jones");
        ASSERT_TRUE(r->weaponStas && r->weaponStas->WeaponData());
        EXPECT_EQ(r->weaponStas->WeaponData()->name, "Hand");
    }
}

TEST_F(SkinDisplay, BareHandsLeaveTheHandEmptyAndPutTheRecordOnTheSkin) {
    world.resources("Rex", "Hand");
    PlayerControl* r = racer();
    engine::SceneObject* skin = skinOf(*r);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->name(), "Rex");
    ASSERT_TRUE(r->weaponStas);
    // No weapon object exists for bare hands, so the record sits on the skin object itself. Code
    // that reads weaponStas therefore finds valid data, including an attack count above zero.
    EXPECT_EQ(&r->weaponStas->sceneObject(), skin);
    ASSERT_NE(r->weaponStas->WeaponData(), nullptr);
    EXPECT_EQ(r->weaponStas->WeaponData()->name, "Hand");
    EXPECT_GT(r->weaponStas->WeaponData()->attackCount, 0);
    EXPECT_EQ(weaponsUnder(r->sceneObject()), 1);

    // The right hand holds what the skin template put there, plus the racer's trail and charge effect.
    auto* part = skin->getComponent<CharacterPart>();
    // An untouched copy of the skin shows how many children the hand has by design, so the test
    // needs no fixed number that would break when the template is edited.
    engine::SceneObject* fresh = world.runtime.instantiate("templates/skins/Rex");
    auto* freshPart = fresh->getComponent<CharacterPart>();
    auto* holding = r->getComponent<HoldingObjects>();
    // Each bracket adds 1 if that piece hangs directly on the right hand. With trail, charge
    // effect and gun position all there, the sum is 3 and the hand must have three children more
    // than the fresh copy.
    const int extra = (r->trail && r->trail->transform().parent() == part->rightHand.get()) +
                      (r->chargeEffect && r->chargeEffect->transform().parent() == part->rightHand.get()) +
                      (holding && holding->gunPosition && holding->gunPosition->parent() == part->rightHand.get());
    EXPECT_EQ(part->rightHand->childCount(), freshPart->rightHand->childCount() + extra);
    // Bare hands keep every clip of the racer graph.
    EXPECT_EQ(r->anim->clipOf("AttackPunch")->assetPath(), "clips/Racer/AttackPunch");
}

TEST_F(SkinDisplay, TrailsAndTheChargeEffectFollowTheNewSkinsHands) {
    world.resources("Ragnar", "Hammer");
    // Not made through racer(), because the trails have to be seen on the placeholder before the
    // first frame replaces it.
    engine::SceneObject* o = world.runtime.instantiate("templates/Racer");
    auto* r = o->getComponent<PlayerControl>();
    ASSERT_TRUE(r->trail && r->trail1 && r->chargeEffect);
    engine::SceneObject* placeholder = &r->skinParent->child(0)->sceneObject();
    // On the placeholder's hands before the start.
    ASSERT_TRUE(r->trail->transform().isChildOf(&placeholder->transform()));
    world.host.runFrames(1);

    auto* part = skinOf(*r)->getComponent<CharacterPart>();
    ASSERT_TRUE(part && part->rightHand && part->leftHand);
    struct Case {
        engine::Transform* thing;
        engine::Transform* hand;
    } cases[] = {{&r->trail->transform(), part->rightHand.get()},
                 {&r->trail1->transform(), part->leftHand.get()},
                 {&r->chargeEffect->transform(), part->rightHand.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thing->sceneObject().name());
        EXPECT_EQ(c.thing->parent(), c.hand);
        // The local position has to be exactly zero: the pieces sit at the origin of the new hand
        // and do not carry over an offset from the old one.
        EXPECT_EQ(c.thing->localPosition(), engine::vec3(0));
    }
    // They survived the placeholder and move with the hands as the skin animates.
    r->anim->play("Run");
    // Lets the run animation move the hands away from their starting pose. World positions are
    // compared afterwards, so a piece that is parented but does not follow would fail.
    world.host.runFrames(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thing->sceneObject().name());
        EXPECT_LT(glm::length(c.thing->position() - c.hand->position()), 1e-4f);
    }
}

TEST_F(SkinDisplay, TheSkinsAndTheWeaponsEffectsPlay) {
    world.resources("Rex", "Sword");
    PlayerControl* r = racer();
    engine::SceneObject* skin = skinOf(*r);
    ASSERT_NE(skin, nullptr);
    int playing = 0;
    for (engine::ParticleSystem* ps : skin->getComponentsInChildren<engine::ParticleSystem>()) {
        SCOPED_TRACE(ps->sceneObject().name());
        EXPECT_TRUE(ps->isPlaying());
        ++playing;
    }
    // The loop above passes if it finds no particle system at all, so this lower bound makes sure
    // that something was checked.
    EXPECT_GE(playing, 2);  // the skin's own and the sword's
    // The charge effect came along switched off, and stays so.
    EXPECT_FALSE(r->chargeEffect->sceneObject().activeInHierarchy());
}

TEST_F(SkinDisplay, AWeaponWithASoundPlaysItWhenEquipped) {
    world.resources("Jones", "Hammer");
    PlayerControl* r = racer();
    ASSERT_TRUE(r->weaponStas);
    auto* sound = r->weaponStas->getComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    // racer() has run a single frame, so the sound has to start with the equipping itself and not
    // with a first attack.
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(SkinDisplay, WithoutCataloguesThePlaceholderStaysAndAnimates) {
    // resources() is not called, so there is no holder and no catalogue. The racer has to keep its
    // placeholder and a working animator, but it gets no weapon.
    PlayerControl* r = racer();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->skinParent->childCount(), 1);
    EXPECT_EQ(r->skinParent->child(0)->sceneObject().name(), "Character");
    EXPECT_TRUE(r->anim);
    EXPECT_FALSE(r->weaponStas);
    EXPECT_TRUE(world.logged("no skin catalogue"));
}

TEST_F(SkinDisplay, ASkinEntryWithoutAModelStopsTheDisplay) {
    ResourceManager* resources = world.resources("Broken", "Hand");
    auto skins = std::make_shared<SkinInfo>();
    auto broken = std::make_shared<SkinData>();
    broken->name = "Broken";
    skins->skins = {broken};
    // Replaced after resources() and before the racer starts, so the stored name "Broken" is found
    // in this catalogue. The entry has a name but no model, and the racer has to survive that and
    // log it.
    resources->skinInfo = skins;
    PlayerControl* r = racer();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(world.logged("the skin \"Broken\" has no model to show"));
}

// The leader's crown sits on the head and a picked-up gun in the right hand, whatever the figure does:
// ducked under a bar, hanging off a wall or knocked back, they move with the bones.
TEST_F(SkinDisplay, TheCrownAndAGunStayOnTheHeadAndHandThroughEveryMove) {
    world.resources("Ragnar", "Hammer");
    PlayerControl* r = racer();
    ASSERT_TRUE(r);
    auto* part = skinOf(*r)->getComponent<CharacterPart>();
    auto* holding = r->getComponent<HoldingObjects>();
    ASSERT_TRUE(part && part->head && part->rightHand && holding);
    engine::SceneObject* crown = world.runtime.instantiate("templates/Crown");
    engine::SceneObject* gun = world.runtime.instantiate("templates/guns/Gun");
    ASSERT_TRUE(crown && gun);
    // Given after the start, when the head and hand of the real skin are in place. On the
    // placeholder they would not test the displayed figure.
    holding->TakeCrown(crown);
    holding->PickUpGun(gun);
    world.host.runFrames(1);

    // The crown's offset from the head, taken before any state is played, serves as the reference
    // for the moves below.
    const engine::vec3 restAbove = crown->transform().position() - part->head->position();
    EXPECT_GT(restAbove.y, 0.3f) << "the crown sits on top of the head";
    for (const char* state : {"Run", "Jump", "JumpOver", "SlideDown", "WallSlideLeft", "WallSlideRight", "Climb",
                              "Fall", "Land", "Hit", "AttackKick", "Victory", "Defeat", "Knocked"}) {
        SCOPED_TRACE(state);
        r->anim->play(state);
        world.host.runFrames(12);
        // Lengths are compared instead of vectors, because the offset turns with the head when the
        // figure tilts. A crown fixed to the bone keeps its distance whatever the direction, while
        // one left behind does not.
        EXPECT_NEAR(glm::length(crown->transform().position() - part->head->position()), glm::length(restAbove), 0.05f);
        EXPECT_LT(glm::length(gun->transform().position() - part->rightHand->position()), 0.5f);
    }
    // Ducked under a bar, the crown comes down with the head.
    r->anim->play("SlideDown");
    world.host.runFrames(20);
    // Measured from the racer's own position, so the limit concerns the ducked pose and not where
    // the racer stands in the world.
    EXPECT_LT(crown->transform().position().y - r->transform().position().y, 3.0f);
}
