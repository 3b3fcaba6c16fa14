#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/Image.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

// A picture on the CPU that materials and particles sample. The window renderer uploads it on
// first use and again whenever version() moves; headless runs never touch the GPU.
class Texture : public Asset {
public:
    Texture() = default;
    Texture(std::string name, Image image) : name_(std::move(name)), image_(std::move(image)) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads an image file; null (and a reason) when it cannot be decoded.
    static std::shared_ptr<Texture> load(const std::string& file, std::string* error = nullptr);
    // A white radial falloff, the default look of a particle.
    static std::shared_ptr<Texture> softCircle();
    // A sharp, uneven sliver of white with one brighter edge: a splinter of glass.
    static std::shared_ptr<Texture> shard();
    static std::shared_ptr<Texture> white();

    const std::string& name() const { return name_; }
    const Image& image() const { return image_; }
    void setImage(Image image);
    int width() const { return image_.width; }
    int height() const { return image_.height; }

    TextureWrap wrap() const { return wrap_; }
    void setWrap(TextureWrap w);
    TextureFilter filter() const { return filter_; }
    void setFilter(TextureFilter f);

    unsigned long long version() const { return version_; }
    uint64_t id() const { return id_; }

private:
    static uint64_t nextId();

    std::string name_;
    Image image_;
    TextureWrap wrap_ = TextureWrap::Repeat;
    TextureFilter filter_ = TextureFilter::Linear;
    unsigned long long version_ = 1;
    uint64_t id_ = nextId();
};

}  // namespace engine
