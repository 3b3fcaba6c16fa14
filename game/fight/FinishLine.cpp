#include "game/fight/FinishLine.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/CharacterPart.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

VAULTRUN_COMPONENT(FinishLine);

namespace {
const engine::vec3 kFightLookAt{9.5f, 5, 0};
}  // namespace

void FinishLine::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("finishPoint", finishPoint);
}

void FinishLine::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag("Player") && !other.compareTag("Bot")) return;
    // Two racers entering in the same physics step both reach here; the closed platform takes only the first.
    if (auto* own = getComponent<engine::Collider>(); own && !own->enabled()) return;
    PlayerControl* racer = other.getComponentInParent<PlayerControl>();
    if (!racer) {
        engine::Log::error("FinishLine: '" + other.sceneObject().name() + "' is tagged as a racer but has no PlayerControl");
        return;
    }
    if (!finishPoint) {
        engine::Log::error("FinishLine on '" + sceneObject().name() + "': no finishPoint to pull the racer to");
        return;
    }
    engine::SceneObject& root = racer->sceneObject();
    engine::Ref<engine::Animator> anim = root.getComponentInChildren<engine::Animator>();
    engine::Ref<PlayerControl> control(racer);

    if (anim) anim->setTrigger("Finish");
    if (auto* skin = root.getComponentInChildren<CharacterPart>())
        engine::Tween::rotate(skin->transform(), engine::quat(1, 0, 0, 0), 0.5f);
    engine::Tween::move(root.transform(), finishPoint->transform().position(), 1.5f).onComplete([anim, control] {
        if (!control) return;
        if (anim) anim->setBool("IsFinish", true);
        if (control->rb) control->rb->setConstraints(engine::RigidBodyConstraints::FreezeAll);
        if (control->attackAbility) control->attackAbility->UseSkill();
        if (control->lookAtF) engine::Tween::localMove(*control->lookAtF, kFightLookAt, 0.5f);
    });
    if (racer->attackAbility) racer->attackAbility->normalAttackIndex = 0;
    racer->setEnabled(false);
    if (GameManager* game = GameManager::Instance()) game->isEndGame = true;

    if (auto* collider = getComponent<engine::Collider>()) collider->setEnabled(false);
    if (auto* renderer = getComponent<engine::Renderer>()) renderer->setEnabled(false);
}
