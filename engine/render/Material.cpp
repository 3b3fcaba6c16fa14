/*
 * Turns material JSON into Material objects and back. fromJson starts from a material holding its
 * defaults and overwrites one setting per recognised key, so a bad value costs only that setting
 * and a line in the problem text. The small readers (parseColor, readVec2, readGradient) write
 * their output only once the whole value has been accepted, which is what leaves the default
 * standing. toJson emits spellings that fromJson accepts, so a new setting has to be added to
 * both, and to clone.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <nlohmann/json.hpp>

namespace engine {

// Counts up from 1, so 0 is not handed out first. The atomic counter keeps ids distinct when
// materials are created on several threads.
uint64_t Material::nextId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

bool parseColor(const nlohmann::json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starting from all ones leaves alpha at 1 when only three components are given. Numbers
        // are taken as they are, without clamping to 0..1.
        Color c(1);
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            c[static_cast<int>(i)] = j[i].get<float>();
        }
        out = c;
        return true;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
        Color c(1);
        // i steps over the hex pairs after the '#', and i / 2 is the component. "#FF8000" gives i
        // = 0, 2, 4 and the pairs FF, 80, 00, so red 1, green 128 / 255 = about 0.502 and blue 0,
        // with alpha left at 1.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int v = 0;
            for (char ch : s.substr(i + 1, 2)) {
                int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                   : -1;
                if (d < 0) return false;
                // Shifts the first digit up one hex place: "80" gives 8, then 8 * 16 + 0 = 128.
                v = v * 16 + d;
            }
            c[static_cast<int>(i / 2)] = static_cast<float>(v) / 255.0f;
        }
        out = c;
        return true;
    }
    return false;
}

namespace {

bool readVec2(const nlohmann::json& j, vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = vec2(j[0].get<float>(), j[1].get<float>());
    return true;
}

// Indexed by the GradientAxis value, so the order must match the enum.
const char* const kGradientAxes[] = {"none", "across", "up", "along"};

// The colour is required and the axis optional. A misspelt or non-string axis rejects the whole
// gradient, as does any extra key.
bool readGradient(const nlohmann::json& j, Material::Gradient& out) {
    if (!j.is_object() || !j.contains("color")) return false;
    Material::Gradient g;
    if (!parseColor(j["color"], g.color)) return false;
    g.axis = GradientAxis::Up;
    if (auto axis = j.find("axis"); axis != j.end()) {
        // A non-string axis becomes "", which matches no name below and so ends in the rejection.
        std::string name = axis->is_string() ? axis->get<std::string>() : "";
        if (name == "across")
            g.axis = GradientAxis::Across;
        else if (name == "along")
            g.axis = GradientAxis::Along;
        else if (name != "up")
            return false;
    }
    for (const auto& [key, value] : j.items())
        if (key != "color" && key != "axis") return false;
    out = g;
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, std::string name,
                                             const TextureResolver& textures, std::string* problems) {
    auto m = std::make_shared<Material>(std::move(name));
    auto report = [&](const std::string& text) {
        // Joins messages with newlines and appends to whatever text the caller already had there.
        if (problems) *problems += (problems->empty() ? "" : "\n") + text;
    };
    if (!j.is_object()) {
        report("material " + m->name_ + ": not a JSON object");
        return m;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "color") {
            if (!parseColor(value, m->color_)) report("material " + m->name_ + ": bad color");
        } else if (key == "texture") {
            if (!value.is_string()) {
                report("material " + m->name_ + ": texture must be a path string");
                continue;
            }
            // The path is stored before it is resolved, so toJson still writes it when the texture
            // cannot be found.
            m->texturePath_ = value.get<std::string>();
            if (textures) m->texture_ = textures(m->texturePath_);
            // An empty resolver also ends here, because the texture pointer is still null.
            if (!m->texture_) report("material " + m->name_ + ": texture not found: " + m->texturePath_);
        } else if (key == "tiling") {
            if (!readVec2(value, m->tiling_)) report("material " + m->name_ + ": bad tiling");
        } else if (key == "offset") {
            if (!readVec2(value, m->offset_)) report("material " + m->name_ + ": bad offset");
        } else if (key == "blend") {
            std::string b = value.is_string() ? value.get<std::string>() : "";
            if (b == "opaque")
                m->blend_ = BlendMode::Opaque;
            else if (b == "alpha")
                m->blend_ = BlendMode::Alpha;
            else if (b == "additive")
                m->blend_ = BlendMode::Additive;
            else
                report("material " + m->name_ + ": blend must be opaque, alpha or additive");
        } else if (key == "shading") {
            std::string s = value.is_string() ? value.get<std::string>() : "";
            if (s == "lit")
                m->shading_ = ShadingModel::Lit;
            else if (s == "unlit")
                m->shading_ = ShadingModel::Unlit;
            else
                report("material " + m->name_ + ": shading must be lit or unlit");
        } else if (key == "emission") {
            Color c;
            // The colour spellings work for emission as well; vec3(c) drops the alpha.
            if (parseColor(value, c))
                m->emission_ = vec3(c);
            else
                report("material " + m->name_ + ": bad emission");
        } else if (key == "rim" || key == "gloss" || key == "waves" || key == "glow") {
            // These four settings share one rule, so the key only picks which member to write.
            // Zero is accepted and negative numbers are reported; there is no upper limit.
            float* target = key == "rim" ? &m->rim_ : key == "gloss" ? &m->gloss_ : key == "waves" ? &m->waves_ : &m->glow_;
            if (value.is_number() && value.get<float>() >= 0)
                *target = value.get<float>();
            else
                report("material " + m->name_ + ": " + key + " must be a number of 0 or more");
        } else if (key == "gradient") {
            if (!readGradient(value, m->gradient_))
                report("material " + m->name_ +
                       ": gradient must be {\"color\": colour, \"axis\": \"across\" | \"up\" | \"along\"}");
        } else if (key == "doubleSided") {
            if (value.is_boolean())
                m->doubleSided_ = value.get<bool>();
            else
                report("material " + m->name_ + ": doubleSided must be true or false");
        } else {
            report("material " + m->name_ + ": unknown key " + key);
        }
    }
    return m;
}

// Colours are written as number arrays rather than hex, which keeps values above 1 and fractions
// finer than 1/255.
nlohmann::json Material::toJson() const {
    nlohmann::json j;
    j["color"] = {color_.x, color_.y, color_.z, color_.w};
    if (!texturePath_.empty()) j["texture"] = texturePath_;
    j["tiling"] = {tiling_.x, tiling_.y};
    j["offset"] = {offset_.x, offset_.y};
    j["blend"] = blend_ == BlendMode::Opaque ? "opaque" : blend_ == BlendMode::Alpha ? "alpha" : "additive";
    j["shading"] = shading_ == ShadingModel::Lit ? "lit" : "unlit";
    j["emission"] = {emission_.x, emission_.y, emission_.z};
    j["doubleSided"] = doubleSided_;
    j["rim"] = rim_;
    j["gloss"] = gloss_;
    j["waves"] = waves_;
    j["glow"] = glow_;
    // No gradient is shown by leaving the key out, since readGradient does not accept "none" as an
    // axis.
    if (gradient_.axis != GradientAxis::None) {
        const Color& c = gradient_.color;
        // nlohmann turns a list of pairs that each start with a string into an object, while the
        // plain number list inside stays an array.
        j["gradient"] = {{"color", {c.x, c.y, c.z, c.w}}, {"axis", kGradientAxes[static_cast<int>(gradient_.axis)]}};
    }
    return j;
}

// Copying is deleted for the class, so each setting is carried over by hand and a new member must
// be added here. The id is left out on purpose: the copy keeps the fresh one from its own
// construction. The texture itself is shared, not duplicated.
std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>(name_);
    m->color_ = color_;
    m->texture_ = texture_;
    m->texturePath_ = texturePath_;
    m->tiling_ = tiling_;
    m->offset_ = offset_;
    m->blend_ = blend_;
    m->shading_ = shading_;
    m->emission_ = emission_;
    m->doubleSided_ = doubleSided_;
    m->rim_ = rim_;
    m->gloss_ = gloss_;
    m->waves_ = waves_;
    m->glow_ = glow_;
    m->gradient_ = gradient_;
    return m;
}

std::shared_ptr<Material> Material::defaultMaterial() {
    // Built on the first call and kept for the rest of the run. Every caller gets the same object,
    // so changing it changes all users of the default.
    static std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Default-Material");
        d->setColor(Color(0.8f, 0.8f, 0.8f, 1));
        return d;
    }();
    return m;
}

}  // namespace engine
