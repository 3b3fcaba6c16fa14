#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    auto* filter = getComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

// Asked for every racer part every frame (the camera's fade): no copy of the mesh pointer.
Bounds MeshRenderer::bounds() const {
    const auto* filter = getComponent<MeshFilter>();
    const Mesh* m = filter ? filter->sharedMesh().get() : nullptr;
    if (!m) return Bounds{};
    return m->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace engine
