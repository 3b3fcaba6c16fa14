#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"
#include "game/profile/ResourceManager.h"
#include "support/ContentWorld.h"
#include "support/TempDataDir.h"

namespace shop_test {

namespace fs = std::filesystem;

using testsupport::uniqueTempDir;

// A headless runtime on the shipped content (catalogues, skins, weapons, the racer template).
class ShopWorld : public testsupport::ContentWorld {
public:
    using ContentWorld::ContentWorld;

    std::shared_ptr<SkinInfo> skins() { return runtime.assets().load<SkinInfo>("catalogue/Skins"); }
    std::shared_ptr<WeaponInfo> weapons() { return runtime.assets().load<WeaponInfo>("catalogue/Weapons"); }

    // The run-long holder with the shipped catalogues, its files read, then the stored choices set.
    ResourceManager* resources(const std::string& skin, const std::string& weapon) {
        auto* manager = runtime.createObject("ResourceManager")->addComponent<ResourceManager>();
        manager->skinInfo = skins();
        manager->weaponInfo = weapons();
        host.runFrames(1);
        manager->PlayerData().currentSkin = skin;
        manager->PlayerData().currentWeapon = weapon;
        return manager;
    }
};

}  // namespace shop_test
