#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataPath.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"
#include "game/profile/ResourceManager.h"
#include "support/TempDataDir.h"

namespace shop_test {

namespace fs = std::filesystem;

using testsupport::uniqueTempDir;
// A fresh persistent data path for one test, so no stored choice of the machine leaks in.
using TempData = testsupport::TempDataDir;

// A headless runtime on the shipped content (catalogues, skins, weapons, the racer template).
class ShopWorld {
public:
    explicit ShopWorld(std::string contentDir = VAULTRUN_CONTENT_DIR)
        : runtime(engine::RuntimeOptions{std::move(contentDir), 12345}), host(runtime) {
        runtime.makeCurrent();
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~ShopWorld() { engine::Log::setEcho(true); }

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

    bool logged(const std::string& part) const {
        for (const engine::LogEntry& e : engine::Log::entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    TempData data;
    engine::Runtime runtime;
    engine::HeadlessHost host;
};

}  // namespace shop_test
