/*
 * Gives the physics tests a small world to build in and a written record of the contact calls that
 * come out of it. A test places objects with the builders, adds a ContactRecorder to those it
 * wants to hear from, runs frames through the host and compares takeLog() with the expected lines.
 * The recorders share one static log, which outlives a single test and is therefore cleared before
 * each one. The runtime belongs to the fixture object, so step numbers start afresh with every
 * test.
 */
#pragma once
// A runtime with one physics step per frame, and small builders for floors, walls and bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Writes "<step> <receiver>.<event> <other>" for every trigger and collision call it gets.
class ContactRecorder : public Component {
public:
    // One list for all recorders, so lines from different objects stand in the order the calls
    // came.
    static std::vector<std::string>& log() {
        static std::vector<std::string> lines;
        return lines;
    }
    void onTriggerEnter(Collider& other) override { note("trigger-enter", other.sceneObject().name()); }
    void onTriggerStay(Collider& other) override { note("trigger-stay", other.sceneObject().name()); }
    void onTriggerExit(Collider& other) override { note("trigger-exit", other.sceneObject().name()); }
    void onCollisionEnter(const Collision& c) override { note("collision-enter", c.collider->sceneObject().name()); }
    void onCollisionStay(const Collision& c) override { note("collision-stay", c.collider->sceneObject().name()); }
    void onCollisionExit(const Collision& c) override { note("collision-exit", c.collider->sceneObject().name()); }

private:
    void note(const char* what, const std::string& other) {
        // The step is read while the call runs, and with one step per frame it matches the frame
        // count: "12 Pit.trigger-enter Faller" came in the twelfth frame.
        log().push_back(std::to_string(runtime().system<PhysicsWorld>().stepCount()) + " " + sceneObject().name() +
                        "." + what + " " + other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // A derived fixture with its own SetUp must call this one, or it starts with lines left by an
    // earlier test.
    void SetUp() override { ContactRecorder::log().clear(); }

    PhysicsWorld& world() { return rt.system<PhysicsWorld>(); }

    SceneObject* box(const std::string& name, const vec3& position, const vec3& size, int layer = 0,
                     bool trigger = false) {
        // No rigid body is added, so the box is static until a test gives it one. The size is the
        // full edge length: 1 wide at x = 5.5 puts the near face at x = 5.
        SceneObject* o = rt.createObject(name);
        o->setLayer(layer);
        o->transform().setPosition(position);
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        return o;
    }

    SceneObject* ball(const std::string& name, const vec3& position, float radius, bool kinematic = false,
                      bool trigger = false) {
        SceneObject* o = rt.createObject(name);
        o->transform().setPosition(position);
        auto* c = o->addComponent<SphereCollider>();
        c->setRadius(radius);
        c->setIsTrigger(trigger);
        auto* rb = o->addComponent<RigidBody>();
        rb->setIsKinematic(kinematic);
        // Without gravity a ball moves only as the test drives it, which keeps contact steps
        // predictable.
        rb->setUseGravity(false);
        return o;
    }

    // A runner-sized capsule standing on its origin.
    SceneObject* runner(const std::string& name, const vec3& position) {
        SceneObject* o = rt.createObject(name);
        o->transform().setPosition(position);
        auto* c = o->addComponent<CapsuleCollider>();
        c->setRadius(0.5f);
        c->setHeight(4.3f);
        c->setCenter({0, 2.2f, 0});
        // No friction, so the ground does not drag on the runner's sideways speed; the frozen
        // rotation below keeps the capsule upright.
        c->setFriction(0);
        auto* rb = o->addComponent<RigidBody>();
        rb->setConstraints(RigidBodyConstraints::FreezeRotation);
        return o;
    }

    std::vector<std::string> takeLog() {
        // A copy, taken before the shared list is cleared; a second call with no frames between
        // returns an empty list.
        auto lines = ContactRecorder::log();
        ContactRecorder::log().clear();
        return lines;
    }

    // Declared before the host, which is built on it and so must be destroyed first.
    Runtime rt{RuntimeOptions{}};
    HeadlessHost host{rt, 0.02f};  // one physics step per frame
};

}  // namespace physics_test
