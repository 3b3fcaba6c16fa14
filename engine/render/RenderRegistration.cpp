/*
 * Makes the render module's types known to the engine in one call: component types enter the
 * global registry under a string name, then the material, mesh and texture loaders are registered
 * with the asset cache.
 */
#include "engine/render/RenderRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssetLoaders.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void registerRenderTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    // The string is passed separately from the type, so renaming the class leaves the registered
    // name unchanged.
    components.add<engine::Camera>("Camera");
    components.add<engine::Light>("Light");
    components.add<engine::MeshFilter>("MeshFilter");
    components.add<engine::MeshRenderer>("MeshRenderer");
    components.add<engine::ParticleSystem>("ParticleSystem");
    components.add<engine::RenderSettings>("RenderSettings");
    components.add<engine::TrailRenderer>("TrailRenderer");
    registerMaterialLoader();
    registerMeshLoader();
    registerTextureLoader();
}

}  // namespace engine
