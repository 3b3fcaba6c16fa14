/*
 * Adds the race flow's component types to the engine's global registry, each under a text name.
 * The function only fills that registry and keeps no state of its own, so it has to run before
 * anything looks one of these names up there. A new component needs both its header and an add
 * line here.
 */
#include "game/raceflow/RaceflowRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/raceflow/AccessibilityLook.h"
#include "game/raceflow/AnimatePanel.h"
#include "game/raceflow/AnimateToggle.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/DontDestroy.h"
#include "game/raceflow/FinishSpots.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/HomeMenu.h"
#include "game/raceflow/IgnoreUiRaycastWhenInactive.h"
#include "game/raceflow/KeyButton.h"
#include "game/raceflow/FrameRateCorner.h"
#include "game/raceflow/LevelController.h"
#include "game/raceflow/LevelMapScroll.h"
#include "game/raceflow/LevelMusic.h"
#include "game/raceflow/LevelRedirect.h"
#include "game/raceflow/LevelUnitIdentify.h"
#include "game/raceflow/MyPlayer.h"
#include "game/raceflow/OverheadLabelAnim.h"
#include "game/raceflow/ProgressRaceBar.h"
#include "game/raceflow/QuitPrompt.h"
#include "game/raceflow/ResponesiveGridLayout.h"
#include "game/raceflow/SaveNoticePanel.h"
#include "game/raceflow/SetUpCamera.h"
#include "game/raceflow/SettingsScreen.h"
#include "game/raceflow/StartFromSceneZero.h"
#include "game/raceflow/StartGameController.h"
#include "game/raceflow/TabController.h"
#include "game/raceflow/UIOperations.h"

void registerRaceflowTypes() {
    // Held by reference: a plain `auto` would ask for a copy, and the names would not reach the
    // shared registry.
    auto& components = ::engine::ComponentRegistry::global();
    // The type and its name are written separately, and the compiler does not compare them. Each
    // name here equals its class name, so after renaming a class its string must be changed by
    // hand, together with whatever data uses the old name.
    components.add<AnimatePanel>("AnimatePanel");
    components.add<AnimateToggle>("AnimateToggle");
    components.add<Classement>("Classement");
    components.add<DontDestroy>("DontDestroy");
    components.add<GameManager>("GameManager");
    components.add<FinishSpots>("FinishSpots");
    components.add<HandleClassement>("HandleClassement");
    components.add<HomeMenu>("HomeMenu");
    components.add<IgnoreUiRaycastWhenInactive>("IgnoreUiRaycastWhenInactive");
    components.add<FrameRateCorner>("FrameRateCorner");
    components.add<LevelController>("LevelController");
    components.add<LevelMapScroll>("LevelMapScroll");
    components.add<LevelMusic>("LevelMusic");
    components.add<LevelRedirect>("LevelRedirect");
    components.add<LevelUnitIdentify>("LevelUnitIdentify");
    components.add<MyPlayer>("MyPlayer");
    components.add<OverheadLabelAnim>("OverheadLabelAnim");
    components.add<ProgressRaceBar>("ProgressRaceBar");
    // Spelled exactly as the class is. The string is the lookup key, so correcting the spelling
    // here alone would part it from the class and from any data that uses this name.
    components.add<ResponesiveGridLayout>("ResponesiveGridLayout");
    components.add<SaveNoticePanel>("SaveNoticePanel");
    components.add<SetUpCamera>("SetUpCamera");
    components.add<StartFromSceneZero>("StartFromSceneZero");
    components.add<StartGameController>("StartGameController");
    // The list is not strictly alphabetical from here on, nor around GameManager, so search the
    // whole of it before adding a name.
    components.add<KeyButton>("KeyButton");
    components.add<AccessibilityLook>("AccessibilityLook");
    components.add<QuitPrompt>("QuitPrompt");
    components.add<SettingsScreen>("SettingsScreen");
    components.add<TabController>("TabController");
    components.add<UIOperations>("UIOperations");
}
