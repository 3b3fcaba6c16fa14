#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerControl;

// Owner-side state driver: repeats the per-frame part of the current moves from the racer's own
// tick, for a racer this device owns. Behaviours run later in the frame, so where both set the same
// velocity the behaviour's value stands.
class PlayerUpdateStates : public engine::Component {
public:
    // Whether this device owns the racer's network view; offline every racer is owned.
    virtual bool ownedByThisDevice() const { return true; }

    void onCreate() override;
    void onUpdate() override;

private:
    engine::Ref<PlayerControl> playerControl;
};
