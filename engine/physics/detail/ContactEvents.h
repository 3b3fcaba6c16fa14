#pragma once
// Internal to engine/physics: turns Bullet's contact manifolds into enter / stay / exit calls.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::detail {

struct ColliderEntry;
class WorldImpl;

class ContactEvents {
public:
    // Reads the pairs touching after the last step.
    void collect(WorldImpl& world);
    // Compares them with the previous step's and delivers the calls.
    void dispatch(WorldImpl& world);
    // Drops every pair of a collider that stopped taking part, silently.
    void forget(const ColliderEntry& e);
    bool dispatching() const { return dispatching_; }

private:
    struct Contact {
        vec3 pointA{0}, pointB{0};
        vec3 normalOnB{0};  // from B towards A
        float distance = 0;
        float impulse = 0;
    };
    struct Pair {
        uint64_t key = 0;
        ColliderEntry* a = nullptr;  // lower id
        ColliderEntry* b = nullptr;
        bool trigger = false;
        uint32_t firstContact = 0, contactCount = 0;
    };
    enum class Phase { Enter, Stay, Exit };

    void deliver(WorldImpl& world, const Pair& pair, Phase phase);

    std::vector<Pair> previous_, current_;
    std::vector<Contact> contacts_;
    bool dispatching_ = false;
};

}  // namespace engine::detail
