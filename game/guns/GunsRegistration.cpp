/*
 * Ties the gun, pickup, bullet and marker components to text names in the engine's global
 * component registry. The names are plain strings, separate from the class names, so renaming a
 * class does not change the name it is registered under.
 */
#include "game/guns/GunsRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/guns/BulletSc.h"
#include "game/guns/BulletTargetSc.h"
#include "game/guns/CatchTarget.h"
#include "game/guns/CollectableSc.h"
#include "game/guns/HoldingObjects.h"
#include "game/guns/RaycastTarget.h"
#include "game/guns/ShootSc.h"
#include "game/guns/TargetSc.h"

void registerGunsTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<BulletSc>("BulletSc");
    components.add<BulletTargetSc>("BulletTargetSc");
    components.add<CatchTarget>("CatchTarget");
    components.add<CollectableSc>("CollectableSc");
    components.add<HoldingObjects>("HoldingObjects");
    components.add<RaycastTarget>("RaycastTarget");
    components.add<ShootSc>("ShootSc");
    components.add<TargetSc>("TargetSc");
}
