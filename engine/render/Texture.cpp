#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

uint64_t Texture::nextId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

std::shared_ptr<Texture> Texture::load(const std::string& file, std::string* error) {
    Image img;
    if (!Image::load(file, img, error)) return nullptr;
    std::string name = file;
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
                float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1,
                      dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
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
