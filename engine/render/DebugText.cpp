#include "engine/render/DebugText.h"

#include "engine/core/Input.h"

namespace engine {

void DebugText::draw(const std::string& text, float x, float y, float size, const Color& color) {
    // An unbounded box anchored at its top-left corner.
    drawInRect(text, x, y, 1e6f, 0, size, color, TextAnchor::UpperLeft);
}

void DebugText::drawInRect(const std::string& text, float x, float y, float width, float height, float size,
                           const Color& color, TextAnchor anchor) {
    ScreenText t;
    t.text = text;
    // Flip from top-left to bottom-left origin.
    t.rect = ScreenRect{x, static_cast<float>(Screen::height()) - y - height, width, height};
    t.size = size;
    t.color = color;
    t.anchor = anchor;
    ScreenDraw::text(t, ScreenDrawList::kTextLayer);
}

}  // namespace engine
