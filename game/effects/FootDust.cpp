/*
 * Reads the body's velocity late in each frame and turns two changes of state, fall to rest and
 * rest to run, into single puffs.
 */
#include "game/effects/FootDust.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"

void FootDust::describe(engine::Fields& f) {
    f.field("landingSpeed", landingSpeed).field("startSpeed", startSpeed).field("count", count);
}

void FootDust::onStart() {
    body = getComponentInParent<engine::RigidBody>();
}

void FootDust::onLateUpdate() {
    if (!body) return;
    const engine::vec3 v = body->velocity();
    // A landing is the end of a fast fall, however many frames the fall took to stop.
    if (fastestFall > landingSpeed && v.y > -1) {
        fastestFall = 0;
        puff();
    } else {
        // Holds the peak while the fall slows: speeds of 9, 4 and 0.5 keep 9 until the last frame,
        // which puffs.
        fastestFall = v.y < 0 ? std::max(fastestFall, -v.y) : 0;
    }
    const float ground = glm::length(engine::vec2(v.x, v.z));
    if (standing && ground > startSpeed) {
        standing = false;
        puff();
    } else if (ground < 0.5f) {
        // Between 0.5 and startSpeed the flag keeps its value, so wavering around one speed does
        // not puff repeatedly.
        standing = true;
    }
}

void FootDust::puff() {
    ++puffs_;
    for (engine::ParticleSystem* system : getComponentsInChildren<engine::ParticleSystem>()) system->emit(count);
}
