/*
 * Takes the first racer to touch the platform's trigger, glides it onto the finish point and hands
 * it over to the fight. Entry switches the racer's own control off at once, while the attack
 * begins 1.5 seconds later in the move's completion callback. What the platform learns on the way
 * (who arrived first, which clash was lost) stays on the instance for the end of the level to
 * read. Scoring the row is a separate path, which carries a running total along the platform's
 * direct children.
 */
#include "game/fight/FinishLine.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/catalogue/CharacterPart.h"
#include "game/fight/AttackAbility.h"
#include "game/fight/EnemyController.h"
#include "game/fight/PointController.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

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
    // The collider that entered may sit on a part of the racer, so the control is searched for
    // upwards.
    PlayerControl* racer = other.getComponentInParent<PlayerControl>();
    if (!racer) {
        engine::Log::error("FinishLine: '" + other.sceneObject().name() +
                           "' is tagged as a racer but has no PlayerControl");
        return;
    }
    // Tested before anything on the racer changes: without a finish point the racer stays as it
    // was and the platform stays open.
    if (!finishPoint) {
        engine::Log::error("FinishLine on '" + sceneObject().name() +
                           "': no finishPoint to pull the racer to");
        return;
    }
    engine::SceneObject& root = racer->sceneObject();
    engine::Ref<engine::Animator> anim = root.getComponentInChildren<engine::Animator>();
    // The callback runs 1.5 s from now and the racer may be destroyed by then, so it holds Refs it
    // can test, not bare pointers.
    engine::Ref<PlayerControl> control(racer);

    // Still turning towards the finish point it is now pulled onto, the racer would face anywhere (and
    // the fight's view, which hangs off it, with it): the row is fought facing down the course.
    racer->finishRotatingTowardsFinish();
    if (anim) anim->setTrigger("Finish");
    if (auto* skin = root.getComponentInChildren<CharacterPart>())
        engine::Tween::rotate(skin->transform(), engine::quat(1, 0, 0, 0), 0.5f);
    engine::Tween::move(root.transform(), finishPoint->transform().position(), 1.5f)
        .onComplete([anim, control] {
            if (!control) return;
            if (anim) anim->setBool("IsFinish", true);
            // Frozen only on arrival, once the move has brought the racer to the finish point.
            if (control->rb) control->rb->setConstraints(engine::RigidBodyConstraints::FreezeAll);
            if (control->attackAbility) control->attackAbility->UseSkill();
            if (control->lookAtF) engine::Tween::localMove(*control->lookAtF, kFightLookAt, 0.5f);
        });
    if (racer->attackAbility) racer->attackAbility->normalAttackIndex = 0;
    // This disables the component, not the object, so the callback can still reach the attack and
    // the body through it.
    racer->setEnabled(false);
    firstArrival = &root;
    if (GameManager* game = GameManager::Instance()) game->isEndGame = true;

    // The enabled test at the top of this method relies on this to turn later racers away.
    if (auto* collider = getComponent<engine::Collider>()) collider->setEnabled(false);
    if (auto* renderer = getComponent<engine::Renderer>()) renderer->setEnabled(false);
}

void FinishLine::onCreate() {
    Singleton::onCreate();
    // A second platform in the scene stops here, so it does not publish itself over the live one.
    if (Instance() != this) return;
    Utility::Published<FinishPoint>::publish(*this, *this);
    Utility::Published<FinishRow>::publish(*this, *this);
}

void FinishLine::noteLostClash(int enemyPoint, int racerPoint, bool boss) {
    FinishLine* finish = Instance();
    // The first clash stands: after a loss of 12 against 9, a later one of 20 against 9 changes
    // nothing.
    if (!finish || finish->lostClash.happened) return;
    finish->lostClash = LostClash{true, enemyPoint, racerPoint, boss};
}

engine::Transform* FinishLine::finishPointTransform() const {
    return finishPoint ? &finishPoint->transform() : nullptr;
}

// plusPoint belongs to the caller and keeps its growth afterwards. With 8 scored children,
// basePoint 10 and plusPoint 1, the points are 11, 12, 13, 14, then 17, 22, 31 and 44, and
// plusPoint ends at 13.
void FinishLine::GiveRowPoints(int basePoint, int& plusPoint) {
    if (!sceneObject().getComponentInChildren<PointController>()) return;

    engine::Transform& platform = sceneObject().transform();
    int total = basePoint;
    for (int i = 0; i < platform.childCount(); ++i) {
        engine::SceneObject& child = platform.child(i)->sceneObject();
        auto* points = child.getComponent<PointController>();
        if (!points) continue;
        auto* enemy = child.getComponent<EnemyController>();
        if (!enemy)
            engine::Log::error("GameManager: finish-row enemy '" + child.name() + "' has no EnemyController");
        if (points->pointContainer) {
            points->pointContainer->transform().setParent(nullptr);
            // Off the enemy, its label would show for an enemy that is switched off.
            if (!child.activeInHierarchy()) points->pointContainer->setActive(false);
        }

        const float n = static_cast<float>(platform.childCount());
        // Compared as floats, so an odd row is not rounded down: of 5 children, index 3 is the
        // first in the upper half (2.5) and index 4 the first in the last quarter (3.75).
        if (static_cast<float>(i) >= 0.5f * n) {
            if (enemy && enemy->buffEffect) enemy->buffEffect->setActive(true);
            if (enemy) enemy->setLevel(2);
            plusPoint += 2;
            if (static_cast<float>(i) >= 0.75f * n) {
                if (enemy) enemy->setLevel(3);
                plusPoint += 2;
            }
        }
        total += plusPoint;
        points->setPoint(total);
        // This flips the present sign, so a second pass over the same row would turn the push back
        // again.
        if (enemy && i % 2 == 1) enemy->pushForce.x = -enemy->pushForce.x;
    }
}
