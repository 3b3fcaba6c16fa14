#include "game/guns/HoldingObjects.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/catalogue/CharacterPart.h"
#include "game/guns/ShootSc.h"
#include "game/racer/PlayerControl.h"

namespace {

void hold(engine::Transform& thing, engine::Transform& anchor) {
    thing.setParent(&anchor, true);
    thing.setLocalPosition(engine::vec3(0));
    thing.setLocalRotation(engine::quat(1, 0, 0, 0));
}

}  // namespace

void HoldingObjects::describe(engine::Fields& f) {
    f.field("gunPosition", gunPosition).field("crownPosition", crownPosition).field("gunSight", gunSight);
}

void HoldingObjects::onCreate() {
    anim = getComponent<engine::Animator>();
    if (auto* racer = getComponent<PlayerControl>()) racer->OnSkinShown.AddListener(this, &HoldingObjects::anchorOnSkin);
}

// The skin arrives in its rest pose, standing where the racer stands, so the crown keeps the height
// the template gives it above the head. The gun lies along the hand, pointing where the arm points.
void HoldingObjects::anchorOnSkin(engine::SceneObject* skin) {
    auto* part = skin ? skin->getComponent<CharacterPart>() : nullptr;
    if (!part) return;
    if (crownPosition && part->head) crownPosition->setParent(part->head.get(), true);
    if (gunPosition && part->rightHand) {
        gunPosition->setParent(part->rightHand.get(), true);
        gunPosition->setLocalPosition(engine::vec3(0, -0.12f, 0));
        gunPosition->setLocalRotation(engine::quatFromEuler(engine::vec3(90, 0, 0)));
    }
}

// The racer's animator sits on its skin, which the controller may swap on start-up; so the one the
// controller drives now, unless the racer's root carries its own.
engine::Animator* HoldingObjects::racerAnimator() {
    if (anim) return anim.get();
    if (auto* control = getComponent<PlayerControl>(); control && control->anim) return control->anim.get();
    return getComponentInChildren<engine::Animator>();
}

void HoldingObjects::PickUpGun(engine::SceneObject* gun) {
    if (!gun || gun->isDestroyed()) return;
    if (!gunPosition) {
        engine::Log::error("HoldingObjects on '" + sceneObject().name() + "' has no gunPosition");
        return;
    }
    hold(gun->transform(), *gunPosition);
    auto* shoot = gun->getComponent<ShootSc>();
    if (!shoot) shoot = gun->getComponentInChildren<ShootSc>(true);
    if (shoot)
        shoot->setEnabled(true);
    else
        engine::Log::error("HoldingObjects: the gun '" + gun->name() + "' has no ShootSc");
    if (engine::Animator* a = racerAnimator()) a->setBool("HoldingGun", true);
    if (gunSight && !sight_) sight_ = runtime().instantiate(gunSight.path, {}, {}, &transform());
}

void HoldingObjects::TakeCrown(engine::SceneObject* crown) {
    if (!crown || crown->isDestroyed()) return;
    if (!crownPosition) {
        engine::Log::error("HoldingObjects on '" + sceneObject().name() + "' has no crownPosition");
        return;
    }
    if (crown->transform().parent() == crownPosition.get()) return;
    hold(crown->transform(), *crownPosition);
}
