#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"
#include "support/ContentWorld.h"

namespace fight_test {

// Every end of the level, in order.
struct EndRecorder {
    std::vector<bool> ends;
    void OnGameEnd(bool isVictory) { ends.push_back(isVictory); }
};

// A runtime on the shipped content, stepped headless at 60 frames a second.
class FightWorld : public testsupport::ContentWorld {
public:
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
        engine::SceneObject* o = spawn("templates/Racer", position);
        if (!o) return nullptr;
        o->setTag(tag);
        if (game && tag == "Player") game->player = o->getComponent<PlayerControl>();
        frames(1);
        return o->getComponent<PlayerControl>();
    }

    GameManager* game = nullptr;
    EndRecorder ends;
};

}  // namespace fight_test
