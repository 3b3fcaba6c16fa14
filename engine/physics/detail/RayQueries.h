#pragma once
// Internal to engine/physics: ray queries against the Bullet world.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::detail {

class WorldImpl;

// Longest ray sent to Bullet; an infinite maxDistance stops here (keeps hit distances precise).
constexpr float kMaxRayLength = 1e4f;

struct RayQuery {
    vec3 origin{0};
    vec3 direction{0, 0, 1};
    float maxDistance = kMaxRayLength;
    uint32_t layerMask = ~0u;
    bool hitTriggers = false;
};

// A ray as it went to Bullet's rayTest, with the filter its query applied. The world appends one per
// sent ray while WorldImpl::sentRays is set, so a benchmark can replay a frame's queries exactly.
struct SentRay {
    vec3 from{0}, to{0};
    uint32_t layerMask = ~0u;
    bool hitTriggers = false;
    bool allHits = false;
};

// The world must be in sync (WorldImpl::sync) before these run.
bool raycastNearest(WorldImpl& world, const RayQuery& query, RaycastHit* hit);
std::vector<RaycastHit> raycastEvery(WorldImpl& world, const RayQuery& query);

}  // namespace engine::detail
