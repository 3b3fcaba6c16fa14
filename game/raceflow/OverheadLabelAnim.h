#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The overhead place label's little animations, played by trigger name as an animator would: "Hit"
// (a bullet struck the racer) gives the label a short squash, "Plus" a bigger pop. They are scale
// punches of this object through the tween library rather than animator clips, since the screen
// ignores rotation and a second animator under the racer would be taken for the skin's one. Other
// names are ignored. A new trigger first settles the running one, so the label never drifts from
// its rest scale.
class OverheadLabelAnim : public engine::Component {
public:
    float hitPunch = 0.25f;
    float hitDuration = 0.4f;
    float plusPunch = 0.45f;
    float plusDuration = 0.6f;

    void SetTrigger(const std::string& name);
    void describe(engine::Fields& f) override;
};
