// Classement: putting the crown on the leader. The crown anchor belongs to the racer's CrownHolder
// (the component that holds its things); a racer without one wears the crown on its child named
// "CrownPosition", or above its root at the head height of a standard racer.
#include "engine/core/Runtime.h"
#include "game/raceflow/Classement.h"
#include "game/racer/CrownHolder.h"

namespace {
constexpr float kHeadHeight = 4.6f;
}  // namespace

void Classement::GiveCrown(engine::SceneObject& leader) {
    if (!crown) return;
    if (auto* holding = leader.getComponent<CrownHolder>(); holding && holding->crownAnchor()) {
        holding->TakeCrown(crown.get());
        return;
    }
    engine::Transform* anchor = leader.transform().find("CrownPosition");
    bool hasAnchor = anchor != nullptr;
    if (!anchor) anchor = &leader.transform();
    engine::Transform& c = crown->transform();
    if (c.parent() == anchor) return;
    c.setParent(anchor, true);
    c.setLocalPosition(hasAnchor ? engine::vec3(0) : engine::vec3(0, kHeadHeight, 0));
    c.setLocalRotation(engine::quat(1, 0, 0, 0));
}
