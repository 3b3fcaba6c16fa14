#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

// Lets a piece of a skin on another bone (a sleeve, a trouser leg) wear one outfit slot of the skin's
// body renderer (slots 0 skin, 1 shorts, 2 shirt), so an outfit put on the body shows on the whole
// figure. The piece's own renderer follows the slot's material and stays hidden while that material is
// fully transparent (no garment worn). Checked once per frame, in the late tick, before drawing.
class OutfitSlot : public engine::Component {
public:
    engine::Ref<engine::Renderer> body;
    int slot = 2;

    void describe(engine::Fields& f) override;
    void onLateUpdate() override;

private:
    std::shared_ptr<engine::Material> worn;
    bool applied = false;
};
