#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/ScreenDraw.h"

namespace engine {

// Immediate-mode text, drawn above everything else in the frame it was asked for. Call it from
// any hook that runs before the render step (onUpdate, onLateUpdate, routines other than those
// waiting for the end of the frame, which resume after it); nothing is kept for the next frame.
// Coordinates here are those of an immediate-mode GUI: pixels, origin at the top-left, y down.
// Headless runs accept the calls and keep the frame's items (readable from RenderWorld) but draw
// nothing.
class DebugText {
public:
    // Text whose top-left corner is at (x, y).
    static void draw(const std::string& text, float x, float y, float size, const Color& color = Color(1));
    // Text placed inside a rectangle (top-left origin) by an anchor.
    static void drawInRect(const std::string& text, float x, float y, float width, float height, float size,
                           const Color& color = Color(1), TextAnchor anchor = TextAnchor::UpperLeft);
};

}  // namespace engine
