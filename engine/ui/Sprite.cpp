/*
 * Turns an image file and its optional sidecar into a sprite, and registers that with the asset
 * cache. The loader asks the generated sprites first, then settles on one file and passes it to
 * Sprite::load. A malformed sidecar fails the whole load with a reason, rather than falling back
 * to default values.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/SpriteGenerator.h"

namespace engine::ui {

// A zero, negative or NaN pixelsPerUnit becomes 100, so the stored value is above zero.
Sprite::Sprite(std::shared_ptr<Texture> texture, vec4 border, float pixelsPerUnit)
    : texture_(std::move(texture)),
      border_(border),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

vec2 Sprite::size() const {
    return texture_ ? vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()))
                    : vec2(0);
}

const std::string& Sprite::name() const {
    // Static, so the returned reference stays valid when there is no texture to ask.
    static const std::string none;
    return texture_ ? texture_->name() : none;
}

std::shared_ptr<Sprite> Sprite::load(const std::string& imageFile, std::string* error) {
    auto texture = Texture::load(imageFile, error);
    if (!texture) return nullptr;
    // Sprites are drawn once across a rect; repeating would bleed the opposite edge into the border.
    texture->setWrap(TextureWrap::Clamp);
    vec4 border(0);
    float ppu = 100;
    // The sidecar differs only in extension: hero.png looks for hero.json in the same folder.
    std::filesystem::path side = std::filesystem::path(imageFile).replace_extension(".json");
    if (std::filesystem::exists(side)) {
        std::ifstream in(side);
        // With exceptions turned off, bad JSON yields a discarded value, which the check below
        // turns into an error.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        auto fail = [&](const std::string& why) {
            if (error) *error = side.string() + ": " + why;
            return nullptr;
        };
        if (j.is_discarded() || !j.is_object()) return fail("expected a JSON object");
        if (auto b = j.find("border"); b != j.end()) {
            if (!b->is_array() || b->size() != 4) return fail("border: expected [left, bottom, right, top]");
            for (int i = 0; i < 4; ++i) {
                const auto& v = (*b)[static_cast<size_t>(i)];
                if (!v.is_number() || v.get<float>() < 0) return fail("border: expected 4 numbers >= 0");
                border[i] = v.get<float>();
            }
        }
        if (auto p = j.find("pixelsPerUnit"); p != j.end()) {
            if (!p->is_number() || p->get<float>() <= 0) return fail("pixelsPerUnit: expected a number > 0");
            ppu = p->get<float>();
        }
    }
    return std::make_shared<Sprite>(std::move(texture), border, ppu);
}

namespace {

std::shared_ptr<Asset> loadSprite(const AssetRequest& r, std::string& error) {
    // A generated sprite wins over a file with the same path.
    if (auto generated = SpriteGenerator::byPath(r.path)) return generated;
    std::string file;
    if (std::filesystem::path(r.path).has_extension()) {
        file = r.contentDir + "/" + r.path;
    } else {
        // The first extension that exists wins, so a .png hides a .jpg of the same name.
        for (const char* ext : {".png", ".jpg", ".tga", ".bmp"})
            if (std::filesystem::exists(r.file(ext))) {
                file = r.file(ext);
                break;
            }
    }
    // The name is still empty when no extension matched; a path that brought its own extension is
    // tested for existence here.
    if (file.empty() || !std::filesystem::exists(file)) {
        error = "sprite not found: " + r.path;
        return nullptr;
    }
    return Sprite::load(file, &error);
}

}  // namespace
}  // namespace engine::ui

void engine::ui::registerSpriteLoader() {
    ::engine::Assets::registerLoader(typeid(engine::ui::Sprite), engine::ui::loadSprite);
}
