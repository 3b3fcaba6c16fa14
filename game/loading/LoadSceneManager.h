#pragma once
#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "game/framework/Message.h"
#include "game/framework/Singleton.h"

namespace engine {
class SceneLoadOperation;
}

// Loads another scene in the background while a loading panel plays, and lets the engine switch to it
// as soon as it is ready (the switch does not wait for the panel's animation). One load at a time: a
// new load takes the place of the one in progress.
//
// The loads are timed routines the caller starts on the manager:
//   manager->startRoutine(manager->LoadScene("Level_2", 0.5f));
// Scene buttons use LoadSceneByName / LoadSceneByIndex, which start them.
class LoadSceneManager : public Utility::Singleton<LoadSceneManager> {
public:
    // Sent on every frame from the moment the loaded scene is ready until the switch has happened.
    Generic::Message<> OnLoadSceneDone;
    // The panel created at the start of each load; none: loads go without a panel.
    engine::TemplateRef loadingPanel;

    // Waits `delay` game seconds (0 still waits for a later frame), then loads `sceneName`.
    engine::Routine LoadScene(std::string sceneName, float delay);
    // Loads the scene at `sceneIndex` of the build list at once.
    engine::Routine LoadScene(int sceneIndex);

    // Scene-callable: start the routines above on this manager.
    void LoadSceneByName(std::string sceneName, float delay);
    void LoadSceneByIndex(int sceneIndex);

    // The load in progress (none before the first load; it stays once the load is done).
    const std::shared_ptr<engine::SceneLoadOperation>& loadInProgress() const { return gameSceneLoader; }

    void describe(engine::Fields& f) override;

private:
    // Lets the load in progress switch to its scene; heard from the panel's OnAnimateDone.
    void ShowScene();
    // Creates the panel and starts the background load, held before its switch.
    std::shared_ptr<engine::SceneLoadOperation> beginLoad(const std::string& sceneName);
    // One pass of the wait for the switch; false once the load is done.
    bool stillLoading(engine::SceneLoadOperation& op);

    std::shared_ptr<engine::SceneLoadOperation> gameSceneLoader;
};
