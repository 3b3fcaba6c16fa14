/*
 * Takes a level's canvas from start through play to the result card. onStart reads the level
 * number and subscribes to the end of the game; StartPlaying releases the racers and connects the
 * local one to the progress bar and place text. OnEndGame fills the card through
 * DisplayFinishScreen and then corrects it for the last level. The card, the next-level choice and
 * the level list all depend on thisLevel, so it has to be set before they are used.
 */
#include "game/raceflow/UIOperations.h"

#include <algorithm>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Input.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkService.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/persistence/Data.h"
#include "game/profile/PlayerData.h"
#include "game/profile/ResourceManager.h"
#include "game/raceflow/ComingSoonSequence.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/MyPlayer.h"
#include "game/raceflow/ProgressRaceBar.h"
#include "game/raceflow/RaceText.h"
#include "game/racer/PlayerControl.h"

namespace {
constexpr int kFreezeRotation = 112;

// An unassigned reference is skipped, so a canvas that lacks one of its screens still goes through
// the other steps.
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Calls a scene-callable method by name on the first component of `object` that names it; false when
// none does. Used for entries whose component comes from another part of the game.
bool callByName(engine::SceneObject& object, const std::string& method, const engine::json& args) {
    for (auto& c : object.components()) {
        if (c->isDestroyed()) continue;
        engine::Fields f = engine::Fields::lister(c.get());
        c->describe(f);
        if (const engine::FieldMethod* m = f.findMethod(method)) {
            std::string error;
            if (!m->invoke(*c, args, nullptr, error)) engine::Log::warning(method + ": " + error);
            // Finding the method counts as success even if the call fails: the failure is logged
            // and no later component is tried.
            return true;
        }
    }
    return false;
}

void setChildText(engine::SceneObject& entry, const std::string& child, const std::string& text) {
    engine::Transform* t = entry.transform().find(child);
    // A missing child, or one without a Text, leaves the entry as its prefab has it.
    engine::ui::Text* label = t ? t->sceneObject().getComponent<engine::ui::Text>() : nullptr;
    if (label) label->setText(text);
}
}  // namespace

void UIOperations::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("StartScreen", StartScreen)
        .field("PlayingScreen", PlayingScreen)
        .field("FinishScreen", FinishScreen);
    f.field("thisLevel", thisLevel).field("levelText", levelText).field("timeText", timeText);
    f.field("finalTimeText", finalTimeText)
        .field("finishNxtLvl", finishNxtLvl)
        .field("playerPlace", playerPlace);
    f.field("contentLevels", contentLevels).field("prefabLevelUnlocked", prefabLevelUnlocked);
    f.field("prefabLevelCurrent", prefabLevelCurrent).field("prefabLevelLocked", prefabLevelLocked);
    f.field("ComingSoonObj", ComingSoonObj).field("resetBtn", resetBtn);
    f.field("victoryScreen", victoryScreen).field("loseScreen", loseScreen);
    f.method("StartPlaying", &UIOperations::StartPlaying)
        .method("DisplayFinishScreen", &UIOperations::DisplayFinishScreen);
    f.method("Replay", &UIOperations::Replay).method("NextLevel", &UIOperations::NextLevel);
    f.method("ShowShopScene", &UIOperations::ShowShopScene).method("ResetButton", &UIOperations::ResetButton);
    f.method("MultiplayerButton", &UIOperations::MultiplayerButton);
    f.method("DisplayLevels", &UIOperations::DisplayLevels).method("HideLevels", &UIOperations::HideLevels);
    f.method("ComingSoon", &UIOperations::ComingSoon);
    f.method("EnableItem", &UIOperations::EnableItem).method("DisableItem", &UIOperations::DisableItem);
}

// The value is asked for at each use, with a course of three levels assumed when there is no
// GameManager.
int UIOperations::maxLevel() const {
    GameManager* game = GameManager::Instance();
    return game ? game->maxLevel : 3;
}

void UIOperations::onStart() {
    // Taken before the level check, so DisplayLevels and HideLevels also work in a scene whose
    // name has no number.
    anim = getComponent<engine::Animator>();
    std::optional<int> level = levelNumberOf(runtime().activeScene().name);
    // Both returns below leave OnGameEnd without this listener, and thisLevel keeps the value it
    // had.
    if (!level) {
        // The online level is numberless by design: its own race shows the finish card.
        if (runtime().activeScene().name == kOnlineLevel) return;
        engine::Log::error("UIOperations: the scene name '" + runtime().activeScene().name +
                           "' has no level number");
        return;
    }
    thisLevel = *level;
    if (levelText) levelText->setText(std::to_string(thisLevel));
    if (GameManager* game = GameManager::Instance())
        game->OnGameEnd.AddListener(this, &UIOperations::OnEndGame);
}

void UIOperations::StartPlaying() {
    // Read once, so that all racers get the same starting x.
    float pointerX = engine::Input::mousePosition().x;
    // The racers are gathered first, so nothing done to one of them can disturb the walk over the
    // scene's objects.
    std::vector<PlayerControl*> racers;
    runtime().forEachObject(
        [&](engine::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            if (auto* pc = o.getComponent<PlayerControl>()) racers.push_back(pc);
        },
        false);
    for (PlayerControl* pc : racers) {
        engine::SceneObject& racer = pc->sceneObject();
        // The reference held by the PlayerControl wins; the lookup on the racer is for one that
        // has none set. The animator below follows the same rule, but searches the children too.
        engine::RigidBody* rb = pc->rb ? pc->rb.get() : racer.getComponent<engine::RigidBody>();
        if (rb) rb->setConstraints(kFreezeRotation);
        engine::Animator* animator =
            pc->anim ? pc->anim.get() : racer.getComponentInChildren<engine::Animator>();
        if (animator) animator->setTrigger("Start");
        // The routine is started on this canvas, although the timer belongs to the racer. Each
        // racer with a HandleClassement gets one, and all are given the same timeText.
        if (auto* timer = racer.getComponent<HandleClassement>())
            startRoutine(timer->calculateTime(timeText));
        pc->CreateRevivePos();
        pc->isStart = true;
        pc->startX = pointerX;
    }

    show(StartScreen, false);
    show(PlayingScreen, true);

    engine::SceneObject* local = MyPlayer::localRacer(runtime());
    if (PlayingScreen) {
        engine::Transform* barObject = PlayingScreen->transform().find("RaceProgressBar");
        ProgressRaceBar* bar = barObject ? barObject->sceneObject().getComponent<ProgressRaceBar>() : nullptr;
        // Without a local racer the bar is handed null, and the place text below is not connected
        // to anyone.
        if (bar) bar->AttachPlayer(local ? &local->transform() : nullptr);
    }
    if (auto* place = local ? local->getComponent<HandleClassement>() : nullptr)
        place->classementText = playerPlace;
}

void UIOperations::OnEndGame(bool isVictory) {
    if (resetBtn) resetBtn->sceneObject().setActive(false);
    show(FinishScreen, true);
    DisplayFinishScreen();
    show(victoryScreen, isVictory);
    show(loseScreen, !isVictory);
    liftFinishView();
    // Has to follow DisplayFinishScreen, which names the next level: after level 3 of 3 the card
    // reads "Level 4" until this replaces it.
    if (thisLevel >= maxLevel()) showCourseEnd(isVictory);
}

// The card covers the middle of the screen, where the finish view holds the player's runner: the view
// draws back and looks higher, so the runner celebrating or taking the loss stands in the strip below
// the card. A runner still on the course gets this view when it crosses the line.
void UIOperations::liftFinishView() {
    engine::SceneObject* local = MyPlayer::localRacer(runtime());
    auto* control = local ? local->getComponent<PlayerControl>() : nullptr;
    // The offsets are changed in place, so a second run would add up: a follow offset of (0, 5,
    // -10) becomes (0, 10, -20), and would become (0, 20, -40). The flag is set only once a finish
    // camera is found, so a call without one does not use up the change.
    if (!control || !control->finishCamera || viewLifted) return;
    viewLifted = true;
    engine::VirtualCamera& view = *control->finishCamera;
    view.setFollowOffset(view.followOffset() * kResultViewBack);
    view.setLookAtOffset(view.lookAtOffset() + engine::vec3(0, kResultViewLift, 0));
}

// There is no level after the last one: the card says the course is complete (or that this is the
// last level) instead of naming one, and its next-level button, which replays, says so.
void UIOperations::showCourseEnd(bool isVictory) {
    if (!finishNxtLvl) return;
    // Winning level 3 of 3 gives "COURSE" over "Complete!", and losing it gives "LAST" over "Level
    // 3".
    finishNxtLvl->setText(isVictory ? "Complete!" : "Level " + std::to_string(thisLevel));
    // The paths below depend on the layout: "Caption" shares a parent with finishNxtLvl, and
    // "NextLevelButton" stands beside that parent. Renaming or moving these objects makes the
    // search miss, and their old text stays.
    engine::Transform* pill = finishNxtLvl->transform().parent();
    auto textAt = [](engine::Transform* from, const std::string& path) -> engine::ui::Text* {
        engine::Transform* t = from ? from->find(path) : nullptr;
        return t ? t->sceneObject().getComponent<engine::ui::Text>() : nullptr;
    };
    if (engine::ui::Text* caption = textAt(pill, "Caption")) caption->setText(isVictory ? "COURSE" : "LAST");
    if (engine::ui::Text* button = textAt(pill ? pill->parent() : nullptr, "NextLevelButton/Label"))
        button->setText("PLAY AGAIN");
}

// The scene can call this by name too. It hides the other two screens but does not show
// FinishScreen, which OnEndGame does before calling it.
void UIOperations::DisplayFinishScreen() {
    show(StartScreen, false);
    show(PlayingScreen, false);
    if (finishNxtLvl) finishNxtLvl->setText("Level " + std::to_string(thisLevel + 1));
    engine::SceneObject* local = MyPlayer::localRacer(runtime());
    // The final time and the unlock both come from the local racer's components, so without that
    // racer neither is touched.
    if (!local) return;
    if (auto* timer = local->getComponent<HandleClassement>()) {
        float finalTime = timer->getFinalTime();
        if (finalTimeText) finalTimeText->setText(twoDecimals(finalTime) + " Seconds");
    }
    // Nothing is unlocked past the end: with three levels, level 2 passes "3" to the profile and
    // level 3 passes nothing.
    if (thisLevel < maxLevel())
        if (auto* profile = local->getComponent<PlayerData>())
            profile->UpdateLevelData(std::to_string(thisLevel + 1));
}

void UIOperations::Replay() {
    // Goes by build index through the network service, while ResetButton reloads by name through
    // the runtime.
    engine::net::NetworkService::current().loadLevel(runtime().activeScene().buildIndex);
}

void UIOperations::NextLevel() {
    if (thisLevel >= maxLevel()) {
        Replay();
        return;
    }
    int next = thisLevel + 1;
    // Stored before the load is asked for, so the number is in place when the next scene starts.
    // From level 1 this stores 2.
    if (ResourceManager* resources = ResourceManager::Instance()) resources->currentLevel = next;
    engine::net::NetworkService::current().loadLevel("Level_" + std::to_string(next));
}

void UIOperations::ShowShopScene() {
    if (!runtime().sceneByName("Shop")) {
        ComingSoon();
        return;
    }
    engine::net::NetworkService::current().loadLevel("Shop");
}

void UIOperations::ResetButton() {
    runtime().loadScene(runtime().activeScene().name);
}

void UIOperations::MultiplayerButton() {
    if (!runtime().sceneByName("MenuMulti")) {
        ComingSoon();
        return;
    }
    // The network session is left before the menu loads, and the load itself goes through the
    // runtime instead of the network service.
    engine::net::NetworkService::current().disconnect();
    runtime().loadScene("MenuMulti");
}

void UIOperations::DisplayLevels() {
    if (anim) anim->setBool("DisplayingLevels", true);
}

void UIOperations::HideLevels() {
    if (anim) anim->setBool("DisplayingLevels", false);
}

void UIOperations::ComingSoon() {
    // Pressing again restarts the notice. The old routine is stopped first, then the moves it
    // began, and only then does a new one start, so two sequences do not pull at the same object.
    stopRoutine("ComingSoon");
    engine::Transform* notice = ComingSoonObj ? &ComingSoonObj->transform() : nullptr;
    StopComingSoonMoves(notice);
    startRoutine("ComingSoon", ComingSoonSequence(notice));
}

void UIOperations::EnableItem(engine::Ref<engine::SceneObject> go) {
    show(go, true);
}

void UIOperations::DisableItem(engine::Ref<engine::SceneObject> go) {
    show(go, false);
}

// Fills the list in two runs, unlocked levels first and locked ones after. With 2 of 5 unlocked
// while level 2 is played, entry 1 uses the unlocked prefab, entry 2 the current one and entries 3
// to 5 the locked one.
void UIOperations::InstantiateLevels(const Data& data) {
    long long last = data.unlockedLevel();
    // A damaged save must not make the list endless.
    constexpr long long kMostEntries = 1000;
    // The cap also keeps the later casts to int in range.
    if (last > kMostEntries) last = kMostEntries;
    engine::Transform* parent = contentLevels.get();
    auto entry = [&](const engine::TemplateRef& prefab, int n) -> engine::SceneObject* {
        engine::SceneObject* o = prefab ? runtime().instantiate(prefab.path, {}, {}, parent) : nullptr;
        // An unset prefab or a failed creation costs only this entry: both loops skip a null and
        // go on to the next number.
        if (!o) return nullptr;
        // The entry's LevelItemSc names the scene it loads.
        callByName(*o, "SetLevelName", engine::json::array({"New Level " + std::to_string(n)}));
        setChildText(*o, "Number", std::to_string(n));
        return o;
    };
    for (long long n = 1; n <= last; ++n) {
        engine::SceneObject* o = entry(n == thisLevel ? prefabLevelCurrent : prefabLevelUnlocked, int(n));
        if (!o) continue;
        // Saved entries count from 0, so level 1 is looked up under 0. A level without one keeps
        // the prefab's time text.
        if (const LevelItemData* item = data.levelsUnlocked.find(n - 1))
            setChildText(*o, "Time", item->GetBestTime() + "'");
    }
    // A negative count is raised to 0, so the locked entries start at 1. With 3 unlocked of 3 the
    // loop starts at 4 and makes none.
    for (long long n = std::max(last, 0LL) + 1; n <= std::min<long long>(maxLevel(), kMostEntries); ++n) {
        engine::SceneObject* o = entry(prefabLevelLocked, int(n));
        if (!o) continue;
        if (engine::Transform* lock = o->transform().find("Lock")) lock->sceneObject().setActive(true);
    }
}
