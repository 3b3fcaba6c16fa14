#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "game/guns/BulletSc.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "support/FixturePath.h"

namespace guns_test {

inline std::string fixture(const std::string& name) {
    return testsupport::fixturePath("guns/" + name);
}

// A runtime on the shipped content (real racer, bot, gun, bullet and marker templates), stepped
// headless at 60 frames a second with the default 0.02 s physics step.
class GunsWorld {
public:
    GunsWorld() : runtime(engine::RuntimeOptions{VAULTRUN_CONTENT_DIR, 12345}), host(runtime) {
        runtime.makeCurrent();
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~GunsWorld() { engine::Log::setEcho(true); }

    void load(const std::string& file) {
        std::string error;
        ASSERT_TRUE(runtime.loadSceneNow(file, error)) << error;
    }

    // A static box of course geometry (layer 0).
    engine::SceneObject* box(const std::string& name, engine::vec3 center, engine::vec3 size) {
        engine::SceneObject* o = runtime.createObject(name);
        o->transform().setPosition(center);
        o->addComponent<engine::BoxCollider>()->setSize(size);
        return o;
    }
    engine::SceneObject* floor(float length = 400) { return box("Floor", {0, -0.5f, length / 2 - 50}, {12, 1, length}); }

    // A racer template ("templates/Racer" or "templates/Bot") standing at `position`.
    engine::SceneObject* racer(const std::string& templ, engine::vec3 position, const std::string& name) {
        engine::SceneObject* o = runtime.instantiate(templ, position);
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
    std::vector<engine::SceneObject*> named(const std::string& name) const {
        std::vector<engine::SceneObject*> out;
        runtime.forEachObject([&](engine::SceneObject& o) {
            if (o.name() == name && !o.isDestroyed()) out.push_back(&o);
        });
        return out;
    }

    void frames(long long n) { host.runFrames(n); }

    engine::Runtime runtime;
    engine::HeadlessHost host;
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
