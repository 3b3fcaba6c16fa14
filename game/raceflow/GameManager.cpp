/*
 * Carries a level from creation to its result. Creation registers the object as the race session
 * and finds the player; the start step then prepares the finish row, attaches the listeners and
 * loads the settings, in that order. StartGame and EndGame pass the race's progress on as
 * messages, and racers report their result through EndGameFor. Both sound switches end in
 * applySwitch, which sets the mixer, updates the settings held by ResourceManager and saves them.
 */
#include "game/raceflow/GameManager.h"

#include <charconv>
#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/persistence/Constant.h"
#include "game/persistence/SaveSystem.h"
#include "game/profile/ResourceManager.h"
#include "game/raceflow/AnimateToggle.h"
#include "game/raceflow/FinishRow.h"
#include "game/raceflow/UIOperations.h"
#include "game/racer/PlayerControl.h"

namespace {
constexpr const char* kPrivacyUrlVariable = "VAULTRUN_PRIVACY_URL";
constexpr float kVolumeOn = 0;
constexpr float kVolumeOff = -80;
}  // namespace

void GameManager::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("maxLevel", maxLevel).field("isGameStart", isGameStart).field("virtualCamera", virtualCamera);
    f.field("player", player).field("finishCube", finishCube).field("basePoint", basePoint);
    f.field("plusPoint", plusPoint).field("isEndGame", isEndGame);
    f.field("bgmMixer", bgmMixer).field("sfxMixer", sfxMixer);
    f.field("bgmToggle", bgmToggle).field("sfxToggle", sfxToggle).field("privacyBtn", privacyBtn);
    f.method("StartGame", &GameManager::StartGame).method("EndGame", &GameManager::EndGame);
}

// The whole piece has to be a number, because from_chars alone would stop happily after the 7 of
// "7b". "Level_7" and "Level_7_b" give 7; "Level", "Level_" and "Level_7b" give none, as does a
// number too large for an int.
std::optional<int> levelNumberOf(const std::string& sceneName) {
    size_t first = sceneName.find('_');
    if (first == std::string::npos) return std::nullopt;
    size_t second = sceneName.find('_', first + 1);
    // substr takes a length, not an end: in "A_12_b" the separators are at 1 and 4, so 4 - 1 - 1 =
    // 2 characters are read.
    std::string piece =
        sceneName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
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
    // Needs the base call first, since it asks which object is the instance; a duplicate manager
    // must not take over as the race session.
    if (Instance() == this) Utility::Published<RaceSession>::publish(*this, *this);
    firstSceneGuard(runtime());
    // A tagged object replaces the `player` set in the scene, whatever its lookup gives; without
    // one the scene's value stays.
    if (engine::SceneObject* p = runtime().findWithTag("Player")) player = p->getComponent<PlayerControl>();
}

// The listeners must be attached before LoadSetting, or the change events it raises would reach
// neither the mixers nor the settings.
void GameManager::onStart() {
    ChangeEnemyPoint();
    InitListener();
    LoadSetting();
}

void GameManager::ChangeEnemyPoint() {
    FinishRow* row = FinishRow::current();
    // Overwrites the scene's finishCube even when there is no row, so null here means the level
    // has no finish platform.
    finishCube = row ? row->platformObject() : nullptr;
    if (row) row->GiveRowPoints(basePoint, plusPoint);
}

void GameManager::onUpdate() {
    // Development shortcut: reload the level.
    if (engine::Input::getKeyDown(engine::Key::K)) runtime().loadScene(runtime().activeScene().name);
}

void GameManager::StartGame() {
    // Set before the message goes out, so listeners of OnGameStart already find raceStarted()
    // true.
    isGameStart = true;
    if (UIOperations* ui = UIOperations::Instance())
        ui->StartPlaying();
    else
        engine::Log::warning("GameManager: no UIOperations in the scene; the racers stay where they are");
    OnGameStart.Send();
}

void GameManager::EndGame(bool isVictory) {
    OnGameEnd.Send(isVictory);
}

void GameManager::EndGameFor(const PlayerControl* racer, bool racerWon) {
    // True only when the local racer itself won. The null test matters because a null racer would
    // otherwise equal an unset `player` and count as a victory.
    EndGame(racerWon && racer && racer == player.get());
}

void GameManager::ClearChild(engine::Transform* parent) {
    if (!parent) return;
    // Destruction waits for the end of the frame, so the child list does not change under this
    // loop, and the old children are still present for code that runs later in the same frame.
    for (engine::Transform* c : parent->children())
        parent->sceneObject().runtime().destroy(&c->sceneObject());
}

std::optional<std::string> GameManager::privacyUrl() {
    const char* env = std::getenv(kPrivacyUrlVariable);
    if (!env || !engine::Browser::isOpenableUrl(env)) return std::nullopt;
    return std::string(env);
}

void GameManager::InitListener() {
    if (bgmToggle) bgmToggle->onValueChanged.addListener(this, &GameManager::ToggleBGM);
    if (sfxToggle) sfxToggle->onValueChanged.addListener(this, &GameManager::ToggleSFX);
    if (!privacyBtn) return;
    if (privacyUrl()) {
        privacyBtn->onClick.addListener(this, &GameManager::OnClickPrivacy);
        return;
    }
    // Reached only without a usable address. An unset or empty variable hides the button silently;
    // the warning is for text that was refused.
    if (const char* env = std::getenv(kPrivacyUrlVariable); env && *env)
        engine::Log::warning(std::string(kPrivacyUrlVariable) +
                             " is not an http or https address: the privacy button is hidden");
    privacyBtn->sceneObject().setActive(false);
}

void GameManager::LoadSetting() {
    // Each AnimateToggle gets its InitListener call before the setIsOn calls below, which can
    // raise the toggle's change event.
    for (engine::ui::Toggle* t : {bgmToggle.get(), sfxToggle.get()})
        if (AnimateToggle* anim = t ? t->getComponent<AnimateToggle>() : nullptr) anim->InitListener();
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        engine::Log::warning("GameManager: no ResourceManager; the switches keep their scene state");
        return;
    }
    if (bgmToggle) bgmToggle->setIsOn(resources->SettingData().isBgm);
    if (sfxToggle) sfxToggle->setIsOn(resources->SettingData().isSfx);
}

namespace {
void applySwitch(const std::shared_ptr<engine::AudioMixer>& mixer, bool isOn,
                 bool GameData::SettingData::*flag) {
    // Done before the ResourceManager check, so the sound still follows the switch when the
    // setting cannot be saved.
    if (mixer) mixer->setFloat("Volume", isOn ? kVolumeOn : kVolumeOff);
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        engine::Log::warning("GameManager: no ResourceManager; the setting is not saved");
        return;
    }
    // `flag` is a pointer to member, which lets one function serve both settings: ToggleSFX(false)
    // sets the sfxMixer's volume to -80, clears isSfx and saves the whole settings record.
    resources->SettingData().*flag = isOn;
    SaveSystem::SaveData(resources->SettingData(), Constant::SETTING_DATA_FILE);
}
}  // namespace

void GameManager::ToggleBGM(bool isOn) {
    applySwitch(bgmMixer, isOn, &GameData::SettingData::isBgm);
}

void GameManager::ToggleSFX(bool isOn) {
    applySwitch(sfxMixer, isOn, &GameData::SettingData::isSfx);
}

void GameManager::OnClickPrivacy() {
    if (const std::optional<std::string> url = privacyUrl()) engine::Browser::openUrl(*url);
}
