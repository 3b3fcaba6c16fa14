#pragma once
// Internal to engine/physics: moving floors take along what stands on them.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

struct BodyEntry;
class WorldImpl;

// A kinematic body pushes what is in its way, but Bullet's friction alone does not carry a body whose
// velocity game code sets every frame (a runner): it would stay behind while its floor slides or
// turns away under it. After each step, every non-kinematic body resting on top of a kinematic one is
// moved sideways by that floor's move of the step (a turn included: it goes round with a disc). Up and
// down are left to the contacts, which already lift it and which gravity keeps.
class KinematicCarry {
public:
    // Before the step: where each kinematic body starts it and where it ends it.
    void remember(WorldImpl& world);
    // After the step: moves the bodies found standing on a kinematic body.
    void apply(WorldImpl& world);

private:
    struct Move {
        const btCollisionObject* floor;
        btTransform delta;  // this step's move, as a world-space transform
    };
    const Move* moveOf(const btCollisionObject* object) const;

    std::vector<Move> moves_;
    std::vector<const btCollisionObject*> carried_;
};

}  // namespace engine::detail
