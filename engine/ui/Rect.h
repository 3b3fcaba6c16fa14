#pragma once
#include "engine/core/Math.h"

namespace engine::ui {

// An axis-aligned rectangle: x, y is the lower-left corner (y up, like screen pixels).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    vec2 min() const { return {x, y}; }
    vec2 max() const { return {x + width, y + height}; }
    vec2 size() const { return {width, height}; }
    vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
