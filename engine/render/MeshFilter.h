#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws. Scene field "mesh": a mesh asset path,
// e.g. "builtin/Cube" or "meshes/Ramp" (content/meshes/Ramp.json).
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> m);
    // This filter's own mesh: the shared mesh is cloned on first use, so editing it changes only
    // this object.
    std::shared_ptr<Mesh> mesh();

    void describe(Fields& f) override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

}  // namespace engine
