#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    auto* filter = getComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    auto m = mesh();
    if (!m) return Bounds{};
    return m->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace engine
