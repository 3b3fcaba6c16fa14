#pragma once
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "game/framework/Message.h"
#include "game/framework/Singleton.h"

class PlayerControl;

// The controlling object of one level: the level events, whether the race has started and whether a
// racer reached the finish platform, and the guard that sends a level opened on its own to the first
// scene. Every level scene has its own (isDestroyOnLoad stays true).
class GameManager : public Utility::Singleton<GameManager> {
public:
    Generic::Message<> OnGameStart;
    Generic::Message<> OnSpawnDone;
    Generic::Message<bool> OnGameEnd;

    int maxLevel = 3;
    bool isGameStart = false;
    engine::Ref<engine::SceneObject> virtualCamera;
    engine::Ref<PlayerControl> player;
    engine::Ref<engine::SceneObject> finishCube;
    int basePoint = 50;
    int plusPoint = 4;
    bool isEndGame = false;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onUpdate() override;

    void StartGame();
    void EndGame(bool isVictory);
    static void ClearChild(engine::Transform* parent);
};

// The level number of a scene: its name split at "_", the second piece read as a decimal integer.
std::optional<int> levelNumberOf(const std::string& sceneName);
// The first-scene guard: without a "FromZero" object, build index 0 replaces the current scene.
void firstSceneGuard(engine::Runtime& runtime);
