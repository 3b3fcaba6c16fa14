#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaycastObservor.h"
#include "support/FixturePath.h"

namespace runner_test {

inline std::string fixture(const std::string& name) {
    return testsupport::fixturePath("runner/" + name);
}

// A runtime on the shipped content (the real racer template, animator graph and clips), stepped
// headless at 60 frames a second.
class RunnerWorld {
public:
    RunnerWorld() : runtime(engine::RuntimeOptions{VAULTRUN_CONTENT_DIR, 12345}), host(runtime) {
        runtime.makeCurrent();
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~RunnerWorld() { engine::Log::setEcho(true); }

    void loadCourse(const std::string& file = fixture("Course.json")) {
        std::string error;
        ASSERT_TRUE(runtime.loadSceneNow(file, error)) << error;
    }

    // A static box on layer 0 (course geometry).
    engine::SceneObject* box(const std::string& name, engine::vec3 center, engine::vec3 size,
                             const std::string& tag = "Untagged", int layer = 0) {
        engine::SceneObject* o = runtime.createObject(name);
        o->setTag(tag);
        o->setLayer(layer);
        o->transform().setPosition(center);
        o->addComponent<engine::BoxCollider>()->setSize(size);
        return o;
    }

    // The racer template at `position`; its start-up has run after the first frame.
    PlayerControl* spawn(engine::vec3 position) {
        engine::SceneObject* o = runtime.instantiate("templates/Racer", position);
        if (!o) return nullptr;
        host.runFrames(1);
        return o->getComponent<PlayerControl>();
    }

    // The template racer released, with its animator paused so that only the controller's rules
    // act on the parameters; gravity off when `gravity` is false (a racer held in the air).
    PlayerControl* spawnRulesOnly(engine::vec3 position, bool gravity = true) {
        PlayerControl* racer = spawn(position);
        if (!racer) return nullptr;
        racer->anim->setEnabled(false);
        racer->rb->setUseGravity(gravity);
        release(*racer);
        return racer;
    }

    // What the race start does to a racer: rotation frozen, "Start", released.
    static void release(PlayerControl& racer) {
        racer.rb->setConstraints(112);
        if (racer.anim) racer.anim->setTrigger("Start");
        racer.isStart = true;
        racer.startX = engine::Input::mousePosition().x;
    }

    // The level's GameManager (with the first scene's marker, so it stays); `started` as after the
    // first touch.
    GameManager* gameManager(bool started) {
        runtime.createObject("FromZero");
        auto* game = runtime.createObject("GameManager")->addComponent<GameManager>();
        game->isGameStart = started;
        return game;
    }

    void frames(long long n) { host.runFrames(n); }

    engine::Runtime runtime;
    engine::HeadlessHost host;
};

}  // namespace runner_test
