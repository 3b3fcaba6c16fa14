#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A directional light (the sun): it shines along its object's forward axis. The renderer uses one:
// the first enabled light on an active object. Its shadow map covers "shadowDistance" in front of
// the camera.
//
// Scene fields: "color", "intensity" (1), "shadows" (0 none, 1 hard, 2 soft; default 2),
// "shadowStrength" (0..1, 0.6), "shadowDistance" (world units, 60).
class Light : public Component {
public:
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float i) { intensity_ = i; }
    LightShadows shadows() const { return shadows_; }
    void setShadows(LightShadows s) { shadows_ = s; }
    float shadowStrength() const { return shadowStrength_; }
    void setShadowStrength(float s) { shadowStrength_ = s; }
    float shadowDistance() const { return shadowDistance_; }
    void setShadowDistance(float d) { shadowDistance_ = d; }

    // Unit vector the light travels along (world).
    vec3 direction() const;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    Color color_{1.0f, 0.96f, 0.88f, 1};
    float intensity_ = 1;
    LightShadows shadows_ = LightShadows::Soft;
    float shadowStrength_ = 0.6f;
    float shadowDistance_ = 60;
};

}  // namespace engine
