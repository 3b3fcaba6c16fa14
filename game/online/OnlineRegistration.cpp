/*
 * Enters the multiplayer components in the engine's global component registry, each class under a
 * text key. The one function is a flat list and keeps no state of its own.
 */
#include "game/online/OnlineRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/online/CountdownText.h"
#include "game/online/Launcher.h"
#include "game/online/LauncherOffline.h"
#include "game/online/LevelItemSc.h"
#include "game/online/Manager.h"
#include "game/online/OnlineCameraTarget.h"
#include "game/online/OnlineProgressPins.h"
#include "game/online/OnlineRace.h"
#include "game/online/OnlineRacer.h"
#include "game/online/OwnRacerStart.h"
#include "game/online/PlayerUpdateStatesOnline.h"
#include "game/online/RoomNameField.h"
#include "game/online/StartReadyMulti.h"
#include "game/online/UIMultiOperations.h"

void registerOnlineTypes() {
    // Bound by reference, so the entries land in the shared registry and not in a local copy.
    auto& components = ::engine::ComponentRegistry::global();
    // The key is a literal separate from the template argument: renaming a class leaves its key
    // unchanged, and a lookup by text must match the key's spelling.
    components.add<CountdownText>("CountdownText");
    components.add<Launcher>("Launcher");
    components.add<LauncherOffline>("LauncherOffline");
    components.add<LevelItemSc>("LevelItemSc");
    components.add<Manager>("Manager");
    components.add<OnlineCameraTarget>("OnlineCameraTarget");
    components.add<OnlineProgressPins>("OnlineProgressPins");
    components.add<OnlineRace>("OnlineRace");
    components.add<OnlineRacer>("OnlineRacer");
    components.add<OwnRacerStart>("OwnRacerStart");
    components.add<PlayerUpdateStatesOnline>("PlayerUpdateStatesOnline");
    components.add<RoomNameField>("RoomNameField");
    components.add<StartReadyMulti>("StartReadyMulti");
    components.add<UIMultiOperations>("UIMultiOperations");
}
