/*
 * Dresses a body model by replacing its renderer's materials in one go. The three Change methods
 * and DressSkin all end in ApplieMaterials, which fills each null argument from what the renderer
 * wears now. The Change methods then hand the choice to PlayerData, even when there was no model
 * to dress. DressSkin works the other way: it points model at the new body first, then reads the
 * choices PlayerData holds.
 */
#include "game/profile/HandleMaterials.h"

#include "engine/core/Fields.h"
#include "engine/core/FieldsRefs.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/catalogue/OutfitSlot.h"
#include "game/profile/PlayerData.h"

namespace {

// The object's own renderer wins; its children are searched only when it has none. May return
// null.
engine::Renderer* rendererOf(engine::SceneObject& model) {
    if (auto* r = model.getComponent<engine::Renderer>()) return r;
    return model.getComponentInChildren<engine::Renderer>(true);
}

// The renderer a skin's sleeve and trouser pieces follow; else the first one with the three outfit slots.
engine::Renderer* outfitBodyOf(engine::SceneObject& skin) {
    // A piece with no body set is passed over, so one unfinished piece does not end the search.
    for (OutfitSlot* piece : skin.getComponentsInChildren<OutfitSlot>(true))
        if (piece->body) return piece->body.get();
    for (engine::Renderer* r : skin.getComponentsInChildren<engine::Renderer>(true))
        if (r->materialCount() >= 3) return r;
    return nullptr;
}

}  // namespace

void HandleMaterials::describe(engine::Fields& f) {
    f.field("model", model);
    f.method("ApplieMaterials", &HandleMaterials::ApplieMaterials);
    f.method("ChangeSkinMaterial", &HandleMaterials::ChangeSkinMaterial);
    f.method("ChangeShirtMaterial", &HandleMaterials::ChangeShirtMaterial);
    f.method("ChangeShortMaterial", &HandleMaterials::ChangeShortMaterial);
}

void HandleMaterials::onCreate() {
    playerData = getComponent<PlayerData>();
}

PlayerData* HandleMaterials::profile() {
    // Objects built in code may add PlayerData after this component.
    if (!playerData) playerData = getComponent<PlayerData>();
    return playerData.get();
}

void HandleMaterials::ApplieMaterials(MaterialPtr skin, MaterialPtr shirt, MaterialPtr short_) {
    if (!model) {
        // A shop's preview anchor has no model until its first skin shows; DressSkin dresses that.
        engine::Log::info("HandleMaterials on " + name() + ": no model to dress yet");
        return;
    }
    engine::Renderer* renderer = rendererOf(*model);
    if (!renderer) {
        engine::Log::error("HandleMaterials on " + name() + ": the model has no renderer");
        return;
    }
    const engine::Renderer::MaterialArray& current = renderer->sharedMaterials();
    // Example with a renderer of two materials: a new shirt alone succeeds, since slots 0 and 1
    // can be kept and slot 2 is given. A new skin alone fails, since there is no slot 2 to keep.
    auto keep = [&](const MaterialPtr& given, std::size_t slot, MaterialPtr& out) {
        if (given) {
            out = given;
            return true;
        }
        if (slot >= current.size()) return false;
        out = current[slot];
        return true;
    };
    // Filled apart from the renderer, so a failed keep leaves the model fully dressed as it was.
    engine::Renderer::MaterialArray materials(3);
    if (!keep(skin, 0, materials[0]) || !keep(short_, 1, materials[1]) || !keep(shirt, 2, materials[2])) {
        engine::Log::error("HandleMaterials on " + name() + ": the model's renderer lacks an outfit slot");
        return;
    }
    renderer->setSharedMaterials(std::move(materials));
}

void HandleMaterials::ChangeSkinMaterial(MaterialPtr newMat) {
    ApplieMaterials(newMat, nullptr, nullptr);
    // A null newMat leaves the model alone and clears the profile's skinMaterial, but the saved
    // name stays.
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

void HandleMaterials::DressSkin(engine::SceneObject* skin) {
    engine::Renderer* body = skin ? outfitBodyOf(*skin) : nullptr;
    // Set before the check, so a skin without a body also clears the old model and later changes
    // cannot land on the previous skin.
    model = body ? &body->sceneObject() : nullptr;
    if (!body) {
        engine::Log::warning("HandleMaterials on " + name() + ": the skin '" + (skin ? skin->name() : "") +
                             "' has no outfit body; it keeps its designed clothes");
        return;
    }
    PlayerData* p = profile();
    if (!p) return;
    // A skin brings its own skin tone; the default profile skin only dresses the placeholder figure.
    const bool ownTone = p->data.skinMaterialName() == Data::defaultSkinMaterial;
    // GetBotData leaves skinMaterial null, so a bot's skin keeps its tone whatever name the save
    // file holds.
    ApplieMaterials(ownTone ? nullptr : p->skinMaterial, p->shirtMaterial, p->shortMaterial);
}
