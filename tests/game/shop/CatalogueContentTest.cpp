// The shipped catalogues: what the shop offers and what every racer can be built from.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/EquipmentAnimationInfo.h"
#include "game/persistence/GameData.h"
#include "game/racer/WeaponStas.h"
#include "game/shop/CatalogueLineup.h"

using namespace shop_test;

namespace {

// The ASSERT lines leave only this helper, so a missing picture or texture is reported once and
// the calling test goes on with the entry's other checks.
void expectPicture(const ShopItemData& entry) {
    ASSERT_NE(entry.avatar, nullptr) << entry.name << " has no tile picture";
    ASSERT_NE(entry.avatar->texture(), nullptr);
    const engine::Image& image = entry.avatar->texture()->image();
    EXPECT_GE(image.width, 64) << entry.name;
    // Something is drawn: a fair share of the tile is opaque and it is not one flat colour.
    long opaque = 0;
    std::set<std::uint32_t> colours;
    // Pixels are four bytes each with alpha last. The bound on i + 3 keeps the read inside the
    // buffer even if its size is not a multiple of four.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i + 3] > 128) {
            ++opaque;
            // Red, green and blue are packed into one integer so that the set counts distinct
            // colours: (1, 2, 3) becomes 66051. Alpha is left out, and pixels with alpha of 128 or
            // less are not counted at all.
            colours.insert(std::uint32_t(image.rgba[i]) << 16 | std::uint32_t(image.rgba[i + 1]) << 8 |
                           image.rgba[i + 2]);
        }
    // A 64 by 64 tile has 4096 pixels, and 4096 / 20 is 204, so at least 205 must be opaque. The
    // width is widened to long before the product is formed.
    EXPECT_GT(opaque, long(image.width) * image.height / 20)
        << entry.name << ": the picture is (nearly) empty";
    EXPECT_GT(colours.size(), 8u) << entry.name << ": the picture is flat";
}

// The colours a figure is drawn in, so two skins that differ only in name are caught.
std::set<std::string> coloursOf(engine::SceneObject& figure) {
    std::set<std::string> out;
    for (engine::Renderer* r : figure.getComponentsInChildren<engine::Renderer>(true))
        for (const auto& m : r->sharedMaterials())
            if (m) {
                // Channels are scaled to 255 and cut to whole numbers, so 0.5 becomes 127 and very
                // close shades can share an entry. The set drops order and repeats: two figures
                // with the same colours on different parts still compare equal.
                const engine::Color c = m->color();
                out.insert(std::to_string(int(c.x * 255)) + "," + std::to_string(int(c.y * 255)) + "," +
                           std::to_string(int(c.z * 255)));
            }
    return out;
}

}  // namespace

// Each figure's palette is compared with those collected before it, so every pair of the five
// skins is compared once, ten comparisons in all.
TEST(CatalogueContent, SkinsStartWithJonesAndAreDistinctFigures) {
    ShopWorld world;
    auto skins = world.skins();
    ASSERT_NE(skins, nullptr);
    ASSERT_EQ(skins->skins.size(), 5u);
    EXPECT_EQ(skins->skins[0]->name, "Jones");
    // The inventory's default choice is a real entry, not a fallback.
    EXPECT_EQ(skins->GetDataByname(GameData::PlayerData{}.skinName()), skins->skins[0]);

    std::set<std::string> names;
    std::vector<std::set<std::string>> palettes;
    for (const auto& skin : skins->skins) {
        SCOPED_TRACE(skin->name);
        // The lookup by name returns the earliest match, so a second entry of the same name could
        // never be chosen.
        EXPECT_TRUE(names.insert(skin->name).second) << "name used twice";
        expectPicture(*skin);
        engine::SceneObject* figure = world.runtime.instantiate(skin->prefab.path);
        ASSERT_NE(figure, nullptr);
        auto* animator = figure->getComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        // This compares pointers, not contents: the figure's animator must hold the very graph
        // object that the asset store hands out for this path.
        EXPECT_EQ(animator->graph(), world.runtime.assets().load<engine::AnimatorGraph>("animators/Racer"));
        auto* part = figure->getComponent<CharacterPart>();
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->rightHand && part->leftHand && part->head && part->spine);
        EXPECT_TRUE(part->leftLeg && part->rightLeg);
        EXPECT_TRUE(part->attackPrefab);
        auto palette = coloursOf(*figure);
        for (const auto& other : palettes)
            EXPECT_NE(palette, other) << "drawn in the same colours as another skin";
        // The palette joins the list only after the comparison; added earlier, it would be found
        // equal to itself.
        palettes.push_back(palette);
    }
}

// The common fields are checked for every weapon, bare hands included. The checks on the model and
// on the attack clips apply only to entries with a prefab.
TEST(CatalogueContent, WeaponsStartWithBareHandsAndCarryWhatTheFightNeeds) {
    ShopWorld world;
    auto weapons = world.weapons();
    ASSERT_NE(weapons, nullptr);
    ASSERT_EQ(weapons->weapons.size(), 4u);
    EXPECT_EQ(weapons->weapons[0]->name, "Hand");
    EXPECT_FALSE(weapons->weapons[0]->prefab);
    EXPECT_EQ(weapons->GetDataByname(GameData::PlayerData{}.weaponName()), weapons->weapons[0]);

    int modelled = 0;
    std::set<std::string> names;
    for (const auto& w : weapons->weapons) {
        SCOPED_TRACE(w->name);
        EXPECT_TRUE(names.insert(w->name).second) << "name used twice";
        expectPicture(*w);
        ASSERT_NE(w->EAnimation, nullptr);
        // An animation set without a base graph leaves the animator as it was, so a weapon lacking
        // one would keep the moves of the weapon before it.
        EXPECT_NE(w->EAnimation->m_EquipmentClips.Controller(), nullptr);
        EXPECT_GE(w->attackCount, 1);
        EXPECT_NE(w->attackSound, nullptr);
        EXPECT_TRUE(w->attackEffect);
        EXPECT_TRUE(w->skillPrefab);
        EXPECT_TRUE(w->skillEffect);
        // A filled-in path does not prove that its template can be built, so each one is
        // instantiated. A failure names the path and the loop continues.
        for (const auto& t : {w->attackEffect, w->skillPrefab, w->skillEffect})
            EXPECT_NE(world.runtime.instantiate(t.path), nullptr) << t.path;
        if (!w->prefab) continue;
        ++modelled;
        engine::SceneObject* model = world.runtime.instantiate(w->prefab.path);
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->getComponent<WeaponStas>(), nullptr);
        // A weapon of its own swings its own attack clips.
        std::set<std::string> originals;
        for (const auto& pair : *w->EAnimation->m_EquipmentClips.Clips()) {
            // An animation file may leave a pair's replacement null and still load, so both sides
            // are checked before their paths are used.
            ASSERT_TRUE(pair.Original && pair.Override);
            originals.insert(pair.Original->assetPath());
        }
        EXPECT_TRUE(originals.count("clips/Racer/AttackPunch"))
            << "the ordinary attack keeps the fist's clip";
    }
    // There are four entries and the first has no prefab, so three modelled weapons means that all
    // the others have one.
    EXPECT_GE(modelled, 3);
}

// The home scene's resource holder, which outlives every scene, carries both catalogues.
TEST(CatalogueContent, TheGameHoldsTheShippedCatalogues) {
    ShopWorld world;
    ASSERT_TRUE(world.runtime.loadScene(0));
    // The scene change is given four frames before the active scene and the resource holder are
    // read. The lineup test uses loadSceneNow instead and runs no frames.
    world.host.runFrames(4);
    ASSERT_EQ(world.runtime.activeScene().name, "_PreLoadScene");
    ResourceManager* resources = ResourceManager::Instance();
    ASSERT_NE(resources, nullptr);
    // Both pointers are checked for null first, since the comparisons below would also pass if the
    // holder and the loader both gave null.
    ASSERT_NE(resources->skinInfo, nullptr);
    ASSERT_NE(resources->weaponInfo, nullptr);
    EXPECT_EQ(resources->skinInfo, world.skins());
    EXPECT_EQ(resources->weaponInfo, world.weapons());
}

// The review stand shows every skin holding every weapon.
TEST(CatalogueContent, TheLineupHasEverySkinHoldingEveryWeapon) {
    ShopWorld world;
    std::string error;
    ASSERT_TRUE(world.runtime.loadSceneNow("scenes/SkinLineup", error)) << error;
    auto* lineup = world.runtime.findObjectOfType<CatalogueLineup>();
    ASSERT_NE(lineup, nullptr);
    auto skins = world.skins();
    auto weapons = world.weapons();
    // The row and column counts must match the catalogues before the loops start, because r and c
    // also index the skin and weapon lists.
    ASSERT_EQ(lineup->rows(), static_cast<int>(skins->skins.size()));
    ASSERT_EQ(lineup->columns(), static_cast<int>(weapons->weapons.size()));
    for (int r = 0; r < lineup->rows(); ++r)
        for (int c = 0; c < lineup->columns(); ++c) {
            const WeaponData& weapon = *weapons->weapons[static_cast<std::size_t>(c)];
            SCOPED_TRACE(skins->skins[static_cast<std::size_t>(r)]->name + " + " + weapon.name);
            engine::SceneObject* holder = lineup->figure(r, c);
            ASSERT_TRUE(holder && holder->transform().childCount() == 1);
            engine::SceneObject& figure = holder->transform().child(0)->sceneObject();
            EXPECT_EQ(figure.name(), skins->skins[static_cast<std::size_t>(r)]->name);
            auto* part = figure.getComponent<CharacterPart>();
            ASSERT_TRUE(part && part->rightHand);
            std::vector<WeaponStas*> held = figure.getComponentsInChildren<WeaponStas>();
            // Exactly one weapon component is expected even for bare hands: the record is carried
            // on the figure although there is no model to show.
            ASSERT_EQ(held.size(), 1u);
            EXPECT_EQ(held[0]->WeaponData().get(), &weapon);
            // Comparing two truth values tests both directions: a weapon with a model must hang
            // directly from the right hand, and one without a model must hang somewhere else.
            EXPECT_EQ(held[0]->transform().parent() == part->rightHand.get(),
                      static_cast<bool>(weapon.prefab));
        }
}
