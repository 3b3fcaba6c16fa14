// The skin and weapon shop: its tiles, the displayed model and weapon, the choice marks, and what is
// saved when the user leaves.
#include <gtest/gtest.h>

#include "ShopScreenFixture.h"

using namespace shopscreen_test;

namespace {

// Follows a choice through three places: the displayed model with its weapon, the record the
// holder keeps in memory, and the inventory file. Choosing a tile changes the first two, and
// QuitShop() writes the file. A test usually creates the holder, with a stored inventory if it
// needs one, then opens the shop, acts on tiles and runs a frame so that replaced objects are gone
// before it counts them. Catalogues are swapped between holder() and openShop(), because the tiles
// are built from them while the shop opens.
class ShopScreenTest : public testing::Test, public ShopScreenFixture {};

GameData::PlayerData inventory(const std::string& skin, const std::string& weapon) {
    GameData::PlayerData p;
    p.currentSkin = skin;
    p.currentWeapon = weapon;
    return p;
}

// A tile without data yields "<unbound>" instead of being skipped, so the list keeps its length
// and order and the comparison shows which tile failed.
std::vector<std::string> names(const std::vector<ShopItem*>& items) {
    std::vector<std::string> out;
    for (const ShopItem* item : items) out.push_back(item->ItemData() ? item->ItemData()->name : "<unbound>");
    return out;
}

}  // namespace

TEST_F(ShopScreenTest, ListsEveryEntryAndShowsTheSavedSkinHoldingTheSavedWeapon) {
    const GameData::PlayerData saved = inventory("Mia", "Sword");
    ResourceManager* resources = holder(&saved);
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);

    // The tiles are read in child order, so the comparisons below also fix the order in which the
    // catalogue entries appear.
    const auto skinTiles = tiles(shop->skinParent.get()), weaponTiles = tiles(shop->weaponParent.get());
    ASSERT_EQ(names(skinTiles), (std::vector<std::string>{"Jones", "Bruno", "Mia", "Rex", "Ragnar"}));
    ASSERT_EQ(names(weaponTiles), (std::vector<std::string>{"Hand", "Bat", "Sword", "Hammer"}));
    for (ShopItem* item : skinTiles) {
        ASSERT_TRUE(item->avatar);
        EXPECT_EQ(item->avatar->sprite(), item->ItemData()->avatar) << item->ItemData()->name;
        // Compares the mark with the expected state of each tile, so a second marked tile fails
        // just as a missing mark does.
        EXPECT_EQ(marked(item), item->ItemData()->name == "Mia") << item->ItemData()->name;
    }
    for (ShopItem* item : weaponTiles)
        EXPECT_EQ(marked(item), item->ItemData()->name == "Sword") << item->ItemData()->name;

    ASSERT_TRUE(shop->currentSkin);
    EXPECT_EQ(shop->currentSkin->name(), "Mia");
    EXPECT_EQ(&shop->currentSkin->transform().parent()->sceneObject(), &shop->playerParent->sceneObject());
    // Asserted rather than expected, because the next line indexes the first element. A count of 1
    // also rules out a second weapon left in the hand.
    ASSERT_EQ(held(*shop).size(), 1u);
    EXPECT_EQ(held(*shop)[0]->sceneObject().name(), "Sword");
    EXPECT_EQ(resources->PlayerData().currentSkin, "Mia");
    EXPECT_EQ(resources->PlayerData().currentWeapon, "Sword");
}

TEST_F(ShopScreenTest, AStoredNameThatNoEntryBearsShowsTheFirstSkinAndStoresIt) {
    // "Nobody" matches no skin while "Bat" is a real weapon, so only the skin has to fall back to
    // the first entry.
    const GameData::PlayerData saved = inventory("Nobody", "Bat");
    ResourceManager* resources = holder(&saved);
    ShopController* shop = openShop();
    ASSERT_TRUE(shop && shop->currentSkin);
    EXPECT_EQ(shop->currentSkin->name(), "Jones");
    EXPECT_EQ(resources->PlayerData().currentSkin, "Jones");
    EXPECT_TRUE(marked(tile(shop->skinParent.get(), "Jones")));
    // Only the record in memory changed.
    EXPECT_EQ(storedInventory().currentSkin, "Nobody");
}

TEST_F(ShopScreenTest, ChoosingASkinTileReplacesTheModelAndKeepsTheWeaponInTheNewHand) {
    const GameData::PlayerData saved = inventory("Jones", "Hammer");
    ResourceManager* resources = holder(&saved);
    ShopController* shop = openShop();
    ASSERT_TRUE(shop && shop->currentSkin);
    // A Ref tests false once its object is destroyed, which is how the test can tell later that
    // the old model is gone and not merely detached.
    engine::Ref<engine::SceneObject> before = shop->currentSkin;

    tile(shop->skinParent.get(), "Rex")->setDataBtn->press();
    // Removed children stay attached until the frame ends, so the old model could still be counted
    // under playerParent without this frame.
    host.runFrames(1);
    EXPECT_FALSE(before);
    ASSERT_TRUE(shop->currentSkin);
    EXPECT_EQ(shop->currentSkin->name(), "Rex");
    EXPECT_EQ(shop->playerParent->childCount(), 1);
    ASSERT_EQ(held(*shop).size(), 1u);
    EXPECT_EQ(held(*shop)[0]->sceneObject().name(), "Hammer");
    EXPECT_EQ(resources->PlayerData().currentSkin, "Rex");
    EXPECT_TRUE(marked(tile(shop->skinParent.get(), "Rex")));
    EXPECT_FALSE(marked(tile(shop->skinParent.get(), "Jones")));
    // The new skin comes with a new hand, so the weapon has to be equipped again without its tile
    // being pressed, and its mark has to stay.
    EXPECT_TRUE(marked(tile(shop->weaponParent.get(), "Hammer")));
}

TEST_F(ShopScreenTest, ATapOnAWeaponTileSwapsTheWeaponAndBareHandsEmptyTheHand) {
    ResourceManager* resources = holder();  // a fresh inventory: Jones with bare hands
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(held(*shop).empty());

    // A real tap, routed by the UI, on the Bat tile.
    engine::ui::RectTransform* bat =
        tile(shop->weaponParent.get(), "Bat")->getComponent<engine::ui::RectTransform>();
    const engine::vec2 at = bat->worldRect().center();
    // The pointer goes down in one frame and up in a later one at the same point, which makes it a
    // tap. The other tests call press() or SetData() and so bypass the routing of input.
    rt.input().setPointer(true, at);
    host.runFrames(1);
    rt.input().setPointer(false, at);
    host.runFrames(2);
    ASSERT_EQ(held(*shop).size(), 1u);
    EXPECT_EQ(held(*shop)[0]->sceneObject().name(), "Bat");
    EXPECT_EQ(resources->PlayerData().currentWeapon, "Bat");

    tile(shop->weaponParent.get(), "Hand")->setDataBtn->press();
    host.runFrames(1);
    // "Hand" is a catalogue entry without an object to hold, so the hand is empty although a
    // weapon name is recorded.
    EXPECT_TRUE(held(*shop).empty());
    EXPECT_EQ(resources->PlayerData().currentWeapon, "Hand");
    EXPECT_TRUE(marked(tile(shop->weaponParent.get(), "Hand")));
    EXPECT_FALSE(marked(tile(shop->weaponParent.get(), "Bat")));
}

TEST_F(ShopScreenTest, ChoosingTheSameTileTwiceCreatesTheModelAndWeaponAgain) {
    const GameData::PlayerData saved = inventory("Bruno", "Sword");
    holder(&saved);
    ShopController* shop = openShop();
    ASSERT_TRUE(shop && shop->currentSkin);
    engine::Ref<engine::SceneObject> skin = shop->currentSkin;
    // held() returns plain pointers, which would dangle after the swap. The Ref can still be asked
    // whether the sword exists, and at(0) throws if there was none.
    engine::Ref<engine::SceneObject> sword(&held(*shop).at(0)->sceneObject());

    // The sword is already chosen, yet it has to be rebuilt: picking the current entry is not
    // skipped as a change without effect.
    tile(shop->weaponParent.get(), "Sword")->SetData();
    host.runFrames(1);
    EXPECT_FALSE(sword);
    ASSERT_EQ(held(*shop).size(), 1u);
    EXPECT_EQ(held(*shop)[0]->sceneObject().name(), "Sword");

    tile(shop->skinParent.get(), "Bruno")->SetData();
    host.runFrames(1);
    EXPECT_FALSE(skin);
    ASSERT_TRUE(shop->currentSkin);
    EXPECT_EQ(shop->currentSkin->name(), "Bruno");
    // Rebuilding the skin takes the old hand and its sword away, so the one found here was
    // equipped anew on the new model.
    EXPECT_EQ(held(*shop).size(), 1u);
}

TEST_F(ShopScreenTest, ANullChoiceShowsTheDefaultAndStaysNullUntilAnotherIsPicked) {
    GameData::PlayerData saved;
    // An unset name differs from an unknown one. "Nobody" is overwritten in memory by the first
    // skin's name, whereas an unset choice stays unset although Jones and bare hands are shown.
    saved.currentSkin.reset();
    saved.currentWeapon.reset();
    ResourceManager* resources = holder(&saved);
    ShopController* shop = openShop();
    ASSERT_TRUE(shop && shop->currentSkin);
    EXPECT_EQ(shop->currentSkin->name(), "Jones");
    EXPECT_TRUE(marked(tile(shop->skinParent.get(), "Jones")));
    EXPECT_TRUE(marked(tile(shop->weaponParent.get(), "Hand")));
    shop->QuitShop();
    // The whole record is compared, so the defaults on display must not have slipped into the file
    // as if the user had picked them.
    EXPECT_EQ(storedInventory(), saved);

    // No frame has run since QuitShop(), so the tiles can still be used. Only the weapon is
    // picked, and therefore only the weapon name gains a value in the file while the skin stays
    // unset.
    tile(shop->weaponParent.get(), "Bat")->SetData();
    shop->QuitShop();
    EXPECT_EQ(storedInventory().currentWeapon, "Bat");
    EXPECT_EQ(storedInventory().currentSkin, std::nullopt);
    EXPECT_EQ(resources->PlayerData().weaponName(), "Bat");
}

TEST_F(ShopScreenTest, QuitShopSavesTheChoiceAndLoadsTheCurrentLevel) {
    ResourceManager* resources = holder();
    // Level 3 leads to "Level_3", the empty scene that ShopContent adds to the build list.
    resources->currentLevel = 3;
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);
    tile(shop->skinParent.get(), "Ragnar")->SetData();
    tile(shop->weaponParent.get(), "Bat")->SetData();
    host.runFrames(1);
    // "<no file>" is what storedInventory() reports when there is no inventory to read, so the two
    // choices have written nothing yet.
    EXPECT_EQ(storedInventory().currentSkin, "<no file>");

    shop->QuitShop();
    const GameData::PlayerData stored = storedInventory();
    EXPECT_EQ(stored.currentSkin, "Ragnar");
    EXPECT_EQ(stored.currentWeapon, "Bat");
    host.runFrames(1);
    EXPECT_EQ(rt.activeScene().name, "Level_3");
    // The holder was marked to outlive scene loads, so the same object, and not a new one, has to
    // be found after the change to the level.
    EXPECT_EQ(ResourceManager::Instance(), resources);
}

TEST_F(ShopScreenTest, LeavingOtherwiseKeepsTheChoiceInMemoryOnly) {
    const GameData::PlayerData saved = inventory("Jones", "Hand");
    ResourceManager* resources = holder(&saved);
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);
    tile(shop->skinParent.get(), "Mia")->SetData();
    // Loads the level directly instead of through QuitShop(), so nothing saves: memory says Mia
    // while the file still says Jones.
    ASSERT_TRUE(rt.loadScene("Level_3"));
    host.runFrames(1);
    EXPECT_EQ(resources->PlayerData().currentSkin, "Mia");
    EXPECT_EQ(storedInventory().currentSkin, "Jones");
}

TEST_F(ShopScreenTest, WithoutTheResourceHolderTheShopSendsTheUserHome) {
    ASSERT_TRUE(rt.loadScene("Shop"));
    // One frame instead of the three in openShop(), because the shop has to be inspected before
    // the next frame replaces it with the home scene.
    host.runFrames(1);
    ShopController* shop = ShopController::Instance();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->skinParent->childCount(), 0);
    EXPECT_FALSE(shop->currentSkin);
    host.runFrames(1);
    // The home scene (which in turn goes by the boot scene when opened on its own).
    EXPECT_EQ(rt.activeScene().name, "_PreLoadScene");
}

// A skin and a weapon that bear the same name are both marked while that name is chosen as either.
TEST_F(ShopScreenTest, ASkinAndAWeaponSharingANameAreMarkedTogether) {
    ResourceManager* resources = holder();
    auto skins = std::make_shared<SkinInfo>();
    for (const char* name : {"Jones", "Twin"}) {
        auto entry = std::make_shared<SkinData>();
        entry->name = name;
        // Both skins share one template, so nothing but the name tells the entries apart. The
        // weapon entries get no model, as only the marks matter here.
        entry->prefab = engine::TemplateRef{"templates/skins/Jones"};
        skins->skins.push_back(entry);
    }
    auto weapons = std::make_shared<WeaponInfo>();
    for (const char* name : {"Hand", "Twin"}) {
        auto entry = std::make_shared<WeaponData>();
        entry->name = name;
        weapons->weapons.push_back(entry);
    }
    resources->skinInfo = skins;
    resources->weaponInfo = weapons;
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);
    ShopItem* twinSkin = tile(shop->skinParent.get(), "Twin");
    ShopItem* twinWeapon = tile(shop->weaponParent.get(), "Twin");
    EXPECT_FALSE(marked(twinSkin));
    EXPECT_FALSE(marked(twinWeapon));

    twinWeapon->SetData();  // the weapon only
    host.runFrames(1);
    EXPECT_EQ(resources->PlayerData().currentSkin, "Jones");
    // The mark goes by name against both stored choices. With skin "Jones" and weapon "Twin", the
    // Twin skin tile matches the weapon name and the Jones tile matches the skin name, so two skin
    // tiles are marked at once.
    EXPECT_TRUE(marked(twinSkin));
    EXPECT_TRUE(marked(twinWeapon));
    EXPECT_TRUE(marked(tile(shop->skinParent.get(), "Jones")));
}

TEST_F(ShopScreenTest, ClearChildTakesTheChildrenPresentAndSparesThoseAddedLaterInTheFrame) {
    holder();
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);
    engine::SceneObject* box = rt.createObject("Box");
    for (int i = 0; i < 3; ++i) rt.createObject("Old", &box->transform());
    // Takes note of the three "Old" children now and removes them when the frame ends. "New" joins
    // after the call, so of the four children then present only that one is left.
    shop->ClearChild(&box->transform());
    EXPECT_EQ(box->transform().childCount(), 3);  // still there until the end of the frame
    engine::SceneObject* late = rt.createObject("New", &box->transform());
    // A null parent has to be accepted and must not disturb the removal already pending.
    shop->ClearChild(nullptr);
    host.runFrames(1);
    ASSERT_EQ(box->transform().childCount(), 1);
    EXPECT_EQ(box->transform().child(0)->sceneObject().name(), late->name());
}

TEST_F(ShopScreenTest, ASkinModelWithoutCharacterPartStopsTheWeaponChoice) {
    ResourceManager* resources = holder();
    ShopController* shop = openShop();
    ASSERT_TRUE(shop && shop->currentSkin);
    // Puts a model without a CharacterPart in place of the displayed one, so there is no right
    // hand to find. The choice has to stop before it is recorded, which is why the stored weapon
    // stays "Hand".
    shop->currentSkin = rt.createObject("Bare model", shop->playerParent.get());
    tile(shop->weaponParent.get(), "Sword")->SetData();
    EXPECT_EQ(resources->PlayerData().currentWeapon, "Hand");
    bool logged = false;
    for (const engine::LogEntry& e : engine::Log::entries())
        logged |= e.text.find("right hand") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ShopScreenTest, EmptyCataloguesGiveAnEmptyShopWithoutAModel) {
    ResourceManager* resources = holder();
    resources->skinInfo = std::make_shared<SkinInfo>();
    resources->weaponInfo = std::make_shared<WeaponInfo>();
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->skinParent->childCount(), 0);
    EXPECT_EQ(shop->weaponParent->childCount(), 0);
    EXPECT_FALSE(shop->currentSkin);
    // With no first entry to fall back to, the stored name is left as it was instead of being
    // cleared.
    EXPECT_EQ(resources->PlayerData().currentSkin, "Jones");
}

TEST_F(ShopScreenTest, BindingATileClearsAPreviewModelItHeld) {
    holder();
    ShopController* shop = openShop();
    ASSERT_TRUE(shop);
    ShopItem* item = tile(shop->skinParent.get(), "Bruno");
    // Puts a model under the tile's own skinParent, which is not the shop's parent of the same
    // name, to give the next binding something to clear.
    engine::SceneObject* preview =
        rt.instantiate("templates/skins/Rex", std::nullopt, std::nullopt, item->skinParent.get());
    ASSERT_TRUE(preview);
    // Counting from 0, index 3 is Rex in the order Jones, Bruno, Mia, Rex, Ragnar, so Bruno's tile
    // is bound to another entry and its name and avatar must both change.
    item->SetData(ResourceManager::Instance()->skinInfo->skins.at(3));
    host.runFrames(1);
    EXPECT_EQ(item->skinParent->childCount(), 0);
    EXPECT_EQ(item->ItemData()->name, "Rex");
    EXPECT_EQ(item->avatar->sprite(), item->ItemData()->avatar);
}
