#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

// Sprites drawn in code, white (tint them with an image's colour) and anti-aliased, with nine-slice
// borders where the shape has corners, so one picture serves every size.
class SpriteGenerator {
public:
    // A rounded rectangle; the border equals the corner radius.
    static std::shared_ptr<Sprite> roundedRect(int radius);
    // A rounded rectangle with a darker lip along its bottom edge: a raised, pressable look.
    static std::shared_ptr<Sprite> button(int radius, int lip);
    static std::shared_ptr<Sprite> circle(int diameter);
    // A ring of the given line width.
    static std::shared_ptr<Sprite> ring(int diameter, float width);
    // White at the top fading to `bottomShade` grey at the bottom.
    static std::shared_ptr<Sprite> verticalGradient(float bottomShade);
    // A soft-edged rounded rectangle for drop shadows.
    static std::shared_ptr<Sprite> softShadow(int radius, int blur);
    static std::shared_ptr<Sprite> checkmark(int size);

    // The shared generated sprites by content path: "ui/RoundedRect", "ui/Panel", "ui/Pill",
    // "ui/Button", "ui/Circle", "ui/Ring", "ui/Gradient", "ui/Shadow", "ui/Check", "ui/White";
    // null for any other path.
    static std::shared_ptr<Sprite> byPath(const std::string& path);
};

}  // namespace engine::ui
