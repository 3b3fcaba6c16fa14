#pragma once
#include "engine/core/Component.h"

// Merges the meshes of a group into one mesh on the group's parent, with a matching mesh collider.
// Before its first tick it takes every mesh filter of the parent and its active descendants, in
// hierarchy order, switches their objects off, and gives the parent's mesh filter and mesh collider
// one mesh of all of them placed by their world matrices; then switches the parent back on.
// The merged vertices are in world space, so the parent is meant to sit at the origin unrotated and
// unscaled. A parent without a mesh filter or mesh collider is a set-up fault: the group stays off.
class CombineAllMeshs : public engine::Component {
public:
    void onStart() override { combineMeshs(); }

private:
    void combineMeshs();
};
