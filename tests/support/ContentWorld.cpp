/*
 * Drives a headless engine for tests: it loads scenes, spawns objects, sends taps and searches the
 * log. The log is reached through static calls rather than held by the object, so the constructor
 * silences and empties it, and the destructor turns the echo back on.
 */
#include "support/ContentWorld.h"

#include "engine/physics/BoxCollider.h"

namespace testsupport {

// `data` is declared ahead of `runtime` and `host`, so it is built before them and destroyed after
// them.
ContentWorld::ContentWorld(std::string contentDir, std::uint64_t seed)
    : runtime(engine::RuntimeOptions{std::move(contentDir), seed}), host(runtime, 1.0f / kFramesPerSecond) {
    runtime.makeCurrent();
    engine::Log::setEcho(false);
    // Clearing comes after the runtime is built, so lines logged during construction are not found
    // by logged or countLog.
    engine::Log::clear();
}

ContentWorld::~ContentWorld() {
    engine::Log::setEcho(true);
}

void ContentWorld::tap(engine::vec2 at) {
    // Each pointer state gets its own frame, so a tap moves the world on by two frames.
    runtime.input().setPointer(true, at);
    frames(1);
    runtime.input().setPointer(false, at);
    frames(1);
}

void ContentWorld::loadNow(const std::string& pathOrFile) {
    std::string error;
    if (!runtime.loadSceneNow(pathOrFile, error)) throw std::runtime_error(pathOrFile + ": " + error);
}

engine::SceneObject* ContentWorld::spawn(const std::string& templatePath, engine::vec3 at) {
    return runtime.instantiate(templatePath, at);
}

engine::SceneObject* ContentWorld::box(const std::string& name, engine::vec3 center, engine::vec3 size,
                                       const std::string& tag, int layer) {
    engine::SceneObject* o = runtime.createObject(name);
    o->setTag(tag);
    o->setLayer(layer);
    o->transform().setPosition(center);
    o->addComponent<engine::BoxCollider>()->setSize(size);
    return o;
}

bool ContentWorld::active(const std::string& nameOrPath) const {
    engine::SceneObject* o = find(nameOrPath);
    // A missing object also gives false, so a false result does not prove that the object exists.
    return o && o->activeInHierarchy();
}

std::vector<engine::SceneObject*> ContentWorld::named(const std::string& name) const {
    std::vector<engine::SceneObject*> out;
    runtime.forEachObject([&](engine::SceneObject& o) {
        if (o.name() == name && !o.isDestroyed()) out.push_back(&o);
    });
    return out;
}

bool ContentWorld::logged(const std::string& part) {
    for (const engine::LogEntry& e : engine::Log::entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

int ContentWorld::countLog(const std::string& text) {
    int n = 0;
    for (const engine::LogEntry& e : engine::Log::entries()) n += e.text == text;
    return n;
}

}  // namespace testsupport
