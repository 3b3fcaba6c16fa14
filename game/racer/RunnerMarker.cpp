/*
 * Follows the local racer of the current race session and marks it. Each tick moves the ring if
 * that racer has changed, then passes the racer to markSkin, which puts glowing clones in place of
 * the skin's shared materials. The `rimmed` map keeps one clone per source material, so renderers
 * that share a material go on sharing its clone.
 */
#include "game/racer/RunnerMarker.h"

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/catalogue/CharacterPart.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaceSession.h"

void RunnerMarker::describe(engine::Fields& f) {
    f.field("ringPrefab", ringPrefab).field("rimColor", rimColor);
}

void RunnerMarker::onUpdate() {
    RaceSession* race = RaceSession::current();
    PlayerControl* local = race ? race->localRacer() : nullptr;
    if (!local) return;
    engine::SceneObject& racer = local->sceneObject();
    if (marked.get() != &racer) {
        // The old ring goes first and its reference is emptied, so without a ringPrefab no stale
        // ring is left in `ring`.
        if (ring) runtime().destroy(ring.get());
        ring.reset();
        marked = &racer;
        if (ringPrefab)
            ring = runtime().instantiate(ringPrefab.path, std::nullopt, std::nullopt, &racer.transform());
        if (ring) ring->transform().setLocalPosition(engine::vec3(0));
    }
    markSkin(racer);
}

// The outfit moves onto a new skin in the call that shows it, so by the next tick its materials are
// the ones to glow.
void RunnerMarker::markSkin(engine::SceneObject& racer) {
    auto* part = racer.getComponentInChildren<CharacterPart>();
    // One pass per skin. A second pass would find the clones in the renderers, clone them again
    // and add rimColor once more, so a first channel of 0.12 would grow to 0.24 and on.
    if (!part || rimmedSkin.get() == &part->sceneObject()) return;
    rimmedSkin = &part->sceneObject();
    for (engine::Renderer* r : part->getComponentsInChildren<engine::Renderer>(true)) {
        engine::Renderer::MaterialArray mats = r->sharedMaterials();
        for (auto& m : mats) {
            if (!m || m->transparent()) continue;
            auto it = rimmed.find(m.get());
            if (it == rimmed.end()) {
                // The glow goes on a clone because the source material is shared, and changing it
                // would light up every other racer wearing it.
                std::shared_ptr<engine::Material> glow = m->clone();
                glow->setEmission(glow->emission() + rimColor);
                it = rimmed.emplace(m.get(), glow).first;
            }
            m = it->second;
        }
        r->setSharedMaterials(std::move(mats));
    }
}
