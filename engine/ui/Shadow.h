#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// A drop shadow under the graphic (image or text) on the same object: the graphic drawn again in
// the effect colour, shifted by the effect distance (rect units), before the graphic itself.
//
// Scene fields: "effectColor" ([0, 0, 0, 0.5]), "effectDistance" ([1, -1]), "useGraphicAlpha" (true).
class Shadow : public Component {
public:
    Color effectColor() const { return effectColor_; }
    void setEffectColor(const Color& c) { effectColor_ = c; }
    vec2 effectDistance() const { return effectDistance_; }
    void setEffectDistance(vec2 d) { effectDistance_ = d; }
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void setUseGraphicAlpha(bool on) { useGraphicAlpha_ = on; }

    // The shifts at which the copies are drawn.
    virtual std::vector<vec2> offsets() const { return {effectDistance_}; }

    void describe(Fields& f) override;

private:
    Color effectColor_{0, 0, 0, 0.5f};
    vec2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

}  // namespace engine::ui
