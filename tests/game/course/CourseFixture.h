#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"
#include "support/ContentWorld.h"

namespace course_test {

// A runtime on the shipped content (the real racer and bot templates), stepped headless at 60 frames
// a second. No GameManager: the speed factor does not grow, so boosts can be checked exactly.
class CourseWorld : public testsupport::ContentWorld {
public:
    // A racer from `templatePath` ("templates/Racer" is tagged "Player", "templates/Bot" "Bot"), held
    // in the air with gravity off unless `gravity`; its start-up has run.
    PlayerControl* racer(const std::string& templatePath, engine::vec3 at = engine::vec3(0, 5, 0),
                         bool gravity = false) {
        auto* control = spawnStarted<PlayerControl>(templatePath, at);
        if (control && control->rb) control->rb->setUseGravity(gravity);
        return control;
    }

    // The collider a trigger meets for this object: its own.
    static engine::Collider& colliderOf(engine::Component& c) { return *c.getComponent<engine::Collider>(); }
};

}  // namespace course_test
