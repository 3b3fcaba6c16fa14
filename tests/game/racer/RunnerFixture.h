#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/PlayerSpeedAdjust.h"
#include "game/racer/RaycastObservor.h"
#include "support/ContentWorld.h"
#include "support/FixturePath.h"

namespace runner_test {

// A runtime on the shipped content (the real racer template, animator graph and clips), stepped
// headless at 60 frames a second.
class RunnerWorld : public testsupport::ContentWorld {
public:
    void loadCourse(const std::string& file = testsupport::fixturePath("runner/Course.json")) {
        loadNow(file);
    }

    // The racer template at `position`; its start-up has run after the first frame.
    PlayerControl* spawn(engine::vec3 position) {
        return spawnStarted<PlayerControl>("templates/Racer", position);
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
};

}  // namespace runner_test
