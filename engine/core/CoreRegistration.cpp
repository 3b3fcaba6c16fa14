/*
 * Adds SceneLoadOnStart to the global component registry under the name scene data uses for it.
 */
#include "engine/core/CoreRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoadOnStart.h"

namespace engine {

void registerCoreTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<SceneLoadOnStart>("SceneLoadOnStart");
}

}  // namespace engine
