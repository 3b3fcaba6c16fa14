/*
 * Runs the engine's main loop and owns the objects, systems, routines and scenes it works on. Each
 * call of frame advances the clocks, makes a requested scene switch, then goes through physics,
 * input, ticks, routines, rendering and destruction in a fixed order. Component hooks go through
 * one guard that logs exceptions. Destroy and scene requests are only recorded when made and
 * carried out at set points of the frame, so hooks can make them while lists are being walked.
 * Flags on each component keep its creation, enable, start and destroy calls paired and in order.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// A plain pointer that owns nothing: makeCurrent sets it, and the destructor clears it only if it
// still names the runtime being destroyed.
Runtime* g_current = nullptr;

template <class F>
void guarded(Component& c, const char* hook, F&& call) {
    // A failing component ends only the one call that failed, as scripts do in a game engine.
    try {
        call();
    } catch (const std::exception& e) {
        Log::error(std::string(hook) + " of " + c.typeName() + " on '" + c.sceneObject().name() +
                   "' failed: " + e.what());
    }
}

// Depth first in child order; stops when `visit` answers false. Each object's children are taken as
// they stand right after its visit, so a visit may re-parent or create objects without upsetting the walk.
template <class Visit>
void walk(const std::vector<SceneObject*>& roots, Visit&& visit, bool includeInactive) {
    // The back of the vector is visited next, so roots and children are pushed in reverse: roots
    // A, B are stored as B, A and A is popped first.
    std::vector<SceneObject*> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        SceneObject& o = *pending.back();
        pending.pop_back();
        // Skipping an object here also skips its whole subtree, because its children are not
        // pushed.
        if (!includeInactive && !o.activeInHierarchy()) continue;
        if (o.isDestroyed()) continue;
        if (!visit(o)) return;
        const auto& kids = o.transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) pending.push_back(&(*it)->sceneObject());
    }
}
}  // namespace

std::string defaultContentDir() {
    // A non-empty environment variable wins over the directory built into the program.
    if (const char* env = std::getenv("VAULTRUN_CONTENT_DIR"); env && *env) return env;
    return VAULTRUN_CONTENT_DIR;
}

unsigned long long Runtime::nextIdentity() {
    static std::atomic<unsigned long long> next{1};
    return next++;
}

Runtime::Runtime(RuntimeOptions options)
    : contentDir_(options.contentDir.empty() ? defaultContentDir() : options.contentDir),
      random_(options.seed),
      assets_(contentDir_) {
    makeCurrent();
    std::string error;
    // A missing build.json leaves the error empty and passes silently; only a file that can't be
    // used is worth a warning.
    if (!reloadBuildList(error) && !error.empty()) Log::warning(error);
}

Runtime::~Runtime() {
    // Tear down in an order where no hook sees freed objects: hooks first, then memory.
    auto roots = roots_;
    // destroyNow takes the object out of roots_, so the loop walks a copy.
    for (SceneObject* r : roots) destroyNow(*r);
    flushDestroys();
    objects_.clear();
    // Systems go after the objects, so that component hooks and destructors still find them.
    systems_.clear();
    if (g_current == this) {
        g_current = nullptr;
        Time::setCurrent(nullptr);
    }
}

Runtime& Runtime::current() {
    // Needs a current runtime, as the pointer isn't tested; callers that may run without one use
    // currentOrNull.
    return *g_current;
}
Runtime* Runtime::currentOrNull() {
    return g_current;
}
void Runtime::makeCurrent() {
    g_current = this;
    Time::setCurrent(&time_);
}

// ---------------------------------------------------------------- systems

void Runtime::addSystem(std::type_index key, std::unique_ptr<RuntimeSystem> system, SystemOrder order) {
    // The clash is looked for before anything is stored, so a throw leaves the lists unchanged.
    for (const auto& [place, other] : orderedSystems_)
        if (place == order)
            throw std::logic_error("two systems declare the same SystemOrder place (" +
                                   std::to_string(static_cast<int>(order)) + ")");
    RuntimeSystem* raw = system.get();
    systemIndex_[key] = raw;
    systems_.push_back(std::move(system));
    // Keeps the list sorted by place, which is the order eachSystem calls in. With places 1 and 4
    // present, a system at 2 goes between them.
    auto at = std::upper_bound(orderedSystems_.begin(), orderedSystems_.end(), order,
                               [](SystemOrder o, const auto& entry) { return o < entry.first; });
    orderedSystems_.insert(at, {order, raw});
}

template <class F>
void Runtime::eachSystem(F&& hook) {
    // A hook may create systems (first use); the walk goes over the list as the step began.
    RuntimeSystem* list[16];
    std::vector<RuntimeSystem*> more;
    const size_t n = orderedSystems_.size();
    RuntimeSystem** walk = list;
    // Up to 16 systems fit the array on the stack, which saves an allocation in each of the many
    // steps of a frame.
    if (n > std::size(list)) {
        more.resize(n);
        walk = more.data();
    }
    for (size_t i = 0; i < n; ++i) walk[i] = orderedSystems_[i].second;
    for (size_t i = 0; i < n; ++i) hook(*walk[i]);
}

// ---------------------------------------------------------------- frame

void Runtime::frame(float unscaledDelta) {
    // The steps are numbered as in the doc comment of this function (Runtime.h).
    makeCurrent();
    // 1. time
    unscaledDelta = std::max(0.0f, unscaledDelta);
    // The two clocks part here: with a timeScale of 0.5, a frame of 0.02 s moves time by 0.01 and
    // unscaledTime by 0.02.
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDelta;
    ++time_.frameCount;
    const float dt = time_.deltaTime;

    // 2. scene switch
    if (asyncLoad_ && !asyncLoad_->done_) {
        ++asyncLoad_->framesLoading_;
        // Progress is counted in frames: 0.3, 0.6, then 0.9, so the scene can switch on the third
        // frame at the earliest. It holds at 0.9 until allowSceneActivation is set.
        asyncLoad_->progress_ = std::min(0.9f, 0.3f * static_cast<float>(asyncLoad_->framesLoading_));
        if (asyncLoad_->progress_ >= 0.9f && asyncLoad_->allowSceneActivation)
            requestedScene_ = asyncLoad_->target;
    }
    // Load requests made by hooks wait for this point, where no tick or system step is under way.
    if (requestedScene_) switchScene();

    // 3. physics
    accumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    // Caps the catch-up after a slow frame at about a third of a second: a step of 0.02 gives
    // 16.67, rounded up to 17 steps. Without a cap, slow physics would ask for ever more physics.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(0.3333f / step)));
    int steps = 0;
    // The small tolerance keeps a step that is due from slipping to the next frame through
    // rounding. A delta of 0.05 with a step of 0.02 runs two steps and carries 0.01 over.
    while (accumulator_ + 1e-7 >= step && steps < maxSteps) {
        accumulator_ -= step;
        ++steps;
        time_.inFixedStep = true;
        time_.fixedTime += step;
        runTicks(kTickFixedUpdate);
        eachSystem([step](RuntimeSystem& s) { s.physicsStep(step); });
        time_.inFixedStep = false;
        // Routines resume once per step, after the systems have moved the bodies and with
        // inFixedStep already off.
        routines_.resumePhysicsStep();
    }
    // At the cap, the backlog is cut to one step at most, so the lost time isn't chased in later
    // frames.
    if (steps == maxSteps) accumulator_ = std::min(accumulator_, static_cast<double>(step));

    // 4. input, 5. network
    input_.latch();
    eachSystem([](RuntimeSystem& s) { s.routeInput(); });
    eachSystem([](RuntimeSystem& s) { s.dispatchNetwork(); });

    // 6. before-first-tick, 7. ticks, 8. routines
    runStarts();
    runTicks(kTickUpdate);
    routines_.resumeFrameWaits();

    // 9. tweens, 10. animators
    eachSystem([dt, unscaledDelta](RuntimeSystem& s) { s.advanceTweens(dt, unscaledDelta); });
    eachSystem([dt](RuntimeSystem& s) { s.evaluateAnimators(dt); });

    // 11. late ticks and cameras, 12. audio, 13. UI layout
    runTicks(kTickLateUpdate);
    eachSystem([dt](RuntimeSystem& s) { s.placeCameras(dt); });
    eachSystem([unscaledDelta](RuntimeSystem& s) { s.advanceAudio(unscaledDelta); });
    eachSystem([](RuntimeSystem& s) { s.layoutUi(); });

    // 14. render, 15. end of frame
    eachSystem([](RuntimeSystem& s) { s.render(); });
    routines_.resumeEndOfFrame();

    // 16. destroys
    flushDestroys();
    // flushDestroys returns early when nothing was destroyed, so routines that simply ended are
    // freed here.
    routines_.collect();
}

void Runtime::runStarts() {
    // Components enabled by an onStart hook land in the fresh queue and start in the next frame.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (Component* c : queue) {
        if (c->isDestroyed() || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            // startQueued_ stays true, which keeps enableComponent from adding a second entry.
            startQueue_.push_back(c);  // starts when it is next enabled and active
            continue;
        }
        // Set before the hook, so an onStart that throws isn't tried again.
        c->started_ = true;
        c->startQueued_ = false;
        guarded(*c, "onStart", [c] { c->onStart(); });
    }
}

void Runtime::runTicks(unsigned flag) {
    std::vector<Component*>& list = flag == kTickUpdate        ? updateList_
                                    : flag == kTickFixedUpdate ? fixedList_
                                                               : lateList_;
    // Hooks may attach components, which grows the list, so the walk goes over a copy.
    const std::vector<Component*> snapshot = list;
    for (Component* c : snapshot) {
        // Tested right before each call, since an earlier hook in the same walk may have disabled
        // this component or deactivated its object. Requiring started_ keeps ticks from coming
        // before onStart.
        if (c->isDestroyed() || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
        switch (flag) {
            case kTickUpdate:
                guarded(*c, "onUpdate", [c] { c->onUpdate(); });
                break;
            case kTickFixedUpdate:
                guarded(*c, "onFixedUpdate", [c] { c->onFixedUpdate(); });
                break;
            default:
                guarded(*c, "onLateUpdate", [c] { c->onLateUpdate(); });
                break;
        }
    }
}

// ---------------------------------------------------------------- objects

SceneObject* Runtime::createObject(const std::string& name, Transform* parent) {
    // objects_ holds the ownership; roots_ and the returned pointer only refer to the object.
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    noteStructureChange();
    SceneObject* o = objects_.back().get();
    roots_.push_back(o);
    if (parent) o->transform().setParent(parent, false);
    return o;
}

SceneObject* Runtime::instantiate(const std::string& templatePath, const std::optional<vec3>& position,
                                  const std::optional<quat>& rotation, Transform* parent) {
    SceneLoader loader(*this);
    std::vector<std::string> errors;
    // Placement is applied before creation calls so that they already see it.
    SceneObject* o = loader.buildTemplate(templatePath, parent, errors, false);
    for (auto& e : errors) Log::error(e);
    if (!o) return nullptr;
    if (position) o->transform().setPosition(*position);
    if (rotation) o->transform().setRotation(*rotation);
    // Parent, position and rotation are settled by now, so onCreate can rely on them.
    runCreation(*o);
    return o;
}

SceneObject* Runtime::instantiate(SceneObject& original, Transform* parent) {
    SceneLoader loader(*this);
    return loader.clone(original, parent);
}

void Runtime::destroy(SceneObject* object, float delay) {
    if (!object || object->isDestroyed()) return;
    if (delay > 0) {
        // The deadline is in game time, so it stands still while timeScale is 0. The Ref lets
        // flushDestroys drop the request if the object goes earlier.
        timedDestroy_.push_back({time_.time + delay, Ref<SceneObject>(object)});
        return;
    }
    if (object->destroyRequested_) return;
    // Marks the request so that repeated calls queue the object once. The object stays alive until
    // the flush.
    object->destroyRequested_ = true;
    pendingDestroy_.push_back(Ref<SceneObject>(object));
}

void Runtime::destroy(Component* component) {
    if (!component || component->isDestroyed() || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    pendingComponentDestroy_.push_back(Ref<Component>(component));
}

void Runtime::dontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    // The flag goes on the root because a scene switch tests only roots; a kept child therefore
    // keeps its whole tree.
    object->transform().root()->sceneObject().persistent_ = true;
}

void Runtime::registerRoot(SceneObject& object) {
    noteStructureChange();
    if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end()) roots_.push_back(&object);
}

void Runtime::unregisterRoot(SceneObject& object) {
    noteStructureChange();
    std::erase(roots_, &object);
}

void Runtime::setRootIndex(SceneObject& object, int index) {
    noteStructureChange();
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it == roots_.end()) return;
    roots_.erase(it);
    // The index counts places after the removal: with A, B, C, moving A to 2 gives B, C, A. Values
    // outside the range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, &object);
}

void Runtime::forEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) const {
    walk(
        roots_,
        [&](SceneObject& o) {
            visit(o);
            return true;
        },
        includeInactive);
}

SceneObject* Runtime::findWithTag(const std::string& tag) const {
    SceneObject* found = nullptr;
    walk(
        roots_,
        [&](SceneObject& o) {
            if (o.compareTag(tag)) found = &o;
            return !found;
        },
        false);
    return found;
}

std::vector<SceneObject*> Runtime::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    walk(
        roots_,
        [&](SceneObject& o) {
            if (o.compareTag(tag)) out.push_back(&o);
            return true;
        },
        false);
    return out;
}

namespace {
// Takes three forms: "Door" searches the trees depth first, "/Door" matches roots only, and
// "Hall/Door" looks for Door below a root named Hall, with or without a leading slash.
SceneObject* findIn(const std::vector<SceneObject*>& roots, const std::string& nameOrPath,
                    bool includeInactive) {
    std::string path = nameOrPath;
    bool fromRoot = !path.empty() && path[0] == '/';
    if (fromRoot) path = path.substr(1);
    if (path.find('/') != std::string::npos) {
        std::string first = path.substr(0, path.find('/'));
        std::string rest = path.substr(path.find('/') + 1);
        for (SceneObject* r : roots) {
            if (r->isDestroyed() || r->name() != first) continue;
            if (Transform* t = r->transform().find(rest)) {
                // A match that is inactive doesn't end the search; another root of the same name
                // may hold an active one.
                if (includeInactive || t->sceneObject().activeInHierarchy()) return &t->sceneObject();
            }
        }
        return nullptr;
    }
    SceneObject* found = nullptr;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (found || o.isDestroyed() || (!includeInactive && !o.activeInHierarchy())) return;
        if (o.name() == path) {
            found = &o;
            return;
        }
        if (fromRoot) return;
        for (Transform* c : o.transform().children()) visit(c->sceneObject());
    };
    for (SceneObject* r : roots) visit(*r);
    return found;
}
}  // namespace

SceneObject* Runtime::find(const std::string& nameOrPath) const {
    return findIn(roots_, nameOrPath, false);
}
SceneObject* Runtime::findAny(const std::string& nameOrPath) const {
    return findIn(roots_, nameOrPath, true);
}

// ---------------------------------------------------------------- lifecycle

void Runtime::componentAttached(Component& c) {
    // Listed even while inactive or loading; runTicks filters at each call, so activation needn't
    // touch these lists.
    if (c.ticks_ & kTickUpdate) updateList_.push_back(&c);
    if (c.ticks_ & kTickFixedUpdate) fixedList_.push_back(&c);
    if (c.ticks_ & kTickLateUpdate) lateList_.push_back(&c);
    // onCreate is put off here. runCreation makes the call after loading, and activationChanged
    // makes it when the object first becomes active.
    if (loading() || !c.owner_->activeInHierarchy()) return;
    // Set before the hook, so that an activation change inside onCreate can't call it a second
    // time.
    c.created_ = true;
    guarded(c, "onCreate", [&c] { c.onCreate(); });
    if (!c.isDestroyed() && c.isActiveAndEnabled()) enableComponent(c);
}

void Runtime::enableComponent(Component& c) {
    // The flag pairs the hooks: onEnable can't repeat without an onDisable between, however many
    // paths lead here.
    if (c.enableCalled_) return;
    c.enableCalled_ = true;
    // A component is queued once in its life; enabling it again after onStart runs onEnable only.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
    guarded(c, "onEnable", [&c] { c.onEnable(); });
}

void Runtime::disableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    guarded(c, "onDisable", [&c] { c.onDisable(); });
}

void Runtime::runCreation(SceneObject& object) {
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    // Index walk: creation calls may add components; those get their calls inside attach.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.isDestroyed()) continue;
        if (!c.created_) {
            c.created_ = true;
            guarded(c, "onCreate", [&c] { c.onCreate(); });
        }
        if (!c.isDestroyed() && c.isActiveAndEnabled()) enableComponent(c);
    }
    // Hooks of the children may re-parent objects, so the walk uses a copy of the list. Parents
    // are created before their children.
    auto kids = object.transform().children();
    for (Transform* t : kids) runCreation(t->sceneObject());
}

void Runtime::activationChanged(SceneObject& object, bool nowActive) {
    if (loading()) return;
    if (nowActive) {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            // A hook of an earlier component may have deactivated the object again, in which case
            // the rest get no calls.
            if (c.isDestroyed() || !object.activeInHierarchy()) continue;
            if (!c.created_) {
                c.created_ = true;
                guarded(c, "onCreate", [&c] { c.onCreate(); });
            }
            if (!c.isDestroyed() && c.isActiveAndEnabled()) enableComponent(c);
        }
    } else {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            // Deactivating an object ends its routines, while disabling just the component, in
            // componentEnabledChanged, leaves them running.
            routines_.stopAll(c);
            disableComponent(c);
        }
    }
}

void Runtime::componentEnabledChanged(Component& c) {
    // Before onCreate there is nothing to pair, and the enabled flag is read when creation runs.
    if (loading() || !c.created_ || c.isDestroyed()) return;
    if (c.enabled_ && c.owner_->activeInHierarchy())
        enableComponent(c);
    else if (!c.enabled_)
        disableComponent(c);
}

void Runtime::destroyComponentNow(Component& c) {
    if (c.isDestroyed()) return;
    // The order matters: routines end first, then onDisable, then onDestroy, and liveness is
    // cleared last so that Refs to the component still work inside its hooks.
    routines_.stopAll(c);
    disableComponent(c);
    // An object that was never active has had no onCreate, so its components get no onDestroy
    // either.
    if (c.created_) guarded(c, "onDestroy", [&c] { c.onDestroy(); });
    c.liveness_->alive = false;
    c.owner_->componentsChanged();
    listsDirty_ = true;
}

void Runtime::destroyNow(SceneObject& object) {
    if (object.isDestroyed()) return;
    noteStructureChange();
    // Hooks of the whole subtree run before anything in it is marked gone.
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (Transform* t : o.transform().children()) collect(t->sceneObject());
    };
    collect(object);
    // A full pass of its own: routines are stopped and onDisable is called across the subtree
    // before the first onDestroy.
    for (SceneObject* o : subtree)
        for (auto& c : o->components_) {
            routines_.stopAll(*c);
            disableComponent(*c);
        }
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // A component destroyed on its own has already had its hooks but stays listed until
            // the flush frees it.
            if (c.isDestroyed()) continue;
            if (c.created_) guarded(c, "onDestroy", [&c] { c.onDestroy(); });
            c.liveness_->alive = false;
            o->componentsChanged();
        }
    // Only the top object is cut loose; its descendants stay linked to it and go with it.
    object.transform().detachFromParent();
    unregisterRoot(object);
    for (SceneObject* o : subtree) o->liveness_->alive = false;
    // Nothing is freed yet. Lists and walks may still hold these pointers, so the memory goes in
    // flushDestroys.
    listsDirty_ = true;
}

void Runtime::flushDestroys() {
    for (auto it = timedDestroy_.begin(); it != timedDestroy_.end();) {
        if (!it->second) {
            it = timedDestroy_.erase(it);
        } else if (it->first <= time_.time) {
            // Moves a due object to pendingDestroy_, which the loop below empties in this same
            // flush.
            destroy(it->second.get());
            it = timedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // onDestroy hooks may ask for more destroys; those are taken in the same flush.
    for (int round = 0; round < 16 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty());
         ++round) {
        // The lists are moved out so that hooks can queue more while these are handled. Hooks that
        // keep asking are cut off after 16 rounds, and what is left waits for the next flush.
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        // The Ref is tested at its turn, because an earlier destroy in this round may have taken
        // the target along.
        for (auto& c : comps)
            if (c) destroyComponentNow(*c);
        for (auto& o : objects)
            if (o) destroyNow(*o);
    }
    if (!listsDirty_) return;
    listsDirty_ = false;
    // The test reads the component itself, so every list has to be purged before the memory is
    // released further down.
    auto dead = [](Component* c) { return c->isDestroyed(); };
    std::erase_if(updateList_, dead);
    std::erase_if(fixedList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(startQueue_, dead);
    // Finished routines hold raw owner pointers, so they go before their owners do.
    routines_.collect();
    for (auto& o : objects_)
        if (!o->isDestroyed()) std::erase_if(o->components_, [](auto& c) { return c->isDestroyed(); });
    // Dead objects free their components with them, which is why the loop above purges only
    // surviving ones.
    std::erase_if(objects_, [](auto& o) { return o->isDestroyed(); });
}

// ---------------------------------------------------------------- scenes

std::string Runtime::contentFile(const std::string& pathOrFile, const std::string& extension) const {
    std::error_code ec;
    if (pathOrFile.empty()) return {};
    // An existing file is taken as given. Otherwise the content directory is tried, first with the
    // extension and then without: "levels/a" with ".json" tries levels/a.json, then levels/a. An
    // empty answer means not found.
    if (fs::is_regular_file(pathOrFile, ec)) return pathOrFile;
    if (pathOrFile.find("..") != std::string::npos) return {};
    std::string candidate = contentDir_ + "/" + pathOrFile + extension;
    if (fs::is_regular_file(candidate, ec)) return candidate;
    candidate = contentDir_ + "/" + pathOrFile;
    if (fs::is_regular_file(candidate, ec)) return candidate;
    return {};
}

bool Runtime::reloadBuildList(std::string& error) {
    buildList_.clear();
    std::string file = contentDir_ + "/build.json";
    std::error_code ec;
    // Answers false with the error left empty, which tells a missing list from a broken one.
    if (!fs::exists(file, ec)) return false;
    json doc;
    if (!SceneLoader::readJsonFile(file, doc, error)) return false;
    if (!doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = file + ": needs a \"scenes\" list";
        return false;
    }
    int index = 0;
    for (auto& entry : doc["scenes"]) {
        SceneInfo info;
        // The index equals the place in buildList_, which is how loadScene looks a number up.
        info.buildIndex = index++;
        if (entry.is_string()) {
            info.path = entry.get<std::string>();
            // The last part of the path serves as the name: "scenes/Menu" becomes "Menu".
            info.name = fs::path(info.path).filename().string();
        } else if (entry.is_object() && entry.contains("path") && entry["path"].is_string()) {
            info.path = entry["path"].get<std::string>();
            info.name = entry.value("name", fs::path(info.path).filename().string());
        } else {
            error = file + ": /scenes/" + std::to_string(index - 1) + ": expected a path";
            return false;
        }
        buildList_.push_back(info);
    }
    return true;
}

std::optional<SceneInfo> Runtime::sceneByName(const std::string& name) const {
    for (auto& s : buildList_)
        if (s.name == name) return s;
    return std::nullopt;
}

bool Runtime::loadScene(const std::string& name) {
    auto info = sceneByName(name);
    if (!info) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return false;
    }
    // Only a request: the switch comes in a later scene step, and a second request before then
    // replaces this one.
    requestedScene_ = *info;
    return true;
}

bool Runtime::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return false;
    }
    requestedScene_ = buildList_[static_cast<size_t>(buildIndex)];
    return true;
}

std::shared_ptr<SceneLoadOperation> Runtime::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    auto info = sceneByName(name);
    if (!info) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        // A failed operation is also done, so callers that wait for done don't wait forever.
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    op->target = *info;
    asyncLoad_ = op;
    return op;
}

bool Runtime::loadSceneFile(const std::string& pathOrFile) {
    std::string file = contentFile(pathOrFile);
    if (file.empty()) {
        Log::error("Scene file '" + pathOrFile + "' not found");
        return false;
    }
    SceneInfo info;
    info.path = pathOrFile;
    info.name = fs::path(file).stem().string();
    // A file outside the build list keeps the default index of SceneInfo.
    if (auto known = sceneByName(info.name)) info.buildIndex = known->buildIndex;
    requestedScene_ = info;
    return true;
}

bool Runtime::loadSceneNow(const std::string& pathOrFile, std::string& error) {
    makeCurrent();
    if (!loadSceneFile(pathOrFile)) {
        error = "scene file '" + pathOrFile + "' not found";
        return false;
    }
    // Switches inside this call instead of waiting for the next frame, so the result and error are
    // known on return.
    return switchScene(&error);
}

bool Runtime::switchScene(std::string* failure) {
    // Needs a request to be set. It is copied and cleared first, so a load asked for by a hook
    // during the switch is kept for a later one.
    SceneInfo target = *requestedScene_;
    requestedScene_.reset();
    eachSystem([](RuntimeSystem& s) { s.sceneWillUnload(); });
    auto roots = roots_;
    for (SceneObject* r : roots)
        if (!r->persistent_) destroyNow(*r);
    // Frees the old scene before the new one is built, so the two don't take up memory together.
    flushDestroys();

    std::string file = contentFile(target.path);
    json doc;
    std::string error;
    // Set before building, so code that runs during the load sees the new scene. It stays set even
    // if loading fails.
    activeScene_ = target;
    bool ok = true;
    if (file.empty() || !SceneLoader::readJsonFile(file, doc, error)) {
        error =
            "Scene '" + target.name + "' couldn't be loaded: " + (error.empty() ? "file not found" : error);
        Log::error(error);
        ok = false;
    } else {
        if (doc.contains("name") && doc["name"].is_string())
            activeScene_.name = doc["name"].get<std::string>();
        SceneLoader loader(*this);
        std::vector<std::string> errors;
        ok = loader.buildScene(doc, file, errors);
        for (auto& e : errors) Log::error(e);
        if (!errors.empty()) error = errors.front();
    }
    if (failure) *failure = ok ? std::string() : error;
    // Matched by path, so a plain load of the same scene completes the waiting operation too.
    if (asyncLoad_ && asyncLoad_->target.path == target.path) {
        asyncLoad_->progress_ = 1;
        asyncLoad_->done_ = true;
        asyncLoad_.reset();
    }
    // Runs after a failed load as well, so each sceneWillUnload gets its sceneLoaded.
    eachSystem([](RuntimeSystem& s) { s.sceneLoaded(); });
    return ok;
}

}  // namespace engine
