#pragma once
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace engine::ui {

// A picture for images: a whole texture plus a nine-slice border (pixels kept unscaled at the edges
// when the image is drawn sliced). Loaded by content path through Assets:
//   "sprites/Name"  content/sprites/Name.png, with an optional content/sprites/Name.json beside it:
//                   {"border": [left, bottom, right, top], "pixelsPerUnit": 100}
//   "ui/Name"       a generated sprite (see SpriteGenerator: RoundedRect, Panel, Pill, Button, Circle,
//                   Gradient, Check, Shadow, White).
class Sprite : public Asset {
public:
    explicit Sprite(std::shared_ptr<Texture> texture, vec4 border = vec4(0), float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Left, bottom, right, top, in texture pixels.
    vec4 border() const { return border_; }
    void setBorder(vec4 border) { border_ = border; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Texture size in pixels.
    vec2 size() const;
    const std::string& name() const;

    // Reads a PNG (or another image format the engine reads) and its optional sidecar JSON.
    static std::shared_ptr<Sprite> load(const std::string& imageFile, std::string* error = nullptr);

private:
    std::shared_ptr<Texture> texture_;
    vec4 border_{0};
    float pixelsPerUnit_ = 100;
};

}  // namespace engine::ui

namespace engine::ui {
// Lets the asset cache load sprites; the folder's registration calls it once.
void registerSpriteLoader();
}  // namespace engine::ui
