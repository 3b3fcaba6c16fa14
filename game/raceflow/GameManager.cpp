#include "game/raceflow/GameManager.h"

#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "game/racer/PlayerControl.h"

VAULTRUN_COMPONENT(GameManager);

void GameManager::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("maxLevel", maxLevel).field("isGameStart", isGameStart).field("virtualCamera", virtualCamera);
    f.field("player", player).field("finishCube", finishCube).field("basePoint", basePoint);
    f.field("plusPoint", plusPoint).field("isEndGame", isEndGame);
    f.method("StartGame", &GameManager::StartGame).method("EndGame", &GameManager::EndGame);
}

std::optional<int> levelNumberOf(const std::string& sceneName) {
    size_t first = sceneName.find('_');
    if (first == std::string::npos) return std::nullopt;
    size_t second = sceneName.find('_', first + 1);
    std::string piece = sceneName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    int value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size() || piece.empty()) return std::nullopt;
    return value;
}

void firstSceneGuard(engine::Runtime& runtime) {
    if (!runtime.findAny("FromZero")) runtime.loadScene(0);
}

void GameManager::onCreate() {
    Singleton::onCreate();
    firstSceneGuard(runtime());
    if (engine::SceneObject* p = runtime().findWithTag("Player")) player = p->getComponent<PlayerControl>();
}

void GameManager::onUpdate() {
    // Development shortcut: reload the level.
    if (engine::Input::getKeyDown(engine::Key::K)) runtime().loadScene(runtime().activeScene().name);
}

void GameManager::StartGame() {
    isGameStart = true;
    OnGameStart.Send();
}

void GameManager::EndGame(bool isVictory) { OnGameEnd.Send(isVictory); }

void GameManager::ClearChild(engine::Transform* parent) {
    if (!parent) return;
    for (engine::Transform* c : parent->children()) parent->sceneObject().runtime().destroy(&c->sceneObject());
}
