/*
 * Draws other racers see-through while they cover the local racer on the screen. onLateUpdate
 * refreshes the list of racers, measures the local racer's box and depth, and then calls fade or
 * restore only for a racer whose covering state has changed. Each entry in `faded` keeps a racer's
 * original materials beside the ones put on it, which restore needs to tell whether the renderer
 * still wears them. The faded copies themselves are shared between racers and kept for the next
 * fade.
 */
#include "game/racer/CameraRacerFade.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/racer/CameraPlayerTransparent.h"
#include "game/racer/RacerView.h"

namespace {
// Racers join during the race (online spawns); the list is rebuilt this often.
constexpr int kRefreshFrames = 30;
}  // namespace

// Dereferences the racer, so callers must first make sure it still exists, as onLateUpdate does
// for the list and for `local`.
const std::vector<engine::Renderer*>& CameraRacerFade::Watched::renderersNow() {
    const unsigned long long now = racer->transform().hierarchyVersion();
    if (now != hierarchyVersion) {
        renderers = RacerView::renderersOf(*racer);
        hierarchyVersion = now;
    }
    return renderers;
}

void CameraRacerFade::describe(engine::Fields& f) {
    f.field("fadeAlpha", fadeAlpha).field("margin", margin);
}

engine::SceneObject* CameraRacerFade::localRacer() {
    if (auto* pass = getComponent<CameraPlayerTransparent>(); pass && pass->player)
        return &pass->player->sceneObject();
    return runtime().findWithTag("Player");
}

bool CameraRacerFade::isFaded(const engine::SceneObject& racer) const {
    return std::any_of(faded.begin(), faded.end(), [&](const Faded& f) { return f.racer.get() == &racer; });
}

// Makes one copy per source material and reuses it, so the alpha is fixed at the first fade: a
// later change of fadeAlpha doesn't reach copies already made. A null material gets a copy of the
// default one.
std::shared_ptr<engine::Material> CameraRacerFade::fadedOf(const std::shared_ptr<engine::Material>& m) {
    const engine::Material* key = m.get();
    auto it = fadedMaterials.find(key);
    if (it != fadedMaterials.end()) return it->second;
    std::shared_ptr<engine::Material> copy = m ? m->clone() : engine::Material::defaultMaterial()->clone();
    engine::Color c = copy->color();
    // The minimum never makes a material more solid: with fadeAlpha 0.25 an alpha of 1 drops to
    // 0.25, while 0.1 stays 0.1.
    c.w = std::min(c.w, fadeAlpha);
    copy->setColor(c);
    if (copy->blend() == engine::BlendMode::Opaque) copy->setBlend(engine::BlendMode::Alpha);
    fadedMaterials.emplace(key, copy);
    return copy;
}

void CameraRacerFade::fade(engine::SceneObject& racer) {
    Faded f{engine::Ref<engine::SceneObject>(&racer), {}};
    for (engine::Renderer* r : racer.getComponentsInChildren<engine::Renderer>(true)) {
        Saved s{engine::Ref<engine::Renderer>(r), r->sharedMaterials(), {}};
        // A renderer without materials gets one null slot for the moment, so that a faded default
        // material is made for it; the original is emptied again below so that restore returns it
        // to no materials.
        if (s.original.empty()) s.original.push_back(nullptr);
        for (const auto& m : s.original) s.faded.push_back(fadedOf(m));
        if (r->sharedMaterials().empty()) s.original.clear();
        r->setSharedMaterials(s.faded);
        f.renderers.push_back(std::move(s));
    }
    faded.push_back(std::move(f));
}

// A renderer whose materials were changed meanwhile (an outfit, a hit flash) keeps the new ones.
void CameraRacerFade::restore(Faded& f) {
    for (Saved& s : f.renderers)
        if (s.renderer && s.renderer->sharedMaterials() == s.faded)
            s.renderer->setSharedMaterials(s.original);
    f.renderers.clear();
}

void CameraRacerFade::onLateUpdate() {
    // The list is what a walk of the scene finds: it holds while the scene's structure does.
    if (--framesToRefresh <= 0 && runtime().structureChanges() != racersScanned) {
        racersScanned = runtime().structureChanges();
        std::vector<Watched> kept;
        for (engine::SceneObject* r : RacerView::racers(runtime())) {
            auto known = std::find_if(racers.begin(), racers.end(),
                                      [&](const Watched& w) { return w.racer.get() == r; });
            // Moving the known entry over keeps the renderers it has gathered; only newcomers
            // start empty.
            kept.push_back(known != racers.end() ? std::move(*known) : Watched(r));
        }
        racers = std::move(kept);
    }
    if (framesToRefresh <= 0) framesToRefresh = kRefreshFrames;
    engine::Camera* camera = getComponent<engine::Camera>();
    engine::SceneObject* localObject = localRacer();
    if (local.racer.get() != localObject) local = Watched(localObject);
    RacerView::ScreenBox target;
    float localDepth = 0;
    if (camera && localObject && localObject->activeInHierarchy()) {
        target = RacerView::boxOf(*camera, local.renderersNow(), false);
        localDepth = camera->worldToViewportPoint(RacerView::centreOf(*localObject)).z;
        // With margin 0.05, a box from 0.40 to 0.50 grows to 0.35 to 0.55.
        target.min -= engine::vec2(margin);
        target.max += engine::vec2(margin);
    }

    for (Watched& watched : racers) {
        engine::SceneObject* racer = watched.racer.get();
        if (!racer || racer == localObject) continue;
        // An invalid target makes this false for everyone, so racers faded earlier are restored
        // below.
        const bool covers = target.valid && racer->activeInHierarchy() &&
                            RacerView::covers(*camera, watched.renderersNow(), target, localDepth);
        // Fading twice would save the faded materials as the originals, hence the isFaded test.
        if (covers && !isFaded(*racer)) fade(*racer);
        if (!covers && isFaded(*racer)) {
            auto it = std::find_if(faded.begin(), faded.end(),
                                   [&](const Faded& f) { return f.racer.get() == racer; });
            restore(*it);
            faded.erase(it);
        }
    }
    // The loop above skips destroyed racers, so their entries are dropped here with nothing to
    // restore.
    std::erase_if(faded, [](const Faded& f) { return !f.racer; });
}

void CameraRacerFade::onDisable() {
    for (Faded& f : faded) restore(f);
    faded.clear();
}
