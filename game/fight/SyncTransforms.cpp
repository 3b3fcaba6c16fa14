/*
 * Copies world poses from a source hierarchy onto root, recursively, and does nothing when either
 * end is missing.
 */
#include "game/fight/SyncTransforms.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

void SyncTransforms::describe(engine::Fields& f) {
    f.field("root", root);
}

void SyncTransforms::SyncFrom(engine::Transform* source) {
    if (source && root) Mirror(*root, *source);
}

void SyncTransforms::Mirror(engine::Transform& b, const engine::Transform& s) {
    // A parent is placed before its children, because moving it afterwards would carry the placed
    // children along.
    b.setPositionAndRotation(s.position(), s.rotation());
    if (b.childCount() != s.childCount() || b.childCount() == 0) return;
    for (int i = 0; i < b.childCount(); ++i) Mirror(*b.child(i), *s.child(i));
}
