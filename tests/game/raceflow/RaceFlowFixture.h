#pragma once
// A headless game on the shipped content with the level fixture laid over it (its build list, the
// fixture level as Level_1..Level_3 and the stand-in racers' animator), and a fresh data path.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/profile/ResourceManager.h"
#include "support/ContentOverlay.h"
#include "support/ContentWorld.h"
#include "support/FixturePath.h"
#include "support/TempDataDir.h"

namespace raceflow_test {

namespace fs = std::filesystem;

// A fresh persistent data path for one test.
using TempData = testsupport::TempDataDir;

// The game's settings file in a data path.
inline fs::path settingsFile(const TempData& data) {
    return data.path() / "Brindlemoorseting.dat";
}
// The player's progress file in a data path.
inline fs::path playerSaveFile(const TempData& data) { return data.path() / "Brindlemoor" / "PlayerData.saved"; }

// The level fixture over the shipped content; a base of Game, so that it stands before the runtime.
struct LevelContent {
    testsupport::ContentOverlay content{testsupport::fixturePath("level/content")};
};

struct Game : LevelContent, testsupport::ContentWorld {
    Game() : ContentWorld(content.dir().string(), 7) {}
    engine::Runtime& rt = runtime;  // the name these tests use

    // What the boot and home scenes leave behind for a level: "FromZero" and the persistent
    // ResourceManager (settings read from the data path as it stands).
    ResourceManager* bootLeftovers() {
        engine::SceneObject* fromZero = rt.createObject("FromZero");
        rt.dontDestroyOnLoad(fromZero);
        engine::SceneObject* holder = rt.createObject("ResourceManager");
        rt.dontDestroyOnLoad(holder);
        auto* resources = holder->addComponent<ResourceManager>();
        host.runFrames(1);
        return resources;
    }

    // Loads a build-list scene and runs until its components have started.
    void load(const std::string& scene) {
        if (!rt.loadScene(scene)) throw std::runtime_error("no scene " + scene);
        host.runFrames(2);
    }

    void tapOn(const std::string& path) {
        tap(component<engine::ui::RectTransform>(path)->worldRect().center());
    }
    void click(const std::string& path) { component<engine::ui::Button>(path)->press(); }
};

// Paths of the level screens inside the fixture level.
inline const std::string kCanvas = "LevelUI/MainCanvas";
inline std::string screen(const std::string& rest) {
    return kCanvas + "/" + rest;
}

}  // namespace raceflow_test
