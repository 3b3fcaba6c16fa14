#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer;
class TrailRenderer;

// Base of everything that draws in the 3D scene (mesh renderers; particle systems draw on their
// own). Holds the shared material array: slot i draws sub-mesh i. Materials are shared, never
// copied: to change how one object looks, give it a new array (see-through objects do exactly
// that and put the old array back later). While enabled on an active object it is drawn by the
// window renderer and counted by the null renderer; no GPU resource exists until a window draws it.
//
// Scene fields: "materials" (list of material paths), "castShadows", "receiveShadows".
class Renderer : public Component {
public:
    using MaterialArray = std::vector<std::shared_ptr<Material>>;

    const MaterialArray& sharedMaterials() const { return materials_; }
    void setSharedMaterials(MaterialArray materials) { materials_ = std::move(materials); }
    // Slot 0 (null when the array is empty).
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    // Puts a material into slot 0 and keeps the other slots.
    void setSharedMaterial(std::shared_ptr<Material> m);
    std::shared_ptr<Material> material() const { return sharedMaterial(); }
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
    int materialCount() const { return static_cast<int>(materials_.size()); }

    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool on) { receiveShadows_ = on; }

    // World-space box around what is drawn; empty when nothing is.
    virtual Bounds bounds() const = 0;
    // What kind it is: the frame builder sorts every renderer of the scene each frame, and a failed
    // cast costs a walk of the class tree.
    virtual MeshRenderer* asMeshRenderer() { return nullptr; }
    virtual TrailRenderer* asTrailRenderer() { return nullptr; }

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    MaterialArray materials_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
};

}  // namespace engine
