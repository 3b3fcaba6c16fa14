#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

// Draws the mesh of the MeshFilter on the same object, sub-mesh i with material slot i (a missing
// slot draws with the last material, an empty array with the default material). Opaque
// instances of the same mesh and material are drawn together in one instanced call.
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh() const;
    Bounds bounds() const override;
    MeshRenderer* asMeshRenderer() override { return this; }
};

}  // namespace engine
