/*
 * Paints sprites pixel by pixel from small shading functions and wraps the textures with borders
 * for nine-slicing. Outlined shapes measure a signed distance to their edge, which coverage turns
 * into alpha; the shadow uses a wider ramp and the gradient only the height. byPath builds a
 * sprite on its first request and then hands out the same object.
 */
#include "engine/ui/SpriteGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <utility>

#include "engine/render/Texture.h"

namespace engine::ui {
namespace {

// Signed distance from p to a rounded box centred at the origin (negative inside).
float roundedBoxDistance(vec2 p, vec2 halfSize, float radius) {
    // Beyond a corner's centre the length measures to the arc; deeper inside, the larger negative
    // part of q gives the depth. For half size 10 and radius 4, the point (10, 0) gives q = (4,
    // -6) and distance 0, while the centre gives -6 - 4 = -10.
    vec2 q = glm::abs(p) - halfSize + vec2(radius);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A ramp one pixel wide: full at -0.5 or less, half on the outline, nothing from 0.5 outward.
float coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Builds a white-based picture from a function of the pixel centre (x right, y up from the bottom)
// that answers grey level and alpha.
std::shared_ptr<Texture> paint(const std::string& name, int w, int h,
                               const std::function<vec2(vec2)>& shade) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Rows are stored top first while y runs upward, so with h = 4 row 0 samples y = 3.5.
            vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(h - 1 - row) + 0.5f);
            // Clamped so that the scaled values stay within 0 to 255 and fit a byte.
            vec2 ga = glm::clamp(shade(p), vec2(0), vec2(1));
            size_t i = (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            auto g = static_cast<uint8_t>(std::lround(ga.x * 255));
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = g;
            img.rgba[i + 3] = static_cast<uint8_t>(std::lround(ga.y * 255));
        }
    auto t = std::make_shared<Texture>(name, std::move(img));
    t->setWrap(TextureWrap::Clamp);
    return t;
}

float segmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    // Limiting h to 0..1 keeps the nearest point on the segment, which gives strokes round ends.
    // The points a and b must differ, since their squared distance is the divisor.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

}  // namespace

std::shared_ptr<Sprite> SpriteGenerator::roundedRect(int radius) {
    radius = std::clamp(radius, 1, 256);
    // The four extra pixels leave a stretchable middle between the borders: radius 24 gives size
    // 52 and borders of 25, so 2 pixels remain.
    int size = radius * 2 + 4;
    // Half a pixel in from the texture's edge, so the outermost pixels along a side lie on the
    // outline and get alpha 0.5.
    vec2 half(static_cast<float>(size) * 0.5f - 0.5f);
    auto tex = paint("RoundedRect" + std::to_string(radius), size, size, [&](vec2 p) {
        return vec2(1, coverage(roundedBoxDistance(p - vec2(static_cast<float>(size) * 0.5f), half,
                                                   static_cast<float>(radius))));
    });
    float b = static_cast<float>(radius + 1);
    return std::make_shared<Sprite>(tex, vec4(b));
}

std::shared_ptr<Sprite> SpriteGenerator::button(int radius, int lip) {
    radius = std::clamp(radius, 2, 256);
    lip = std::clamp(lip, 0, radius);
    int w = radius * 2 + 4;
    int h = radius * 2 + 4 + lip;
    float r = static_cast<float>(radius);
    float cx = static_cast<float>(w) * 0.5f;
    // The face is as tall as the picture without its lip. Radius 32 and lip 12 give a 68 by 80
    // picture, with the face running from y = 12.5 to 79.5.
    vec2 half(cx - 0.5f, static_cast<float>(radius) + 1.5f);
    auto tex = paint("Button" + std::to_string(radius), w, h, [&](vec2 p) {
        // The whole silhouette, then the face: the same shape raised by the lip's height.
        float fullHalfH = static_cast<float>(h) * 0.5f - 0.5f;
        float body =
            roundedBoxDistance(p - vec2(cx, static_cast<float>(h) * 0.5f), vec2(half.x, fullHalfH), r);
        float face = roundedBoxDistance(p - vec2(cx, static_cast<float>(h) - half.y - 0.5f), half, r);
        float faceCover = coverage(face);
        // A soft highlight on the upper part of the face.
        float top = std::clamp((p.y - static_cast<float>(lip)) / static_cast<float>(h - lip), 0.0f, 1.0f);
        float faceGrey = 0.9f + 0.1f * top;
        // The face's coverage only blends its grey with the lip's; alpha comes from the whole
        // silhouette, so no transparent seam appears between them.
        float grey = faceGrey * faceCover + 0.62f * (1 - faceCover);
        return vec2(grey, coverage(body));
    });
    float side = static_cast<float>(radius + 1);
    // The bottom border includes the lip, which keeps it unstretched when sliced: radius 32 and
    // lip 12 give 33, 45, 33, 33.
    return std::make_shared<Sprite>(tex, vec4(side, side + static_cast<float>(lip), side, side));
}

std::shared_ptr<Sprite> SpriteGenerator::circle(int diameter) {
    diameter = std::clamp(diameter, 2, 1024);
    float c = static_cast<float>(diameter) * 0.5f;
    auto tex = paint("Circle", diameter, diameter,
                     [&](vec2 p) { return vec2(1, coverage(glm::length(p - vec2(c)) - (c - 0.5f))); });
    return std::make_shared<Sprite>(tex);
}

std::shared_ptr<Sprite> SpriteGenerator::ring(int diameter, float width) {
    diameter = std::clamp(diameter, 4, 1024);
    float c = static_cast<float>(diameter) * 0.5f;
    // The middle of the line, placed so its outer edge stays half a pixel inside the picture.
    // Diameter 128 and width 12 give 57.5, a band from 51.5 to 63.5.
    float mid = c - 0.5f - width * 0.5f;
    auto tex = paint("Ring", diameter, diameter, [&](vec2 p) {
        return vec2(1, coverage(std::abs(glm::length(p - vec2(c)) - mid) - width * 0.5f));
    });
    return std::make_shared<Sprite>(tex);
}

std::shared_ptr<Sprite> SpriteGenerator::verticalGradient(float bottomShade) {
    const int h = 128;
    auto tex = paint("Gradient", 4, h, [&](vec2 p) {
        float t = p.y / static_cast<float>(h);
        return vec2(bottomShade + (1 - bottomShade) * t, 1);
    });
    return std::make_shared<Sprite>(tex);
}

std::shared_ptr<Sprite> SpriteGenerator::softShadow(int radius, int blur) {
    radius = std::clamp(radius, 1, 256);
    blur = std::clamp(blur, 1, 256);
    int size = (radius + blur) * 2 + 4;
    float c = static_cast<float>(size) * 0.5f;
    // The box is drawn in by the blur to leave room for the fade.
    vec2 half(c - static_cast<float>(blur) - 0.5f);
    auto tex = paint("Shadow", size, size, [&](vec2 p) {
        float d = roundedBoxDistance(p - vec2(c), half, static_cast<float>(radius));
        // The fade is centred on the outline: with blur 24, t is 1 at distance -12, 0.5 at 0 and 0
        // at 12. The smoothstep below flattens both ends so no hard line shows.
        float t =
            std::clamp(1 - (d + static_cast<float>(blur) * 0.5f) / static_cast<float>(blur), 0.0f, 1.0f);
        return vec2(1, t * t * (3 - 2 * t));
    });
    float b = static_cast<float>(radius + blur + 1);
    return std::make_shared<Sprite>(tex, vec4(b));
}

std::shared_ptr<Sprite> SpriteGenerator::checkmark(int size) {
    size = std::clamp(size, 8, 1024);
    float s = static_cast<float>(size);
    // Fractions of the size with y upward: a short stroke down from a to b, then a long one up to
    // c. Taking the nearer stroke's distance joins them with a round corner.
    vec2 a(0.2f * s, 0.52f * s), b(0.42f * s, 0.3f * s), c(0.8f * s, 0.72f * s);
    float half = 0.075f * s;
    auto tex = paint("Check", size, size, [&](vec2 p) {
        float d = std::min(segmentDistance(p, a, b), segmentDistance(p, b, c)) - half;
        return vec2(1, coverage(d));
    });
    return std::make_shared<Sprite>(tex);
}

// Callers asking for the same path share one sprite, so a setBorder on it reaches them all.
std::shared_ptr<Sprite> SpriteGenerator::byPath(const std::string& path) {
    static const std::array<std::pair<const char*, std::function<std::shared_ptr<Sprite>()>>, 10> makers{{
        {"ui/RoundedRect", [] { return roundedRect(24); }},
        {"ui/Panel", [] { return roundedRect(48); }},
        {"ui/Pill", [] { return roundedRect(64); }},
        {"ui/Button", [] { return button(32, 12); }},
        {"ui/Circle", [] { return circle(128); }},
        {"ui/Ring", [] { return ring(128, 12); }},
        {"ui/Gradient", [] { return verticalGradient(0.6f); }},
        {"ui/Shadow", [] { return softShadow(40, 24); }},
        {"ui/Check", [] { return checkmark(128); }},
        {"ui/White", [] { return std::make_shared<Sprite>(Texture::white()); }},
    }};
    static std::mutex lock;
    static std::array<std::shared_ptr<Sprite>, makers.size()> made;
    for (size_t i = 0; i < makers.size(); ++i)
        if (path == makers[i].first) {
            // Held while painting too, so threads asking at once get one object instead of each
            // making their own.
            std::lock_guard<std::mutex> guard(lock);
            if (!made[i]) made[i] = makers[i].second();
            return made[i];
        }
    // Null tells the sprite loader to go on and look for a file.
    return nullptr;
}

}  // namespace engine::ui
