/*
 * Enters the decor components in the engine's global registry, each under its own class name, so
 * that a lookup by string can find the type.
 */
#include "game/decor/DecorRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/decor/FPS.h"
#include "game/decor/JellyMesh.h"
#include "game/decor/LookAtTarget.h"
#include "game/decor/SkewedGridLayoutGroup.h"

void registerDecorTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<FPS>("FPS");
    components.add<JellyMesh>("JellyMesh");
    components.add<LookAtTarget>("LookAtTarget");
    components.add<SkewedGridLayoutGroup>("SkewedGridLayoutGroup");
}
