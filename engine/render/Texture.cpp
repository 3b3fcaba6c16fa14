/*
 * Loads textures from image files, draws three built-in ones in code, and raises a version number
 * whenever picture, wrap or filter is set. Each built-in is made on the first call and then shared
 * by its callers, so changing one changes it for everybody who holds it.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

uint64_t Texture::nextId() {
    static std::atomic<uint64_t> counter{0};
    // Counting up before returning makes the first id 1, and the atomic keeps ids distinct when
    // textures are created on several threads.
    return ++counter;
}

std::shared_ptr<Texture> Texture::load(const std::string& file, std::string* error) {
    Image img;
    if (!Image::load(file, img, error)) return nullptr;
    std::string name = file;
    // The folder goes first, so that a dot in a folder name cannot cut the name short:
    // "art/v1.2/icon.png" becomes "icon".
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return std::make_shared<Texture>(name, std::move(img));
}

std::shared_ptr<Texture> Texture::softCircle() {
    static std::shared_ptr<Texture> tex = [] {
        Image img;
        img.width = img.height = 64;
        img.rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Pixel centres are mapped to the range -1 to 1: x = 0 gives about -0.984 and x =
                // 32 about 0.016.
                float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1,
                      dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Smoothstep flattens the falloff at the centre and the rim: 0.25 becomes about
                // 0.156, while 0.5 stays 0.5.
                a = a * a * (3 - 2 * a);
                size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
                img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
                img.rgba[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        auto t = std::make_shared<Texture>("SoftCircle", std::move(img));
        t->setWrap(TextureWrap::Clamp);
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture> Texture::shard() {
    static std::shared_ptr<Texture> tex = [] {
        constexpr int n = 64;
        Image img;
        img.width = img.height = n;
        img.rgba.resize(n * n * 4);
        // A long, uneven sliver; the brighter edge along one side catches the light as it spins.
        const vec2 a(0.12f, 0.08f), b(0.95f, 0.42f), c(0.3f, 0.97f);
        // Signed distance of p from the line through from and to, positive on its left. The
        // corners a, b, c run counter-clockwise, so a point inside is positive for all three
        // edges.
        auto edge = [](vec2 p, vec2 from, vec2 to) {
            vec2 d = to - from;
            return (d.x * (p.y - from.y) - d.y * (p.x - from.x)) / glm::length(d);
        };
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                vec2 p((static_cast<float>(x) + 0.5f) / n, (static_cast<float>(y) + 0.5f) / n);
                // The nearest edge decides, measured in pixels. Adding 0.5 below spreads the rim
                // over one pixel: alpha is 0.5 on the edge and 1 from half a pixel inside.
                float inside = std::min({edge(p, a, b), edge(p, b, c), edge(p, c, a)}) * n;
                float alpha = std::clamp(inside + 0.5f, 0.0f, 1.0f);
                // Full white on the a-b edge, falling to the floor of 0.8 at a distance of 0.05.
                float shine = std::clamp(1.0f - edge(p, a, b) * 4.0f, 0.8f, 1.0f);
                size_t i = (static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4;
                img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = static_cast<uint8_t>(std::lround(shine * 255));
                img.rgba[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
            }
        auto t = std::make_shared<Texture>("Shard", std::move(img));
        t->setWrap(TextureWrap::Clamp);
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture> Texture::white() {
    static std::shared_ptr<Texture> tex = [] {
        Image img;
        img.width = img.height = 1;
        img.rgba = {255, 255, 255, 255};
        return std::make_shared<Texture>("White", std::move(img));
    }();
    return tex;
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    ++version_;
}

void Texture::setWrap(TextureWrap w) {
    wrap_ = w;
    ++version_;
}

void Texture::setFilter(TextureFilter f) {
    filter_ = f;
    ++version_;
}

}  // namespace engine
