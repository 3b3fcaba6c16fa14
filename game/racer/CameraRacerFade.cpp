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

std::shared_ptr<engine::Material> CameraRacerFade::fadedOf(const std::shared_ptr<engine::Material>& m) {
    const engine::Material* key = m.get();
    auto it = fadedMaterials.find(key);
    if (it != fadedMaterials.end()) return it->second;
    std::shared_ptr<engine::Material> copy = m ? m->clone() : engine::Material::defaultMaterial()->clone();
    engine::Color c = copy->color();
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
    if (--framesToRefresh <= 0) {
        racers.clear();
        for (engine::SceneObject* r : RacerView::racers(runtime())) racers.emplace_back(r);
        framesToRefresh = kRefreshFrames;
    }
    engine::Camera* camera = getComponent<engine::Camera>();
    engine::SceneObject* local = localRacer();
    RacerView::ScreenBox target;
    float localDepth = 0;
    if (camera && local && local->activeInHierarchy()) {
        target = RacerView::boxOf(*camera, *local, false);
        localDepth = camera->worldToViewportPoint(RacerView::centreOf(*local)).z;
        target.min -= engine::vec2(margin);
        target.max += engine::vec2(margin);
    }

    for (const auto& ref : racers) {
        engine::SceneObject* racer = ref.get();
        if (!racer || racer == local) continue;
        bool covers = false;
        if (target.valid && racer->activeInHierarchy()) {
            const RacerView::ScreenBox box = RacerView::boxOf(*camera, *racer, false);
            covers = box.overlaps(target) && box.nearDepth < localDepth;
        }
        if (covers && !isFaded(*racer)) fade(*racer);
        if (!covers && isFaded(*racer)) {
            auto it = std::find_if(faded.begin(), faded.end(),
                                   [&](const Faded& f) { return f.racer.get() == racer; });
            restore(*it);
            faded.erase(it);
        }
    }
    std::erase_if(faded, [](const Faded& f) { return !f.racer; });
}

void CameraRacerFade::onDisable() {
    for (Faded& f : faded) restore(f);
    faded.clear();
}
