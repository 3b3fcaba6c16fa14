#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/framework/Singleton.h"

namespace engine {
class Animator;
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine
class Data;

// The level's screen canvas (tagged "MainCanvas"): switches between the start, playing and finish
// screens, releases the racers when the race starts, shows the race time, the local racer's place and
// the final result, unlocks the next level, and holds the operations of the screens' buttons. The local
// racer is the one the main camera's MyPlayer holds.
//
// Before its first tick it reads the level number from the scene name; a scene without one is logged
// and the canvas then stays as the scene has it. Buttons that lead to a scene the build does not have
// yet ("Shop", "MenuMulti") show the coming-soon notice instead.
class UIOperations : public Utility::Singleton<UIOperations> {
public:
    // The multiplayer level: it has no level number, and says nothing about it.
    static constexpr const char* kOnlineLevel = "New Level Multi";
    // Behind the result card the local racer's finish view stands this much further off and looks
    // this much higher, so the whole runner (celebrating or slumped) fits in the strip below the card.
    static constexpr float kResultViewBack = 2.0f;
    static constexpr float kResultViewLift = 8.6f;

    engine::Ref<engine::SceneObject> StartScreen;
    engine::Ref<engine::SceneObject> PlayingScreen;
    engine::Ref<engine::SceneObject> FinishScreen;
    int thisLevel = 0;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<engine::ui::Text> finalTimeText;
    engine::Ref<engine::ui::Text> finishNxtLvl;
    engine::Ref<engine::ui::Text> playerPlace;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Transform> contentLevels;
    engine::TemplateRef prefabLevelUnlocked;
    engine::TemplateRef prefabLevelCurrent;
    engine::TemplateRef prefabLevelLocked;
    engine::Ref<engine::ui::RectTransform> ComingSoonObj;
    engine::Ref<engine::ui::Button> resetBtn;
    engine::Ref<engine::SceneObject> victoryScreen;
    engine::Ref<engine::SceneObject> loseScreen;

    void StartPlaying();
    void DisplayFinishScreen();
    void Replay();
    void NextLevel();
    void ShowShopScene();
    void ResetButton();
    void MultiplayerButton();
    void DisplayLevels();
    void HideLevels();
    void ComingSoon();
    void EnableItem(engine::Ref<engine::SceneObject> go);
    void DisableItem(engine::Ref<engine::SceneObject> go);
    void InstantiateLevels(const Data& data);

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    void OnEndGame(bool isVictory);
    void showCourseEnd(bool isVictory);
    void liftFinishView();

    bool viewLifted = false;
    int maxLevel() const;
};
