#pragma once

// What a hit reaches: every hit on an enemy goes through Hitbox to the first of these it finds.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(float damage) = 0;
};
