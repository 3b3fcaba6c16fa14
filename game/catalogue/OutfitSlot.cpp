/*
 * Copies one material slot of the body renderer onto this object's renderer, acting only when that
 * slot's material pointer changes.
 */
#include "game/catalogue/OutfitSlot.h"

#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"

void OutfitSlot::describe(engine::Fields& f) {
    f.field("body", body).field("slot", slot);
}

void OutfitSlot::onLateUpdate() {
    engine::Renderer* source = body.get();
    engine::Renderer* own = getComponent<engine::Renderer>();
    if (!source || !own || slot < 0 || slot >= source->materialCount()) return;
    std::shared_ptr<engine::Material> m = source->sharedMaterials()[static_cast<size_t>(slot)];
    // worn starts out null, so applied is what lets a null material through on the first run to
    // hide the renderer.
    if (applied && m == worn) return;
    applied = true;
    worn = m;
    if (m) own->setSharedMaterial(m);
    own->setEnabled(m && !(m->transparent() && m->color().w <= 0.0f));
}
