/*
 * Passes a hit on to a nearby component that can take damage, found on demand and then remembered.
 */
#include "game/fight/Hitbox.h"

#include "engine/core/Fields.h"
#include "game/fight/IDamageable.h"

void Hitbox::describe(engine::Fields& f) {
    f.method("TakeDamage", &Hitbox::TakeDamage);
}

namespace {
engine::Component* asComponent(IDamageable* d) {
    return dynamic_cast<engine::Component*>(d);
}
}  // namespace

IDamageable* Hitbox::Damageable() {
    // An empty reference is looked up again on the next call, so a target that appears later is
    // still found.
    if (!damageable) {
        IDamageable* found = getComponent<IDamageable>();
        if (!found) found = getComponentInChildren<IDamageable>();
        if (!found) found = getComponentInParent<IDamageable>();
        damageable = asComponent(found);
    }
    return dynamic_cast<IDamageable*>(damageable.get());
}

void Hitbox::TakeDamage(float damage) {
    if (IDamageable* target = Damageable()) target->TakeDamage(damage);
}
