// The shop's outfit row: shirt and shorts tiles that dress the displayed skin, save the pick at once
// and mark what is worn.
#include <gtest/gtest.h>

#include "ShopScreenFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/catalogue/OutfitSlot.h"
#include "game/profile/HandleMaterials.h"
#include "game/profile/PlayerData.h"
#include "game/shop/ItemShopPL.h"
#include "game/shop/OutfitSwatch.h"
#include "game/shop/UIShopOperations.h"

using namespace shopscreen_test;

namespace {

// Drives the outfit tiles through real input and then compares three results of a pick: the
// materials on the displayed body, the saved player data and the mark on the tile. Slot 1 of the
// body holds the shorts and slot 2 the shirt, while slot 0 keeps a material of the skin itself.
// The holder has to exist before the shop opens, and an outfit meant to be worn from the start has
// to be saved before that. The helpers look up the current model at each call, so they keep
// working after a change of skin.
class OutfitRowTest : public testing::Test, public ShopScreenFixture {
protected:
    // The name alone does not identify a tile, as "TottalyTransparent" occurs among both shirts
    // and shorts. The result is null when nothing matches, and tap() and worn() dereference what
    // they are given.
    ItemShopPL* outfitTile(ItemShopPL::MaterialType type, const std::string& material) {
        for (ItemShopPL* item : rt.findObjectsOfType<ItemShopPL>())
            if (item->type == type && item->material && item->material->name() == material) return item;
        return nullptr;
    }
    // A real tap, routed by the UI, on a tile.
    void tap(engine::Component* tile) {
        const engine::vec2 at = tile->getComponent<engine::ui::RectTransform>()->worldRect().center();
        // Press and release need separate frames, so that the UI sees the pointer go down and then
        // up at the same spot. The frames after the release let the pick take effect before the
        // test reads it.
        rt.input().setPointer(true, at);
        host.runFrames(1);
        rt.input().setPointer(false, at);
        host.runFrames(2);
    }
    static engine::Renderer* bodyOf(const ShopController& shop) {
        auto pieces = shop.currentSkin->getComponentsInChildren<OutfitSlot>(true);
        return pieces.empty() ? nullptr : pieces.front()->body.get();
    }
    static std::string slot(const ShopController& shop, int i) {
        engine::Renderer* body = bodyOf(shop);
        return body && body->sharedMaterials()[std::size_t(i)]
                   ? body->sharedMaterials()[std::size_t(i)]->name()
                   : "<none>";
    }
    static bool sleevesShow(const ShopController& shop, int slotIndex) {
        // With no piece for the slot, `all` stays true, and `any` is what turns that case into
        // false. One disabled renderer among several also gives false.
        bool any = false, all = true;
        for (OutfitSlot* p : shop.currentSkin->getComponentsInChildren<OutfitSlot>(true))
            if (p->slot == slotIndex) {
                any = true;
                all = all && p->getComponent<engine::Renderer>()->enabled();
            }
        return any && all;
    }
    static bool worn(ItemShopPL* tile) {
        auto* face = tile->getComponent<OutfitSwatch>();
        return face && face->selectMark && face->selectMark->sceneObject().activeSelf();
    }
};

}  // namespace

TEST_F(OutfitRowTest, OffersEveryShirtAndShortsOfTheOutfitFolderWithNoGarmentFirst) {
    holder();
    ASSERT_TRUE(openShop());
    std::vector<std::string> shirts, shorts;
    const std::vector<ItemShopPL*> items = rt.findObjectsOfType<ItemShopPL>();
    ASSERT_EQ(items.size(), 10u);
    for (ItemShopPL* item : items) {
        ASSERT_TRUE(item->material);
        // A prefix test: rfind starting at 0 can match only at position 0, so the path has to
        // begin with the folder.
        EXPECT_EQ(item->material->assetPath().rfind(PlayerData::materialFolder, 0), 0u);
        (item->type == ItemShopPL::MaterialType::Shirt ? shirts : shorts).push_back(item->material->name());
        // The line above files whatever is not a Shirt under shorts, so a Skin tile has to be
        // ruled out separately.
        EXPECT_NE(item->type, ItemShopPL::MaterialType::Skin);
    }
    EXPECT_EQ(shirts, (std::vector<std::string>{"TottalyTransparent", "ShirtRed", "ShirtGreen", "ShirtYellow",
                                                "ShirtWhite"}));
    EXPECT_EQ(shorts, (std::vector<std::string>{"TottalyTransparent", "ShortsBlue", "ShortsBlack",
                                                "ShortsRed", "ShortsPurple"}));
    // A fresh profile wears no garment: those two tiles are marked.
    for (ItemShopPL* item : items)
        EXPECT_EQ(worn(item), item->material->name() == "TottalyTransparent") << item->material->name();
}

TEST_F(OutfitRowTest, APickDressesThePreviewSavesAtOnceAndFollowsANewSkin) {
    holder();
    ShopController* shop = openShop();
    ASSERT_TRUE(shop && shop->currentSkin);
    EXPECT_FALSE(sleevesShow(*shop, 2));

    tap(outfitTile(ItemShopPL::MaterialType::Shirt, "ShirtRed"));
    EXPECT_EQ(slot(*shop, 2), "ShirtRed");
    EXPECT_EQ(slot(*shop, 1), "TottalyTransparent");
    EXPECT_TRUE(sleevesShow(*shop, 2));
    EXPECT_EQ(SaveSystem::LoadPlayerData().shirtMaterial, "ShirtRed");  // no quit needed
    EXPECT_TRUE(worn(outfitTile(ItemShopPL::MaterialType::Shirt, "ShirtRed")));
    EXPECT_FALSE(worn(outfitTile(ItemShopPL::MaterialType::Shirt, "TottalyTransparent")));

    tap(outfitTile(ItemShopPL::MaterialType::Short, "ShortsBlack"));
    EXPECT_EQ(slot(*shop, 1), "ShortsBlack");
    EXPECT_EQ(SaveSystem::LoadPlayerData().shortMaterial, "ShortsBlack");

    // Another skin wears the same outfit.
    tap(tile(shop->skinParent.get(), "Rex"));
    ASSERT_EQ(shop->currentSkin->name(), "Rex");
    EXPECT_EQ(slot(*shop, 0), "Metal");
    EXPECT_EQ(slot(*shop, 1), "ShortsBlack");
    EXPECT_EQ(slot(*shop, 2), "ShirtRed");
    EXPECT_TRUE(sleevesShow(*shop, 2));
    // The replaced skin took its body with it, so the player's reference has to move to the body
    // of the new one.
    EXPECT_EQ(rt.findObjectOfType<UIShopOperations>()->player->getComponent<HandleMaterials>()->model.get(),
              &bodyOf(*shop)->sceneObject());

    // The no-garment tile gives the designed clothes back.
    tap(outfitTile(ItemShopPL::MaterialType::Shirt, "TottalyTransparent"));
    EXPECT_EQ(slot(*shop, 2), "TottalyTransparent");
    EXPECT_FALSE(sleevesShow(*shop, 2));
    EXPECT_EQ(SaveSystem::LoadPlayerData().shirtMaterial, "TottalyTransparent");
}

TEST_F(OutfitRowTest, TheShopOpensOnTheSavedOutfit) {
    Data saved;
    saved.shirtMaterial = "ShirtYellow";
    saved.shortMaterial = "ShortsRed";
    // Has to come before holder() and openShop(): no tile is tapped here, so the outfit shown can
    // come only from the stored data.
    SaveSystem::SavePlayerData(saved);
    holder();
    ShopController* shop = openShop();
    ASSERT_TRUE(shop && shop->currentSkin);
    EXPECT_EQ(slot(*shop, 2), "ShirtYellow");
    EXPECT_EQ(slot(*shop, 1), "ShortsRed");
    EXPECT_TRUE(worn(outfitTile(ItemShopPL::MaterialType::Shirt, "ShirtYellow")));
    EXPECT_TRUE(worn(outfitTile(ItemShopPL::MaterialType::Short, "ShortsRed")));
    EXPECT_FALSE(worn(outfitTile(ItemShopPL::MaterialType::Short, "TottalyTransparent")));
}
