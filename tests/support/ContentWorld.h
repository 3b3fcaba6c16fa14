#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/TempDataDir.h"

namespace testsupport {

// A headless runtime on the shipped content, or on the content folder given, stepped at 60 frames a
// second, with a fresh persistent data folder of its own. The log is emptied and kept off the console
// while it lives. Area fixtures build on it and keep only their own helpers.
class ContentWorld {
public:
    static constexpr int kFramesPerSecond = 60;

    explicit ContentWorld(std::string contentDir = VAULTRUN_CONTENT_DIR, std::uint64_t seed = 12345);
    ~ContentWorld();
    ContentWorld(const ContentWorld&) = delete;
    ContentWorld& operator=(const ContentWorld&) = delete;

    void frames(long long n) { host.runFrames(n); }
    // As many frames as make `s` seconds, rounded to the nearest.
    void seconds(double s) { host.runFrames(static_cast<long long>(s * kFramesPerSecond + 0.5)); }

    // A press and release at a screen point, one frame each.
    void tap(engine::vec2 at);

    // Loads a scene file, or a content path, at once; throws with the loader's reason when it cannot.
    void loadNow(const std::string& pathOrFile);

    // A template instantiated at `at`; its start-up runs on the next frame.
    engine::SceneObject* spawn(const std::string& templatePath, engine::vec3 at);
    // A template instantiated at `at` after its first frame, by the component a test holds it by.
    template <class T>
    T* spawnStarted(const std::string& templatePath, engine::vec3 at) {
        engine::SceneObject* o = spawn(templatePath, at);
        if (!o) return nullptr;
        frames(1);
        return o->getComponent<T>();
    }

    // A static box of course geometry.
    engine::SceneObject* box(const std::string& name, engine::vec3 center, engine::vec3 size,
                             const std::string& tag = "Untagged", int layer = 0);

    // Finds inactive objects too; `nameOrPath` as Runtime::findAny takes it.
    engine::SceneObject* find(const std::string& nameOrPath) const { return runtime.findAny(nameOrPath); }
    // The component on the object found; throws when either is missing.
    template <class T>
    T* component(const std::string& nameOrPath) const {
        engine::SceneObject* o = find(nameOrPath);
        if (!o) throw std::runtime_error("no object " + nameOrPath);
        T* c = o->getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + nameOrPath);
        return c;
    }
    bool active(const std::string& nameOrPath) const;
    // Every live object of that name.
    std::vector<engine::SceneObject*> named(const std::string& name) const;

    // Whether some log line holds `part`; how many log lines are exactly `text`.
    static bool logged(const std::string& part);
    static int countLog(const std::string& text);

    TempDataDir data;
    engine::Runtime runtime;
    engine::HeadlessHost host;
};

}  // namespace testsupport
