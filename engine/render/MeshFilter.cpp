/*
 * Keeps a mesh that stays shared until `mesh()` clones it for editing; `owned_` records whether
 * the current one is private, so a second call clones nothing.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Fields.h"

namespace engine {

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        owned_ = true;
    } else if (!owned_) {
        mesh_ = mesh_->clone();
        owned_ = true;
    }
    return mesh_;
}

void MeshFilter::describe(Fields& f) {
    auto before = mesh_;
    f.field("mesh", mesh_);
    if (mesh_ != before) owned_ = false;
}

}  // namespace engine
