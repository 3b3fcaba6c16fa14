#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "support/FixturePath.h"

namespace fight_test {

inline std::string fixture(const std::string& name) {
    return testsupport::fixturePath("fight/" + name);
}

// Every end of the level, in order.
struct EndRecorder {
    std::vector<bool> ends;
    void OnGameEnd(bool isVictory) { ends.push_back(isVictory); }
};

// A runtime on the shipped content, stepped headless at 60 frames a second.
class FightWorld {
public:
    FightWorld() : runtime(engine::RuntimeOptions{VAULTRUN_CONTENT_DIR, 12345}), host(runtime) {
        runtime.makeCurrent();
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~FightWorld() { engine::Log::setEcho(true); }

    // The level's GameManager, with the first scene's marker so that no boot scene is loaded; its
    // ends are recorded.
    GameManager* gameManager() {
        runtime.createObject("FromZero");
        game = runtime.createObject("GameManager")->addComponent<GameManager>();
        game->OnGameEnd.AddListener(&ends, &EndRecorder::OnGameEnd);
        return game;
    }

    // The racer template at `position`, after its first frame.
    PlayerControl* racer(engine::vec3 position, const std::string& tag = "Player") {
        engine::SceneObject* o = runtime.instantiate("templates/Racer", position);
        if (!o) return nullptr;
        o->setTag(tag);
        if (game && tag == "Player") game->player = o->getComponent<PlayerControl>();
        host.runFrames(1);
        return o->getComponent<PlayerControl>();
    }

    void frames(long long n) { host.runFrames(n); }

    engine::Runtime runtime;
    engine::HeadlessHost host;
    GameManager* game = nullptr;
    EndRecorder ends;
};

}  // namespace fight_test
