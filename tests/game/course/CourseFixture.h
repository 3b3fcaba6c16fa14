#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"

namespace course_test {

// A runtime on the shipped content (the real racer and bot templates), stepped headless at 60 frames
// a second. No GameManager: the speed factor does not grow, so boosts can be checked exactly.
class CourseWorld {
public:
    CourseWorld() : runtime(engine::RuntimeOptions{VAULTRUN_CONTENT_DIR, 12345}), host(runtime) {
        runtime.makeCurrent();
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~CourseWorld() { engine::Log::setEcho(true); }

    // A racer from `templatePath` ("templates/Racer" is tagged "Player", "templates/Bot" "Bot"), held
    // in the air with gravity off unless `gravity`; its start-up has run.
    PlayerControl* racer(const std::string& templatePath, engine::vec3 at = engine::vec3(0, 5, 0),
                         bool gravity = false) {
        engine::SceneObject* o = runtime.instantiate(templatePath, at);
        if (!o) return nullptr;
        host.runFrames(1);
        auto* control = o->getComponent<PlayerControl>();
        if (control && control->rb) control->rb->setUseGravity(gravity);
        return control;
    }

    // The collider a trigger meets for this object: its own.
    static engine::Collider& colliderOf(engine::Component& c) { return *c.getComponent<engine::Collider>(); }

    void frames(long long n) { host.runFrames(n); }
    void seconds(double s) { host.runFrames(static_cast<long long>(s * 60 + 0.5)); }

    engine::Runtime runtime;
    engine::HeadlessHost host;
};

}  // namespace course_test
