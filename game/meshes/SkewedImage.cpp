/*
 * Builds the image as one quad of its own: the base class fills the mesh first, then that geometry
 * is cleared and four shifted corners take its place.
 */
#include "game/meshes/SkewedImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"

namespace {

// The colour as stored in 8-bit channels: clamped, scaled to 255, rounded half to even.
engine::Color quantised(const engine::Color& c) {
    // For example, 0.5 becomes 127.5, rounds to 128 and comes back as about 0.502.
    auto channel = [](float v) { return std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return engine::Color(channel(c.x), channel(c.y), channel(c.z), channel(c.w));
}

}  // namespace

void SkewedImage::describe(engine::Fields& f) {
    Image::describe(f);
    f.field("skewX", skewX).field("skewY", skewY);
}

void SkewedImage::OnPopulateMesh(engine::ui::UiMesh& vh) {
    Image::populateMesh(vh);
    const engine::ui::Rect r = getPixelAdjustedRect();
    const engine::Color c = quantised(color());
    const float x = r.x, y = r.y, w = r.width, h = r.height;
    vh.clear();
    // Corners run bottom left, top left, top right, bottom right. With width 100 and skewX 10, the
    // bottom edge spans x - 10 to x + 90 and the top edge x + 10 to x + 110.
    vh.addVert({x - skewX, y - skewY}, c, {0, 0});
    vh.addVert({x + skewX, y + h - skewY}, c, {0, 1});
    vh.addVert({x + w + skewX, y + h + skewY}, c, {1, 1});
    vh.addVert({x + w - skewX, y + skewY}, c, {1, 0});
    vh.addTriangle(0, 1, 2);
    vh.addTriangle(2, 3, 0);
}
