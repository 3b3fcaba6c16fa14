// Outfit picks in the shop: which slot changes, what the save file keeps, and set-up faults.
#include <gtest/gtest.h>

#include "RacerFixture.h"
#include "game/persistence/SaveSystem.h"
#include "game/shop/ItemShopPL.h"
#include "game/shop/UIShopOperations.h"

using namespace persistence_test;
namespace fs = std::filesystem;

namespace {

// Applies shop items to a racer and watches the renderer's material slots and the saved profile. A
// pick needs the canvas tagged MainCanvas, its UIShopOperations and that component's player, so
// the constructor links these before any test runs. Slot 0 shows the skin, slot 1 the shorts and
// slot 2 the shirt. The tests then read the profile back through SaveSystem, or delete the file
// first to learn whether a call writes it.
class OutfitTest : public testing::Test, public RacerFixture {
protected:
    // Base classes are constructed before members, so the runtime and racer() are ready when local
    // is set up.
    OutfitTest() : local(racer("Player")) {
        canvas = runtime.createObject("Canvas");
        canvas->setTag("MainCanvas");
        shop = canvas->addComponent<UIShopOperations>();
        shop->player = local.root;
    }

    // The type given here is independent of the material's name, which lets a test offer a shirt
    // material as a skin. A failed load is reported but does not stop the test.
    ItemShopPL* item(const std::string& materialName, ItemShopPL::MaterialType type) {
        auto* it = runtime.createObject("Item " + materialName)->addComponent<ItemShopPL>();
        it->material = runtime.assets().load<engine::Material>("PlMaterials/" + materialName);
        EXPECT_TRUE(it->material) << materialName;
        it->type = type;
        return it;
    }

    Racer local;
    engine::SceneObject* canvas = nullptr;
    UIShopOperations* shop = nullptr;
};

}  // namespace

TEST_F(OutfitTest, ShirtAndShortsPicksChangeOnlyTheirSlotAndAreSaved) {
    item("ShirtRed", ItemShopPL::MaterialType::Shirt)->ApplicMaterial();
    EXPECT_EQ(local.slot(0), "PlayerMainMaterial");
    EXPECT_EQ(local.slot(1), "TottalyTransparent");
    EXPECT_EQ(local.slot(2), "ShirtRed");
    EXPECT_EQ(SaveSystem::LoadPlayerData().shirtMaterial, "ShirtRed");

    item("ShortsBlack", ItemShopPL::MaterialType::Short)->ApplicMaterial();
    EXPECT_EQ(local.slot(0), "PlayerMainMaterial");
    EXPECT_EQ(local.slot(1), "ShortsBlack");
    EXPECT_EQ(local.slot(2), "ShirtRed");
    // The second pick has to keep the first in the file, so both are checked after it.
    const Data saved = SaveSystem::LoadPlayerData();
    EXPECT_EQ(saved.shirtMaterial, "ShirtRed");
    EXPECT_EQ(saved.shortMaterial, "ShortsBlack");
    EXPECT_EQ(saved.skinMaterial, "PlayerMainMaterial");

    // The next racer created from the save file wears the picks.
    Racer next = racer("Player");
    EXPECT_EQ(next.slot(1), "ShortsBlack");
    EXPECT_EQ(next.slot(2), "ShirtRed");
}

TEST_F(OutfitTest, ASkinItemDoesNothing) {
    const auto before = fileBytes(SaveSystem::playerSaveFile());
    // With the file gone, any write would show by bringing it back, even one with unchanged
    // contents.
    fs::remove(SaveSystem::playerSaveFile());
    item("ShirtGreen", ItemShopPL::MaterialType::Skin)->ApplicMaterial();
    EXPECT_EQ(local.slot(0), "PlayerMainMaterial");
    EXPECT_EQ(local.slot(2), "TottalyTransparent");
    EXPECT_FALSE(fs::exists(SaveSystem::playerSaveFile()));
}

TEST_F(OutfitTest, PickingTheSameMaterialTwiceWritesTheFileTwice) {
    ItemShopPL* red = item("ShirtRed", ItemShopPL::MaterialType::Shirt);
    red->ApplicMaterial();
    const auto first = fileBytes(SaveSystem::playerSaveFile());
    // Removing the file proves that the second pick writes again; comparing contents alone could
    // not tell.
    fs::remove(SaveSystem::playerSaveFile());
    red->ApplicMaterial();
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), first);
}

TEST_F(OutfitTest, SkinChangeIsSavedThroughHandleMaterials) {
    // Calls the handle directly, since a shop item of type Skin changes nothing.
    local.handle->ChangeSkinMaterial(runtime.assets().load<engine::Material>("PlMaterials/ShirtYellow"));
    EXPECT_EQ(local.slot(0), "ShirtYellow");
    EXPECT_EQ(local.slot(1), "TottalyTransparent");
    EXPECT_EQ(SaveSystem::LoadPlayerData().skinMaterial, "ShirtYellow");
}

TEST_F(OutfitTest, ARendererWithoutTheKeptSlotSetsNothing) {
    // Leaves a single slot. The null shirt below asks to keep slot 2, which no longer exists, so
    // the whole call is dropped and even the skin stays as it was.
    local.renderer->setSharedMaterials({modelSkin});
    local.handle->ApplieMaterials(named("S"), nullptr, named("B"));  // keeping the shirt reads slot 2
    ASSERT_EQ(local.renderer->sharedMaterials().size(), 1u);
    EXPECT_EQ(local.slot(0), "ModelSkin");
    // With every slot given there is nothing to keep, so it goes through.
    local.handle->ApplieMaterials(named("S"), named("A"), named("B"));
    EXPECT_EQ(local.slot(0), "S");
    // The arguments run skin, shirt, shorts, but the shorts sit in slot 1 and the shirt in slot 2,
    // so B lands before A. The list has also grown from one slot to three.
    EXPECT_EQ(local.slot(1), "B");
    EXPECT_EQ(local.slot(2), "A");
}

TEST_F(OutfitTest, AShopWithoutItsCanvasOrRacerPartsDoesNothingFurther) {
    // Without the tag the pick does not reach the racer; the tag is then restored so that the next
    // part fails at the player instead.
    canvas->setTag("Untagged");
    item("ShirtRed", ItemShopPL::MaterialType::Shirt)->ApplicMaterial();
    EXPECT_EQ(local.slot(2), "TottalyTransparent");
    canvas->setTag("MainCanvas");
    // Now the canvas is found, but its player is an object without any racer parts. The pick and
    // ReturnToHome both have to cope with that.
    shop->player = runtime.createObject("Bare");
    item("ShirtRed", ItemShopPL::MaterialType::Shirt)->ApplicMaterial();
    shop->ReturnToHome();
    EXPECT_EQ(local.slot(2), "TottalyTransparent");
    EXPECT_EQ(SaveSystem::LoadPlayerData().shirtMaterial, "TottalyTransparent");
}

TEST_F(OutfitTest, ReturnToHomeLoadsTheNewLevelSceneOfTheSavedLastLevel) {
    local.data->UpdateLevelData("3");
    shop->ReturnToHome();
    // The active scene is checked only after a frame has run; the saved level "3" ends up in the
    // scene name.
    runtime.frame(1.0f / 60.0f);
    EXPECT_EQ(runtime.activeScene().name, "New Level 3");
}
