#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "game/framework/Message.h"
#include "game/framework/Singleton.h"
#include "game/racer/RaceSession.h"

namespace engine {
class AudioMixer;
class Transform;
namespace ui {
class Button;
class Toggle;
}  // namespace ui
}  // namespace engine
class PlayerControl;

// The controlling object of one level: the level events, whether the race has started and whether a
// racer reached the finish platform, the music and sound switches of the level menu, and the guard that
// sends a level opened on its own to the first scene. Every level scene has its own (isDestroyOnLoad
// stays true).
//
// Before its first tick it numbers the finish row, wires the switches and the privacy button (or hides
// the button when no privacy page is configured), and shows
// the saved settings on the switches; a switch set to another state than it shows raises its event, so
// the mixer and the settings file follow as if the user had switched it.
class GameManager : public Utility::Singleton<GameManager>, public RaceSession {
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
    std::shared_ptr<engine::AudioMixer> bgmMixer;
    std::shared_ptr<engine::AudioMixer> sfxMixer;
    engine::Ref<engine::ui::Toggle> bgmToggle;
    engine::Ref<engine::ui::Toggle> sfxToggle;
    engine::Ref<engine::ui::Button> privacyBtn;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Starts the race: isGameStart, the racers and the playing screen, then OnGameStart. Not guarded
    // against a second call (the start area checks isGameStart).
    void StartGame();
    // Sends OnGameEnd; nothing else, and not guarded either.
    void EndGame(bool isVictory);
    // Ends the level with the result of the racer that fought or was pushed off the finish platform:
    // the level is the local racer's, so a bot's win there is the player's defeat.
    void EndGameFor(const PlayerControl* racer, bool racerWon);
    // Destroys every child of `parent` (at the end of the frame); a null parent does nothing.
    static void ClearChild(engine::Transform* parent);

    // What the racers see of the level (RaceSession).
    bool raceStarted() const override { return isGameStart; }
    engine::SceneObject* followCamera() const override { return virtualCamera.get(); }
    PlayerControl* localRacer() const override { return player.get(); }
    Generic::Message<bool>& raceEnded() override { return OnGameEnd; }
    void endRaceFor(const PlayerControl* racer, bool racerWon) override { EndGameFor(racer, racerWon); }

    // The privacy page: $VAULTRUN_PRIVACY_URL when it holds an http or https address, else none, and
    // then the privacy button is hidden rather than leading nowhere.
    static std::optional<std::string> privacyUrl();

private:
    void ToggleBGM(bool isOn);
    void ToggleSFX(bool isOn);
    void OnClickPrivacy();
    void InitListener();
    void LoadSetting();
    // Gives the finish row's enemies their points through the level's finish platform, if any.
    void ChangeEnemyPoint();
};

// The level number of a scene: its name split at "_", the second piece read as a decimal integer.
std::optional<int> levelNumberOf(const std::string& sceneName);
// The first-scene guard: without a "FromZero" object, build index 0 replaces the current scene.
void firstSceneGuard(engine::Runtime& runtime);
