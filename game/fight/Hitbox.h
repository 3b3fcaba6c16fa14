#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class IDamageable;

// Where a hit lands on an enemy (its root or one of its body parts). The damage goes to the first
// IDamageable on this object, else below it, else above it; with none the hit is ignored.
class Hitbox : public engine::Component {
public:
    void TakeDamage(float damage);
    // Looked up on first use and kept once found.
    IDamageable* Damageable();

    void describe(engine::Fields& f) override;

private:
    engine::Ref<engine::Component> damageable;
};
