/*
 * Applies the current preferences to text size, course materials and camera blends. onStart notes
 * each camera brain's own blend time and then runs apply, which works from those noted times and
 * the first-seen material colours, not from present values. It can therefore run again after every
 * change, and switching a choice off brings the originals back.
 */
#include "game/raceflow/AccessibilityLook.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/camera/CameraBrain.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/profile/PlayerPreferences.h"

namespace {

// The course's colour materials and their colour-blind-safe stand-ins (the Okabe-Ito set, which
// keeps every pair apart for protan, deutan and tritan vision, and in lightness).
struct Swap {
    const char* material;
    engine::Color safe;
};
constexpr engine::Color rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}
const Swap kSwaps[] = {
    {"materials/Red", rgb(213, 94, 0)},      {"materials/Orange", rgb(230, 159, 0)},
    {"materials/Yellow", rgb(240, 228, 66)}, {"materials/Green", rgb(0, 158, 115)},
    {"materials/Blue", rgb(0, 114, 178)},    {"materials/Purple", rgb(204, 121, 167)},
    {"materials/Pink", rgb(86, 180, 233)},   {"materials/TrackEdge", rgb(230, 159, 0)},
};

// The colours the files give, kept from the first time a material is recoloured.
std::map<std::string, engine::Color>& fileColours() {
    static std::map<std::string, engine::Color> colours;
    return colours;
}

}  // namespace

void AccessibilityLook::onStart() {
    // The blend times have to be read before apply() changes them, or a lengthened blend would be
    // taken for the brain's own.
    for (engine::CameraBrain* brain : runtime().findObjectsOfType<engine::CameraBrain>(true))
        brains_.emplace_back(engine::Ref<engine::CameraBrain>(brain), brain->blendTime());
    apply();
}

void AccessibilityLook::apply() {
    const PlayerPreferences& prefs = PlayerPreferences::current();
    engine::ui::Text::setSizeScale(prefs.largeText ? PlayerPreferences::kLargeTextScale : 1.0f);
    for (const Swap& swap : kSwaps) {
        auto material = runtime().assets().load<engine::Material>(swap.material);
        if (!material) continue;
        // try_emplace inserts only when the name is absent, so later calls still find the first
        // colour here and not the safe one set below.
        auto [it, first] = fileColours().try_emplace(swap.material, material->color());
        material->setColor(prefs.colourBlindPalette ? swap.safe : it->second);
    }
    // With reduced motion an own time of 0.5 s becomes 1.5 s, 2 s stays 2 s and 0 stays 0.
    for (auto& [brain, own] : brains_)
        if (brain) brain->setBlendTime(prefs.reducedMotion && own > 0 ? std::max(own, kGentleBlend) : own);
}

void AccessibilityLook::applyTo(engine::Runtime& runtime) {
    const PlayerPreferences& prefs = PlayerPreferences::current();
    // Set here as well as in apply(), so the text size changes even when the loop finds no
    // AccessibilityLook.
    engine::ui::Text::setSizeScale(prefs.largeText ? PlayerPreferences::kLargeTextScale : 1.0f);
    for (AccessibilityLook* look : runtime.findObjectsOfType<AccessibilityLook>(true)) look->apply();
}
