#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The finish approach, a volume in front of the finish. While a racer is inside, its controller
// steers it straight at finishPoint (sliding it onto the point's x); a bot also has its own steering
// held at 0 for the rest of the level.
class NearFinishSc : public engine::Component {
public:
    engine::Ref<engine::Transform> finishPoint;

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};
