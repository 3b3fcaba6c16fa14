/*
 * Fills the engine's type registries in one pass: the engine's own types first, then one
 * registration call for each game folder whose header is included here. The function does no work
 * of its own beyond these calls and reports no result. A new folder therefore takes part through
 * this function only once both its include and its call are added.
 */
#include "game/GameRegistration.h"

#include "engine/EngineRegistration.h"
#include "game/catalogue/CatalogueRegistration.h"
#include "game/common/CommonRegistration.h"
#include "game/course/CourseRegistration.h"
#include "game/decor/DecorRegistration.h"
#include "game/effects/EffectsRegistration.h"
#include "game/fight/FightRegistration.h"
#include "game/framework/FrameworkRegistration.h"
#include "game/guns/GunsRegistration.h"
#include "game/loading/LoadingRegistration.h"
#include "game/meshes/MeshesRegistration.h"
#include "game/online/OnlineRegistration.h"
#include "game/profile/ProfileRegistration.h"
#include "game/raceflow/RaceflowRegistration.h"
#include "game/racer/RacerRegistration.h"
#include "game/shop/ShopRegistration.h"

void registerGameTypes() {
    engine::registerEngineTypes();
    registerFrameworkTypes();
    registerCommonTypes();
    registerCatalogueTypes();
    registerProfileTypes();
    registerRacerTypes();
    registerGunsTypes();
    registerRaceflowTypes();
    registerFightTypes();
    registerCourseTypes();
    registerShopTypes();
    registerOnlineTypes();
    registerLoadingTypes();
    registerDecorTypes();
    registerEffectsTypes();
    registerMeshesTypes();
}
