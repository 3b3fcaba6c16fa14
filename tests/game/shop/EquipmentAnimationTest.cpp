// A weapon's animation set on the racer's animator, and the weapon component that applies it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ShopFixture.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/render/ParticleSystem.h"
#include "game/catalogue/EquipmentAnimationInfo.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/WeaponStas.h"

using namespace shop_test;

namespace {

// Each test gets its own fixture object and so its own world; clip swaps made on one test's
// animators do not reach another test.
class EquipmentAnimation : public testing::Test {
protected:
    // Tests compare this result by pointer with an animator's graph, so they rely on repeated
    // loads of one path giving the same object.
    std::shared_ptr<engine::AnimatorGraph> racerGraph() {
        return world.runtime.assets().load<engine::AnimatorGraph>("animators/Racer");
    }
    // A failed load is reported with EXPECT because ASSERT can only be used in functions that
    // return nothing.
    std::shared_ptr<EquipmentAnimationInfo> set(const std::string& weapon) {
        std::string error;
        auto info =
            world.runtime.assets().load<EquipmentAnimationInfo>("animators/overrides/" + weapon, error);
        EXPECT_NE(info, nullptr) << error;
        return info;
    }
    engine::Animator* animator(const std::string& name = "Skin", engine::Transform* parent = nullptr) {
        auto* a = world.runtime.createObject(name, parent)->addComponent<engine::Animator>();
        a->setGraph(racerGraph());
        return a;
    }
    // The clip every state plays, by state name.
    static std::map<std::string, std::string> clips(const engine::Animator& a) {
        std::map<std::string, std::string> out;
        // The states come from the graph but the clips are asked of the animator, so swaps laid
        // over the graph show up here. A state without a clip is kept in the map under a marker
        // and stays comparable.
        for (const engine::AnimatorState& s : a.graph()->states()) {
            auto clip = a.clipOf(s.name);
            out[s.name] = clip ? clip->assetPath() : "<none>";
        }
        return out;
    }

    ShopWorld world;
};

}  // namespace

// The expected result is worked out from the set's own pairs and the clips recorded before the
// change, so the test still holds when the content lists other clips.
TEST_F(EquipmentAnimation, OnlyTheListedClipsAreSwapped) {
    engine::Animator* a = animator();
    const std::map<std::string, std::string> before = clips(*a);
    auto bat = set("Bat");
    std::map<std::string, std::string> swaps;
    // Swaps are keyed by the clip's path, not by state, so one pair changes every state that plays
    // that clip.
    for (const auto& pair : *bat->m_EquipmentClips.Clips())
        swaps[pair.Original->assetPath()] = pair.Override->assetPath();
    // With an empty set the loop below would only confirm that nothing changed.
    ASSERT_FALSE(swaps.empty());

    bat->AssignEquipmentAnimation(a);
    // The animator keeps the shared graph itself; the swaps belong to the animator and are not
    // written into the graph.
    EXPECT_EQ(a->graph(), racerGraph());
    int swapped = 0;
    for (const auto& [state, clip] : clips(*a)) {
        SCOPED_TRACE(state);
        auto it = swaps.find(before.at(state));
        EXPECT_EQ(clip, it == swaps.end() ? before.at(state) : it->second);
        swapped += it != swaps.end();
    }
    // Several states may play one clip, so the count can exceed the number of swaps: five listed
    // clips need at least five changed states.
    EXPECT_GE(swapped, static_cast<int>(swaps.size()));
    // Parameters are the base graph's.
    EXPECT_TRUE(a->hasParameter("AttackType"));
}

// If sets were stacked, clips swapped by the bat but not by a later set would linger. Ending with
// the empty set of bare hands brings such leftovers to light, because every state must then match
// the first record.
TEST_F(EquipmentAnimation, ANewSetReplacesTheLastInsteadOfStacking) {
    engine::Animator* a = animator();
    const auto before = clips(*a);
    set("Bat")->AssignEquipmentAnimation(a);
    set("Sword")->AssignEquipmentAnimation(a);
    EXPECT_EQ(a->clipOf("AttackPunch")->assetPath(), "clips/weapons/Sword/Slash");
    // Bare hands list no clips: every state plays its own clip again.
    set("Hand")->AssignEquipmentAnimation(a);
    EXPECT_EQ(clips(*a), before);
}

TEST_F(EquipmentAnimation, ASetOnTopOfTheBaseGraphNotTheAnimatorsCurrentOne) {
    auto* a = world.runtime.createObject("Skin")->addComponent<engine::Animator>();
    // The animator starts on a different graph, so the racer graph found afterwards can only have
    // come from the set's own controller.
    a->setGraph(world.runtime.assets().load<engine::AnimatorGraph>("animators/AnimViewer"));
    set("Bat")->AssignEquipmentAnimation(a);
    EXPECT_EQ(a->graph(), racerGraph());
    EXPECT_EQ(a->clipOf("AttackPunch")->assetPath(), "clips/weapons/Bat/SwingHigh");
}

TEST_F(EquipmentAnimation, WithoutABaseGraphOrAnimatorNothingChanges) {
    engine::Animator* a = animator();
    set("Bat")->AssignEquipmentAnimation(a);
    // The record is taken with the bat's clips in place, so the test shows that an unusable set
    // neither applies its own clips nor clears those already there.
    const auto before = clips(*a);
    EquipmentAnimationInfo bare;
    // The sword's real pairs are used with a null graph. Had they been applied regardless, the
    // attack clip would differ from the bat's.
    bare.m_EquipmentClips = AnimationOverrideClips(nullptr, set("Sword")->m_EquipmentClips.Clips());
    bare.AssignEquipmentAnimation(a);
    EXPECT_EQ(clips(*a), before);
    set("Sword")->AssignEquipmentAnimation(nullptr);
}

// Cloning copies the two pointers, not what they point to. The clip list is therefore compared by
// address, and giving the copy a new value must leave the source record untouched.
TEST_F(EquipmentAnimation, ACloneIsItsOwnRecordSharingGraphAndPairs) {
    const AnimationOverrideClips& original = set("Bat")->m_EquipmentClips;
    AnimationOverrideClips copy = original.Clone();
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.Controller(), original.Controller());
    EXPECT_EQ(copy.Clips().get(), original.Clips().get());
    copy = AnimationOverrideClips();
    EXPECT_EQ(copy.Controller(), nullptr);
    // A default record holds an empty list rather than a null one, so callers may loop over its
    // clips without a check.
    EXPECT_TRUE(copy.Clips()->empty());
    EXPECT_NE(original.Controller(), nullptr);
    EXPECT_EQ(original.Clips()->size(), 5u);
}

TEST(AnimationOverrideFile, FaultsNameTheirPlace) {
    struct Case {
        std::string doc, fault;
    } cases[] = {
        {R"({})", ""},
        {R"({"m_EquipmentClips": null})", ""},
        {R"({"m_EquipmentClips": {"m_Clips": [{"Original": "a", "Override": null}]}})", ""},
        {R"([])", "/: an equipment animation file holds a JSON object"},
        {R"({"clips": []})", "/clips: unknown key"},
        {R"({"m_EquipmentClips": []})", "/m_EquipmentClips: expected an object"},
        {R"({"m_EquipmentClips": {"m_Controller": 1}})",
         "/m_EquipmentClips/m_Controller: expected a graph path"},
        {R"({"m_EquipmentClips": {"m_Controller": "missing"}})", "/m_EquipmentClips/m_Controller: no graph"},
        {R"({"m_EquipmentClips": {"m_Clips": {}}})", "/m_EquipmentClips/m_Clips: expected a list"},
        {R"({"m_EquipmentClips": {"m_Clips": [{"Original": "a", "Replacement": "b"}]}})",
         "/m_EquipmentClips/m_Clips/0/Replacement: unknown key"},
        {R"({"m_EquipmentClips": {"m_Clips": [{"Original": "a"}, {"Override": "missing"}]}})",
         "/m_EquipmentClips/m_Clips/1/Override: no clip"},
    };
    // Only the name "missing" fails; any other path yields an empty graph. The parser must put the
    // place in front of the loader's message, giving "/m_EquipmentClips/m_Controller: no graph".
    auto graphs = [](const std::string& p, std::string& e) -> std::shared_ptr<engine::AnimatorGraph> {
        if (p == "missing") {
            e = "no graph";
            return nullptr;
        }
        return std::make_shared<engine::AnimatorGraph>();
    };
    auto clipsOf = [](const std::string& p, std::string& e) -> std::shared_ptr<engine::AnimationClip> {
        if (p == "missing") {
            e = "no clip";
            return nullptr;
        }
        return std::make_shared<engine::AnimationClip>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string error;
        // The documents must be well-formed, since parse throws on a syntax error before the
        // reader is reached.
        auto info = EquipmentAnimationInfo::fromJson(nlohmann::json::parse(c.doc), graphs, clipsOf, error);
        if (c.fault.empty()) {
            EXPECT_NE(info, nullptr) << error;
        } else {
            EXPECT_EQ(info, nullptr);
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        }
    }
}

namespace {

// A racer root with PlayerControl (never started), its skin's animator and a weapon with an effect.
struct Holder {
    // The objects form a chain: racer root, skin, weapon, sparks. The weapon component has to find
    // the racer above it and the effect below it, so the nesting is part of what is tested.
    Holder(ShopWorld& world, bool withRacer) {
        engine::Runtime& rt = world.runtime;
        root = rt.createObject("Racer");
        if (withRacer) racer = root->addComponent<PlayerControl>();
        skin = rt.createObject("Skin", &root->transform())->addComponent<engine::Animator>();
        skin->setGraph(rt.assets().load<engine::AnimatorGraph>("animators/Racer"));
        // The racer never starts up, so its animator is linked by hand.
        if (racer) racer->anim = skin;
        engine::SceneObject* weapon = rt.createObject("Weapon", &skin->transform());
        stas = weapon->addComponent<WeaponStas>();
        sparks = rt.createObject("Sparks", &weapon->transform())->addComponent<engine::ParticleSystem>();
        // The effect is stopped first, so when a test later finds it playing, setting the weapon
        // record must have started it.
        sparks->stop(true,
                     engine::ParticleStopBehavior::StopEmittingAndClear);  // as an effect waiting for its cue
    }
    // Holder never deletes these objects and must not be used after the world it was built in. The
    // racer pointer stays null when none was asked for.
    engine::SceneObject* root = nullptr;
    PlayerControl* racer = nullptr;
    engine::Animator* skin = nullptr;
    WeaponStas* stas = nullptr;
    engine::ParticleSystem* sparks = nullptr;
};

}  // namespace

TEST_F(EquipmentAnimation, WritingAWeaponRecordPlaysItsEffectsAndEquipsTheRacer) {
    Holder h(world, true);
    std::string error;
    auto weapons = world.weapons();
    ASSERT_NE(weapons, nullptr);
    // The lookup returns the base item type, so the record is cast to the weapon type. An unknown
    // name would give the first weapon instead, and the check for the sword's clip would then
    // fail.
    auto sword = std::dynamic_pointer_cast<WeaponData>(weapons->GetDataByname("Sword"));
    h.stas->setWeaponData(sword);
    EXPECT_EQ(h.stas->WeaponData(), sword);
    EXPECT_TRUE(h.sparks->isPlaying());
    EXPECT_EQ(h.skin->clipOf("AttackPunch")->assetPath(), "clips/weapons/Sword/Slash");
    EXPECT_FALSE(world.logged("WeaponStas"));
}

TEST_F(EquipmentAnimation, WritingNoneStoresNoneAndDoesNothingElse) {
    Holder h(world, true);
    auto before = clips(*h.skin);
    // The field is written directly, past the setter, so a record is in place for the null to
    // replace while no effect has started and no clip has changed.
    h.stas->weaponData = world.weapons()->weapons.at(1);
    h.stas->setWeaponData(nullptr);
    EXPECT_EQ(h.stas->WeaponData(), nullptr);
    EXPECT_FALSE(h.sparks->isPlaying());
    EXPECT_EQ(clips(*h.skin), before);
    EXPECT_FALSE(world.logged("WeaponStas"));
}

// The two faults are independent of storing the record and starting the effects; only the clip
// swap is skipped. The cases differ in the racer and the set, and each must log its own reason.
TEST_F(EquipmentAnimation, WithoutARacerOrASetTheEffectsStillStartAndTheFaultIsLogged) {
    struct Case {
        bool withRacer, withSet;
        std::string fault;
    } cases[] = {
        {false, true, "no PlayerControl above the weapon"},
        {true, false, "the weapon has no animation set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The log is emptied for each case so that a message from the one before cannot satisfy
        // the check at the end.
        engine::Log::clear();
        Holder h(world, c.withRacer);
        auto before = clips(*h.skin);
        // The record is copied because the catalogue's own is shared: clearing its animation set
        // directly would change it for everyone who holds it.
        auto record = std::make_shared<WeaponData>(
            *std::dynamic_pointer_cast<WeaponData>(world.weapons()->weapons.at(2)));
        if (!c.withSet) record->EAnimation = nullptr;
        h.stas->setWeaponData(record);
        EXPECT_EQ(h.stas->WeaponData(), record);
        EXPECT_TRUE(h.sparks->isPlaying());
        EXPECT_EQ(clips(*h.skin), before);
        EXPECT_TRUE(world.logged(c.fault));
    }
}
