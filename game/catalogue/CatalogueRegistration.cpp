/*
 * Makes the folder's two components known to the global registry under the names given here, then
 * has each of its three asset types register its own loader.
 */
#include "game/catalogue/CatalogueRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/EquipmentAnimationInfo.h"
#include "game/catalogue/OutfitSlot.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"

void registerCatalogueTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<CharacterPart>("CharacterPart");
    components.add<OutfitSlot>("OutfitSlot");
    registerEquipmentAnimationInfoLoader();
    registerSkinInfoLoader();
    registerWeaponInfoLoader();
}
