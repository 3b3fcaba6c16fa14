#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

// The shipped content folder: $VAULTRUN_CONTENT_DIR, else the folder the build was made from.
std::string defaultContentDir();

struct RuntimeOptions {
    std::string contentDir;  // empty: the shipped content folder
    uint64_t seed = 12345;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::string path;  // content path, e.g. "scenes/Level_1"
};

// A background scene load: progress climbs to 0.9 while the file is read and waits there until
// allowSceneActivation is set; the switch then happens at the start of the next frame.
class SceneLoadOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class Runtime;
    SceneInfo target;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int framesLoading_ = 0;
};

// Owns the objects of the running game and runs frames. Exactly one runtime is current at a time
// (the last constructed, or the one made current); engine statics (Time, Input, Random) read it.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static Runtime* currentOrNull();
    void makeCurrent();

    /// Runs one frame of `unscaledDelta` real seconds. This is the one place the frame order lives;
    /// every component and system relies on it, both hosts (WindowHost, HeadlessHost) run exactly
    /// this, and tests/engine/render/FrameOrderTest.cpp records it in both:
    ///  1. Time: unscaled delta from the host; scaled delta = unscaled x time scale.
    ///  2. Scene switch, when one was requested: systems' sceneWillUnload; objects not marked to
    ///     survive are destroyed; the new scene's objects are created (creation and enable calls,
    ///     depth first in file order); systems' sceneLoaded.
    ///  3. Physics, while the accumulator holds a fixed step (Time::fixedDeltaTime, read every
    ///     frame): physics ticks (onFixedUpdate), then systems' physicsStep (push moved transforms,
    ///     one simulation step, pull poses, trigger and collision events), then routines waiting for
    ///     the physics step.
    ///  4. Input: the fed pointer and key state is latched for this frame; systems' routeInput (the UI
    ///     lays out, then routes pointer down, up and click).
    ///  5. Network: systems' dispatchNetwork (the room service reads the network and delivers its
    ///     answers; their callbacks, which are game code, run here).
    ///  6. Before-first-tick calls (onStart) of enabled components that have not had one.
    ///  7. Per-frame ticks (onUpdate).
    ///  8. Routines waiting for seconds, real seconds, one frame or a condition resume.
    ///  9. Tweens advance (game time unless marked real time) and fire completions: systems'
    ///     advanceTweens.
    /// 10. Animators evaluate transitions, call state behaviours, fire events, pose bones: systems'
    ///     evaluateAnimators.
    /// 11. Late ticks (onLateUpdate); then systems' placeCameras (the camera brain places the main
    ///     camera from the live virtual camera).
    /// 12. Audio: systems' advanceAudio (a null sound device mixes the frame's real time).
    /// 13. UI layout: systems' layoutUi (rects and grids as the frame's code left them; the UI's trees
    ///     are walked only when something in them changed).
    /// 14. Render: systems' render. The UI submits its graphics; then the frame is worked out from
    ///     the scene as it stands now: 3D, then UI, then immediate-mode text. The null renderer
    ///     (headless) only plans it; the window renderer plans it the same way and draws it; the
    ///     window host presents it after the frame.
    /// 15. Routines waiting for the end of the frame resume.
    /// 16. Destroys requested this frame (and timed destroys now due) take effect.
    /// Within a step, systems run in SystemOrder (RuntimeSystem.h): physics world, UI, network,
    /// tweens, animation, cameras, audio, render world, null renderer, window renderer.
    /// A component created after step 6 gets its onStart in step 6 of the next frame. An object created
    /// mid-frame gets its creation and enable calls at once, inside the creating call.
    void frame(float unscaledDelta);

    // Grow with every move of a transform whose moves are followed at or below it
    // (Transform::followMoves) and every layer change of this runtime's objects: a system that saw the
    // same count last time knows nothing it follows changed.
    unsigned long long transformMoves() const { return transformMoves_; }
    void noteTransformMove() { ++transformMoves_; }
    unsigned long long layerChanges() const { return layerChanges_; }
    void noteLayerChange() { ++layerChanges_; }
    // Grows with every change of what a walk of the scene meets: an object created or destroyed, a
    // component added or destroyed, a parent, sibling order, activation or tag changed. A scan of the
    // scene whose answer depends on no more than these holds while the count does.
    unsigned long long structureChanges() const { return structureChanges_; }
    void noteStructureChange() { ++structureChanges_; }

    // ----- objects -----
    SceneObject* createObject(const std::string& name, Transform* parent = nullptr);
    // Creates a spawn template ("templates/Bot") as a root object, or under `parent`.
    SceneObject* instantiate(const std::string& templatePath, const std::optional<vec3>& position = {},
                             const std::optional<quat>& rotation = {}, Transform* parent = nullptr);
    // Copies a live object and its subtree; references inside the subtree point at the copies.
    SceneObject* instantiate(SceneObject& original, Transform* parent = nullptr);
    // Marks for destruction at the end of this frame (step 16), or after `delay` game seconds.
    void destroy(SceneObject* object, float delay = 0);
    void destroy(Component* component);
    void dontDestroyOnLoad(SceneObject* object);

    const std::vector<SceneObject*>& roots() const { return roots_; }
    void forEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive = true) const;
    SceneObject* findWithTag(const std::string& tag) const;  // first active object with the tag
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    // An active object by name, or by a '/'-separated path from a root ("/Canvas/Panel" or "Canvas/Panel").
    SceneObject* find(const std::string& nameOrPath) const;
    // Like find, but also inactive objects (first match in hierarchy order).
    SceneObject* findAny(const std::string& nameOrPath) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject(
            [&](SceneObject& o) {
                if (found) return;
                if (auto* c = o.getComponent<T>();
                    c && (includeInactive || (o.activeInHierarchy() && c->enabled())))
                    found = c;
            },
            includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject(
            [&](SceneObject& o) {
                for (T* c : o.getComponents<T>())
                    if (includeInactive || (o.activeInHierarchy() && c->enabled())) out.push_back(c);
            },
            includeInactive);
        return out;
    }
    size_t objectCount() const { return objects_.size(); }

    // ----- scenes -----
    // Requests a switch to a scene of the build list by name or index; happens in step 2 of the next
    // frame. Returns false (and logs) when no such scene exists.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name);
    // Loads a scene file (content path or absolute file path) in step 2 of the next frame.
    bool loadSceneFile(const std::string& pathOrFile);
    // Loads at once, outside the frame (start-up and tools). Returns false with `error` on a bad file.
    bool loadSceneNow(const std::string& pathOrFile, std::string& error);
    const SceneInfo& activeScene() const { return activeScene_; }
    const std::vector<SceneInfo>& buildList() const { return buildList_; }
    std::optional<SceneInfo> sceneByName(const std::string& name) const;
    // Reads content/build.json again (done at construction).
    bool reloadBuildList(std::string& error);

    // ----- services -----
    // The runtime's system of type T, created on first use. T declares its place in every step,
    // `static constexpr SystemOrder kOrder`; a place already taken by another system is refused
    // (std::logic_error).
    template <class T>
    T& system() {
        // Hot callers (every ray query) ask the same runtime again and again: the last answer per
        // type and thread is kept, keyed by an identity no later runtime reuses.
        thread_local struct {
            unsigned long long runtime = 0;
            T* system = nullptr;
        } last;
        if (last.runtime == identity_) return *last.system;
        auto key = std::type_index(typeid(T));
        if (auto it = systemIndex_.find(key); it != systemIndex_.end()) {
            last = {identity_, static_cast<T*>(it->second)};
            return static_cast<T&>(*it->second);
        }
        static_assert(std::is_same_v<std::remove_cv_t<decltype(T::kOrder)>, SystemOrder>,
                      "a system declares its place: static constexpr SystemOrder kOrder");
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addSystem(key, std::move(owned), T::kOrder);
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    TimeState& timeState() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Assets& assets() { return assets_; }
    RoutineScheduler& routines() { return routines_; }
    const std::string& contentDir() const { return contentDir_; }
    // Resolves a content path ("scenes/Demo") or an existing file path to a file name.
    std::string contentFile(const std::string& pathOrFile, const std::string& extension = ".json") const;
    bool loading() const { return loadingDepth_ > 0; }

    // ----- used by SceneObject, Component and the loader -----
    void componentAttached(Component& c);
    void runCreation(SceneObject& object);  // creation and enable calls of a subtree
    void activationChanged(SceneObject& object, bool nowActive);
    void componentEnabledChanged(Component& c);
    void registerRoot(SceneObject& object);
    void unregisterRoot(SceneObject& object);
    void setRootIndex(SceneObject& object, int index);
    void beginLoading() { ++loadingDepth_; }
    void endLoading() { --loadingDepth_; }

private:
    void addSystem(std::type_index key, std::unique_ptr<RuntimeSystem> system, SystemOrder order);
    // Calls `hook` on every system in SystemOrder; systems created meanwhile join from the next call.
    template <class F>
    void eachSystem(F&& hook);
    bool switchScene(std::string* failure = nullptr);
    void runStarts();
    void runTicks(unsigned flag);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& c);
    void flushDestroys();
    void enableComponent(Component& c);
    void disableComponent(Component& c);

    std::string contentDir_;
    TimeState time_;
    Input input_;
    Random random_;
    Assets assets_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> updateList_, fixedList_, lateList_, startQueue_;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<std::pair<double, Ref<SceneObject>>> timedDestroy_;
    bool listsDirty_ = false;

    std::vector<std::unique_ptr<RuntimeSystem>> systems_;  // creation order (teardown goes by it)
    std::vector<std::pair<SystemOrder, RuntimeSystem*>> orderedSystems_;  // SystemOrder (hooks go by it)
    std::map<std::type_index, RuntimeSystem*> systemIndex_;
    const unsigned long long identity_ = nextIdentity();
    static unsigned long long nextIdentity();

    SceneInfo activeScene_;
    std::vector<SceneInfo> buildList_;
    std::optional<SceneInfo> requestedScene_;
    std::shared_ptr<SceneLoadOperation> asyncLoad_;
    double accumulator_ = 0;
    unsigned long long transformMoves_ = 0;
    unsigned long long structureChanges_ = 0;
    unsigned long long layerChanges_ = 0;
    int loadingDepth_ = 0;
};

}  // namespace engine
