/*
 * Ties the fight's component classes, and its one state behaviour, to string names in two
 * registries shared by the whole program. A lookup by name can find these types only once this has
 * run, so it belongs before the creation of any object that names them.
 */
#include "game/fight/FightRegistration.h"

#include "engine/animation/StateBehaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "game/fight/AnimationEvent.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/AttackTransition.h"
#include "game/fight/AttackUI.h"
#include "game/fight/CubeSplit.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/FinishVerdict.h"
#include "game/fight/Hitbox.h"
#include "game/fight/OverheadLabelLayout.h"
#include "game/fight/PauseMenu.h"
#include "game/fight/PointController.h"
#include "game/fight/RacerPointsText.h"
#include "game/fight/Ragdoll.h"
#include "game/fight/RagdollController.h"
#include "game/fight/ShereTargetSelector.h"
#include "game/fight/SwipeController.h"
#include "game/fight/SyncTransforms.h"
#include "game/fight/TimeManager.h"

// The name and the class are given separately, and the compiler does not check that they agree.
// Renaming a class leaves its string, and whatever refers to that string, as it was.
void registerFightTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<AnimationEvent>("AnimationEvent");
    components.add<AttackAbility>("AttackAbility");
    components.add<AttackUI>("AttackUI");
    components.add<FinishVerdict>("FinishVerdict");
    components.add<OverheadLabelLayout>("OverheadLabelLayout");
    components.add<RacerPointsText>("RacerPointsText");
    components.add<CubeSplit>("CubeSplit");
    components.add<EnemyController>("EnemyController");
    components.add<FinishLine>("FinishLine");
    components.add<Hitbox>("Hitbox");
    components.add<PointController>("PointController");
    components.add<Ragdoll>("Ragdoll");
    components.add<RagdollController>("RagdollController");
    components.add<ShereTargetSelector>("ShereTargetSelector");
    components.add<SwipeController>("SwipeController");
    components.add<SyncTransforms>("SyncTransforms");
    components.add<TimeManager>("TimeManager");
    components.add<PauseMenu>("PauseMenu");
    // AttackTransition derives from StateBehaviour, not Component, so it goes into the registry
    // for animator states.
    auto& behaviours = ::engine::StateBehaviourRegistry::global();
    behaviours.add<AttackTransition>("AttackTransition");
}
