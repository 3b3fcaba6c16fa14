#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Keeps a screen-space element over a world point: in its late tick, after every per-frame tick has
// moved the world, its object goes to the main camera's screen point of `attachTo` (pixels, with the
// depth in front of the camera in Z). The element's own rotation is kept level, so a racer that turns
// or spins never tilts its label.
//
// With `hideBehindCamera` its children are switched off while the point is behind the camera, where
// a projected point would land mirrored on the screen; only the children it switched off come back,
// so a child switched off by the scene stays off.
class UIWorldSpace : public engine::Component {
public:
    engine::Ref<engine::Transform> attachTo;
    bool hideBehindCamera = false;

    void describe(engine::Fields& f) override;
    void onLateUpdate() override;

private:
    void showChildren(bool show);

    bool hidden = false;
    std::vector<engine::Ref<engine::SceneObject>> hiddenChildren;
};
