/*
 * Runs scene loads as routines: LoadScene has beginLoad create the panel and start a held load,
 * then polls stillLoading at the end of each frame until the load is done or replaced.
 * gameSceneLoader is the state they share, naming the current load. The switch can be released
 * from two sides: by stillLoading once progress reaches 0.9, or by ShowScene when the panel's
 * animation ends.
 */
#include "game/loading/LoadSceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/loading/LoadingPanel.h"

namespace {
// The engine holds a background load at this progress until it may switch.
constexpr float kReadyProgress = 0.9f;
}  // namespace

void LoadSceneManager::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("loadingPanel", loadingPanel);
    f.method("LoadSceneByName", &LoadSceneManager::LoadSceneByName)
        .method("LoadSceneByIndex", &LoadSceneManager::LoadSceneByIndex);
}

// The name is taken by value because the routine is suspended before it uses it; a reference could
// dangle by then.
engine::Routine LoadSceneManager::LoadScene(std::string sceneName, float delay) {
    co_await engine::waitSeconds(delay);
    // This local pointer keeps the operation alive after a newer load has replaced
    // gameSceneLoader, so *op stays valid for the last check.
    std::shared_ptr<engine::SceneLoadOperation> op = beginLoad(sceneName);
    while (stillLoading(*op)) co_await engine::endOfFrame();
}

engine::Routine LoadSceneManager::LoadScene(int sceneIndex) {
    const auto& list = runtime().buildList();
    // With three scenes in the list, 0 to 2 pass; -1 and 3 are logged and end the routine before a
    // panel is created.
    if (sceneIndex < 0 || sceneIndex >= static_cast<int>(list.size())) {
        engine::Log::error("Scene with build index " + std::to_string(sceneIndex) + " couldn't be loaded");
        co_return;
    }
    std::shared_ptr<engine::SceneLoadOperation> op = beginLoad(list[static_cast<size_t>(sceneIndex)].name);
    while (stillLoading(*op)) co_await engine::endOfFrame();
}

std::shared_ptr<engine::SceneLoadOperation> LoadSceneManager::beginLoad(const std::string& sceneName) {
    // Cleared first, so a ShowScene call that comes before the new operation is stored has nothing
    // to release.
    gameSceneLoader.reset();
    if (loadingPanel) {
        engine::SceneObject* copy = runtime().instantiate(loadingPanel.path);
        if (LoadingPanel* panel = copy ? copy->getComponentInChildren<LoadingPanel>() : nullptr)
            panel->OnAnimateDone().AddListener(this, &LoadSceneManager::ShowScene);
        else
            engine::Log::warning("LoadSceneManager: " + loadingPanel.path + " has no LoadingPanel");
    }
    std::shared_ptr<engine::SceneLoadOperation> op = runtime().loadSceneAsync(sceneName);
    // Holds the switch until stillLoading or ShowScene sets the flag again.
    op->allowSceneActivation = false;
    gameSceneLoader = op;
    return op;
}

bool LoadSceneManager::stillLoading(engine::SceneLoadOperation& op) {
    // An unknown scene comes back done at once: the engine has logged the refusal.
    // A later load took its place: that one's routine carries on, this one has nothing left to wait for.
    if (op.isDone() || gameSceneLoader.get() != &op) return false;
    if (op.progress() >= kReadyProgress) {
        OnLoadSceneDone.Send();
        op.allowSceneActivation = true;
    }
    return true;
}

void LoadSceneManager::LoadSceneByName(std::string sceneName, float delay) {
    startRoutine(LoadScene(std::move(sceneName), delay));
}

void LoadSceneManager::LoadSceneByIndex(int sceneIndex) {
    startRoutine(LoadScene(sceneIndex));
}

void LoadSceneManager::ShowScene() {
    if (gameSceneLoader) gameSceneLoader->allowSceneActivation = true;
}
