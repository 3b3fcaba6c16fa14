#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "game/guns/BulletSc.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "support/ContentWorld.h"

namespace guns_test {

// A runtime on the shipped content (real racer, bot, gun, bullet and marker templates), stepped
// headless at 60 frames a second with the default 0.02 s physics step.
class GunsWorld : public testsupport::ContentWorld {
public:
    // The floor of a straight course, `length` long from 50 behind the origin.
    engine::SceneObject* floor(float length = 400) { return box("Floor", {0, -0.5f, length / 2 - 50}, {12, 1, length}); }

    // A racer template ("templates/Racer" or "templates/Bot") standing at `position`.
    engine::SceneObject* racer(const std::string& templ, engine::vec3 position, const std::string& name) {
        engine::SceneObject* o = spawn(templ, position);
        if (o) o->setName(name);
        return o;
    }

    // What the race start does to a racer: "Start" on its animator and the controller released.
    static void release(engine::SceneObject& racer) {
        auto* control = racer.getComponent<PlayerControl>();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->anim) << "release after the racer's first frame";
        control->anim->setTrigger("Start");
        control->isStart = true;
    }

    static float speedFactor(engine::SceneObject& racer) {
        return racer.getComponent<PlayerSpeedAdjust>()->speedAdjust;
    }

    std::vector<BulletSc*> bullets() const { return runtime.findObjectsOfType<BulletSc>(); }
};

// Notes where its object stood at each solid contact, in the same contact as the bullet's own
// handler, and what it touched; the notes outlive the probe.
struct ContactNotes {
    std::vector<engine::vec3> positions;
    std::vector<std::string> others;
};
class ContactProbe : public engine::Component {
public:
    ContactNotes* notes = nullptr;
    void onCollisionEnter(const engine::Collision& c) override {
        if (!notes) return;
        notes->positions.push_back(transform().position());
        notes->others.push_back(c.sceneObject().name());
    }
};

}  // namespace guns_test
