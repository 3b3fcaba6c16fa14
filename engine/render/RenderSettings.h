#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The look of a scene: ambient light, distance fog and the sky gradient. Put one on any object of
// the scene; the first enabled one counts, and without one the defaults below stand.
//
// Scene fields (all optional):
//   "ambientSkyColor", "ambientGroundColor"  hemisphere ambient, by which way a surface faces
//   "ambientIntensity"                       1
//   "fog" (true), "fogColor", "fogStartDistance" (40), "fogEndDistance" (160)   linear distance fog
//   "fogFromSky" (true)                      fog takes the sky's horizon colour, so far things melt
//                                            into the sky; fogColor is used when false
//   "skyTopColor", "skyHorizonColor", "skyGroundColor"    the sky gradient, top to below the horizon
class RenderSettings : public Component {
public:
    struct Values {
        Color ambientSky{0.42f, 0.46f, 0.54f, 1};
        Color ambientGround{0.3f, 0.28f, 0.28f, 1};
        float ambientIntensity = 1;
        bool fog = true;
        bool fogFromSky = true;
        Color fogColor{0.8f, 0.88f, 0.96f, 1};
        float fogStart = 40;
        float fogEnd = 160;
        Color skyTop{0.26f, 0.55f, 0.93f, 1};
        Color skyHorizon{0.8f, 0.9f, 0.98f, 1};
        Color skyGround{0.7f, 0.76f, 0.82f, 1};

        Color effectiveFogColor() const { return fogFromSky ? skyHorizon : fogColor; }
    };

    // The values in force in the current runtime (defaults without a RenderSettings).
    static Values current();

    Values& values() { return values_; }
    const Values& values() const { return values_; }

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    Values values_;
};

}  // namespace engine
