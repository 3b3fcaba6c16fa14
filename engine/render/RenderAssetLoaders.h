#pragma once

namespace engine {

// Let the asset cache load meshes, textures and materials; the folder's registration calls them once.
void registerMeshLoader();
void registerTextureLoader();
void registerMaterialLoader();

}  // namespace engine
