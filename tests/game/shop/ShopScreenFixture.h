#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/ShopItemData.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"
#include "game/persistence/Constant.h"
#include "game/persistence/SaveSystem.h"
#include "game/profile/ResourceManager.h"
#include "game/racer/WeaponStas.h"
#include "game/shop/ShopController.h"
#include "game/shop/ShopItem.h"
#include "support/ContentOverlay.h"
#include "support/ContentWorld.h"

namespace shopscreen_test {

// The shipped content with a build list that also holds an empty "Level_3", so leaving the shop has
// somewhere to land.
class ShopContent {
public:
    ShopContent() {
        overlay_.write("scenes/ShopTestLevel.json", R"({"name": "Level_3", "objects": []})");
        overlay_.write("build.json", R"({"scenes": ["scenes/Boot", "scenes/_PreLoadScene",
            {"path": "scenes/ShopTestLevel", "name": "Level_3"}, "scenes/Shop"]})");
    }
    std::string contentDir() const { return overlay_.dir().string(); }

private:
    testsupport::ContentOverlay overlay_;
};

// The shop screen on that content, with a fresh data path.
class ShopScreenFixture : public ShopContent, public testsupport::ContentWorld {
public:
    ShopScreenFixture() : ContentWorld(contentDir(), 7) {}
    engine::Runtime& rt = runtime;  // the name these tests use

    // The persistent resource holder as the home scene leaves it, with the shipped catalogues. A
    // stored inventory, when given, is written first so the holder reads it.
    ResourceManager* holder(const GameData::PlayerData* stored = nullptr) {
        if (stored) SaveSystem::SaveData(*stored, Constant::PLAYER_DATA_FILE);
        engine::SceneObject* o = rt.createObject("ResourceManager");
        rt.dontDestroyOnLoad(o);
        auto* resources = o->addComponent<ResourceManager>();
        resources->skinInfo = rt.assets().load<SkinInfo>("catalogue/Skins");
        resources->weaponInfo = rt.assets().load<WeaponInfo>("catalogue/Weapons");
        return resources;
    }

    // Opens the shop scene and runs until its tiles are bound and the first choices shown.
    ShopController* openShop() {
        if (!rt.loadScene("Shop")) return nullptr;
        host.runFrames(3);
        return ShopController::Instance();
    }

    std::vector<ShopItem*> tiles(engine::Transform* parent) const {
        std::vector<ShopItem*> out;
        if (!parent) return out;
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* item = parent->child(i)->sceneObject().getComponent<ShopItem>()) out.push_back(item);
        return out;
    }
    ShopItem* tile(engine::Transform* parent, const std::string& name) const {
        for (ShopItem* item : tiles(parent))
            if (item->ItemData() && item->ItemData()->name == name) return item;
        return nullptr;
    }
    static bool marked(const ShopItem* item) {
        return item && item->selectMark && item->selectMark->sceneObject().activeSelf();
    }

    // The weapon objects in the displayed model's right hand.
    std::vector<WeaponStas*> held(const ShopController& shop) const {
        auto* part = shop.currentSkin ? shop.currentSkin->getComponent<CharacterPart>() : nullptr;
        if (!part || !part->rightHand) return {};
        return part->rightHand->sceneObject().getComponentsInChildren<WeaponStas>(true);
    }

    static GameData::PlayerData storedInventory() {
        auto record = SaveSystem::LoadData(Constant::PLAYER_DATA_FILE);
        const auto* p = record ? std::get_if<GameData::PlayerData>(&*record) : nullptr;
        if (p) return *p;
        GameData::PlayerData none;
        none.currentSkin = none.currentWeapon = "<no file>";
        return none;
    }
};

}  // namespace shopscreen_test
