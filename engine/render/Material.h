#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };
enum class ShadingModel { Lit, Unlit };
// Which way a material's gradient runs across its mesh (in the mesh's own unit box): from its
// colour at both sides to the main colour in the middle (Across, x), from the bottom up (Up, y),
// or from the back to the front (Along, z).
enum class GradientAxis { None, Across, Up, Along };

// How a surface looks: colour, optional texture with tiling, blending and shading. Renderers hold
// materials by shared pointer; several renderers share one material, so changing it changes all of
// them (swap a renderer's material array instead to change one object).
//
// Content file content/<path>.json, loaded by the asset path <path> (e.g. "PlMaterials/Shirt_Red"):
//   {
//     "color": [r, g, b, a] | [r, g, b] | "#RRGGBB" | "#RRGGBBAA",   default white
//     "texture": "textures/Checker",       content/<path>.png (or the path as given if it has an
//                                          extension); default none
//     "tiling": [x, y], "offset": [x, y],  texture coordinate scale and shift; default [1,1], [0,0]
//     "blend": "opaque" | "alpha" | "additive",   default "opaque"
//     "shading": "lit" | "unlit",          default "lit" (soft banded lambert, shadows, fog)
//     "emission": [r, g, b],               added after lighting; default black
//     "doubleSided": false,                draw back faces too; default false
//     "rim": 0,                            light around the silhouette (figures); default 0
//     "gloss": 0,                          sun highlight, 0 to 1; see-through ones also grow
//                                          opaque at grazing angles; default 0
//     "waves": 0,                          travelling ripples on an upward face (water); default 0
//     "glow": 0,                           a soft pulsing halo in the emission colour (else the
//                                          colour), strongest at the silhouette; default 0
//     "gradient": {"color": c, "axis": "across" | "up" | "along"}   default none; axis "up"
//   }
// A wrong value is reported and replaced by its default; unknown keys are reported and ignored.
class Material : public Asset {
public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    // A new material with the same settings (a different identity, so it batches separately).
    std::shared_ptr<Material> clone() const;

    // Resolves a texture path to a texture (null when missing).
    using TextureResolver = std::function<std::shared_ptr<Texture>(const std::string&)>;
    // Never fails: problems go to `problems` (one line each) and the defaults stand in.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, std::string name,
                                              const TextureResolver& textures,
                                              std::string* problems = nullptr);
    nlohmann::json toJson() const;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    const std::shared_ptr<Texture>& mainTexture() const { return texture_; }
    void setMainTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    const std::string& texturePath() const { return texturePath_; }
    vec2 textureScale() const { return tiling_; }
    void setTextureScale(const vec2& s) { tiling_ = s; }
    vec2 textureOffset() const { return offset_; }
    void setTextureOffset(const vec2& o) { offset_ = o; }
    BlendMode blend() const { return blend_; }
    void setBlend(BlendMode b) { blend_ = b; }
    ShadingModel shading() const { return shading_; }
    void setShading(ShadingModel s) { shading_ = s; }
    vec3 emission() const { return emission_; }
    void setEmission(const vec3& e) { emission_ = e; }
    bool doubleSided() const { return doubleSided_; }
    void setDoubleSided(bool d) { doubleSided_ = d; }
    float rim() const { return rim_; }
    void setRim(float r) { rim_ = r; }
    float gloss() const { return gloss_; }
    void setGloss(float g) { gloss_ = g; }
    float waves() const { return waves_; }
    void setWaves(float w) { waves_ = w; }
    float glow() const { return glow_; }
    void setGlow(float g) { glow_ = g; }
    struct Gradient {
        Color color{1};
        GradientAxis axis = GradientAxis::None;
    };
    const Gradient& gradient() const { return gradient_; }
    void setGradient(const Gradient& g) { gradient_ = g; }

    // Drawn after the opaque pass, sorted far to near, without writing depth and casting no shadow.
    bool transparent() const { return blend_ != BlendMode::Opaque; }

    uint64_t id() const { return id_; }

    // The material every renderer without one draws with (light grey, lit).
    static std::shared_ptr<Material> defaultMaterial();

private:
    static uint64_t nextId();

    std::string name_;
    Color color_{1};
    std::shared_ptr<Texture> texture_;
    std::string texturePath_;
    vec2 tiling_{1};
    vec2 offset_{0};
    BlendMode blend_ = BlendMode::Opaque;
    ShadingModel shading_ = ShadingModel::Lit;
    vec3 emission_{0};
    bool doubleSided_ = false;
    float rim_ = 0;
    float gloss_ = 0;
    float waves_ = 0;
    float glow_ = 0;
    Gradient gradient_;
    uint64_t id_ = nextId();
};

// Reads a colour in any of the material file's spellings; false when it is none of them.
bool parseColor(const nlohmann::json& j, Color& out);

}  // namespace engine
