#pragma once
// A headless game on the shipped content with the level fixture laid over it (its build list, the
// fixture level as Level_1..Level_3 and the stand-in racers' animator), and a fresh data path.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataPath.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/profile/ResourceManager.h"
#include "support/FixturePath.h"
#include "support/TempDataDir.h"

namespace raceflow_test {

namespace fs = std::filesystem;

using testsupport::uniqueTempDir;

// The shipped content folder with the fixture's files laid over it, as links in a temporary folder.
// Folders both have are merged one level deep; the fixture's files win.
class OverlayContent {
public:
    OverlayContent() : dir_(uniqueTempDir("content")) {
        fs::path shipped = VAULTRUN_CONTENT_DIR;
        fs::path fixture = testsupport::fixturePath("level/content");
        for (const auto& e : fs::directory_iterator(shipped)) {
            fs::path name = e.path().filename();
            if (fs::exists(fixture / name)) continue;
            fs::create_symlink(e.path(), dir_ / name);
        }
        for (const auto& e : fs::directory_iterator(fixture)) {
            fs::path name = e.path().filename();
            if (!e.is_directory()) {
                fs::create_symlink(e.path(), dir_ / name);
                continue;
            }
            fs::create_directories(dir_ / name);
            if (fs::is_directory(shipped / name))
                for (const auto& s : fs::directory_iterator(shipped / name))
                    if (!fs::exists(e.path() / s.path().filename()))
                        fs::create_symlink(s.path(), dir_ / name / s.path().filename());
            for (const auto& f : fs::directory_iterator(e.path()))
                fs::create_symlink(f.path(), dir_ / name / f.path().filename());
        }
    }
    ~OverlayContent() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// A fresh persistent data path for one test, with the game's file names in it.
class TempData : public testsupport::TempDataDir {
public:
    const fs::path& dir() const { return path(); }
    fs::path settingsFile() const { return path() / "Brindlemoorseting.dat"; }
    fs::path playerSaveFile() const { return path() / "Brindlemoor" / "PlayerData.saved"; }
};

inline int countLog(const std::string& text) {
    int n = 0;
    for (const auto& e : engine::Log::entries()) n += e.text == text;
    return n;
}

struct Game {
    Game() {
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~Game() { engine::Log::setEcho(true); }

    TempData data;
    OverlayContent content;
    engine::Runtime rt{engine::RuntimeOptions{content.dir().string(), 7}};
    engine::HeadlessHost host{rt, 1.0f / 60.0f};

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

    engine::SceneObject* find(const std::string& path) const { return rt.findAny(path); }
    template <class T>
    T* component(const std::string& path) const {
        engine::SceneObject* o = find(path);
        if (!o) throw std::runtime_error("no object " + path);
        T* c = o->getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return c;
    }
    bool active(const std::string& path) const {
        engine::SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }

    // A press and release at a screen point, one frame each.
    void tap(engine::vec2 at) {
        rt.input().setPointer(true, at);
        host.runFrames(1);
        rt.input().setPointer(false, at);
        host.runFrames(1);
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
