/*
 * Dresses a model by replacing its renderer's materials and records the pick in the PlayerData
 * beside this component. The three Change methods each pass one material and two nulls to
 * ApplieMaterials, where null means keep what is worn, and then write the same material to the
 * profile.
 */
#include "game/shop/HandleMaterials.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/FieldsRefs.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/persistence/PlayerData.h"

VAULTRUN_COMPONENT(HandleMaterials);

namespace {

// A renderer on the model itself wins over one further down; the search below also takes in
// inactive children.
engine::Renderer* rendererOf(engine::SceneObject& model) {
    if (auto* r = model.getComponent<engine::Renderer>()) return r;
    return model.getComponentInChildren<engine::Renderer>(true);
}

}  // namespace

void HandleMaterials::describe(engine::Fields& f) {
    f.field("model", model);
    f.method("ApplieMaterials", &HandleMaterials::ApplieMaterials);
    f.method("ChangeSkinMaterial", &HandleMaterials::ChangeSkinMaterial);
    f.method("ChangeShirtMaterial", &HandleMaterials::ChangeShirtMaterial);
    f.method("ChangeShortMaterial", &HandleMaterials::ChangeShortMaterial);
}

void HandleMaterials::onCreate() { playerData = getComponent<PlayerData>(); }

PlayerData* HandleMaterials::profile() {
    // Objects built in code may add PlayerData after this component.
    if (!playerData) playerData = getComponent<PlayerData>();
    return playerData.get();
}

// The arguments come as skin, shirt, shorts, but the renderer's slots are skin 0, shorts 1, shirt
// 2. Mixing up the two orders would swap the garments.
void HandleMaterials::ApplieMaterials(MaterialPtr skin, MaterialPtr shirt, MaterialPtr short_) {
    engine::Renderer* renderer = model ? rendererOf(*model) : nullptr;
    if (!renderer) {
        engine::Log::error("HandleMaterials on " + name() + ": the model has no renderer");
        return;
    }
    const engine::Renderer::MaterialArray& current = renderer->sharedMaterials();
    auto keep = [&](const MaterialPtr& given, std::size_t slot, MaterialPtr& out) {
        if (given) {
            out = given;
            return true;
        }
        // Keeping a slot needs that slot to exist. On a renderer with a single material, a new
        // skin alone fills slot 0 but fails at slot 1, while a call that gives all three materials
        // succeeds.
        if (slot >= current.size()) return false;
        out = current[slot];
        return true;
    };
    // The new set is built apart from the current one, so a failure on any slot leaves the
    // renderer as it was.
    engine::Renderer::MaterialArray materials(3);
    if (!keep(skin, 0, materials[0]) || !keep(short_, 1, materials[1]) || !keep(shirt, 2, materials[2])) {
        engine::Log::error("HandleMaterials on " + name() + ": the model's renderer lacks an outfit slot");
        return;
    }
    renderer->setSharedMaterials(std::move(materials));
}

void HandleMaterials::ChangeSkinMaterial(MaterialPtr newMat) {
    ApplieMaterials(newMat, nullptr, nullptr);
    // ApplieMaterials reports no result, so the pick reaches the profile whether or not the model
    // could show it.
    if (PlayerData* p = profile()) p->SetSkinMaterial(newMat);
}

void HandleMaterials::ChangeShirtMaterial(MaterialPtr newMat) {
    ApplieMaterials(nullptr, newMat, nullptr);
    if (PlayerData* p = profile()) p->SetShirtMaterial(newMat);
}

void HandleMaterials::ChangeShortMaterial(MaterialPtr newMat) {
    ApplieMaterials(nullptr, nullptr, newMat);
    if (PlayerData* p = profile()) p->SetShortMaterial(newMat);
}
