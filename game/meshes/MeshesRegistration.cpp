/*
 * Registers the mesh combiner, the skewed image and the terrain generator in the engine's global
 * component registry, each under a fixed text name.
 */
#include "game/meshes/MeshesRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/meshes/CombineAllMeshs.h"
#include "game/meshes/SkewedImage.h"
#include "game/meshes/TerrainGenerator.h"

void registerMeshesTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<CombineAllMeshs>("CombineAllMeshs");
    components.add<SkewedImage>("SkewedImage");
    components.add<TerrainGenerator>("TerrainGenerator");
}
