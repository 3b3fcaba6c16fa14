#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
}

// A pane of breakable glass made of loose pieces that hang with gravity off. A racer running into
// the trigger lets them all fall; a missing piece is skipped. An audio source on the pane, if any, plays
// the shatter once.
class GlassSc : public engine::Component {
public:
    std::vector<engine::Ref<engine::RigidBody>> glassParts;

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool shattered = false;
};
