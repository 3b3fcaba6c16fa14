/*
 * Adds the two camera component types to the global registry, the same one Component::typeName()
 * reads names from.
 */
#include "engine/camera/CameraRegistration.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void registerCameraTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<engine::CameraBrain>("CameraBrain");
    components.add<engine::VirtualCamera>("VirtualCamera");
}

}  // namespace engine
