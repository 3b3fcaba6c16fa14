/*
 * Collects the colliders and bodies at and below this object, then flips them together with the
 * animator between the animated state and the ragdoll. onStart gathers and sets the animated
 * state; ToggleRagdoll gathers for itself when it is called sooner.
 */
#include "game/fight/RagdollController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

void RagdollController::describe(engine::Fields& f) {
    f.field("ragdollColliders", ragdollColliders).field("ragdollRigidbodies", ragdollRigidbodies);
    f.field("detechChilds", detechChilds);
    f.method("ToggleRagdoll", &RagdollController::ToggleRagdoll);
}

void RagdollController::gather() {
    // Both lists are also scene fields, so whatever they hold is dropped first and no part ends up
    // listed twice.
    ragdollColliders.clear();
    ragdollRigidbodies.clear();
    for (engine::Collider* c : getComponentsInChildren<engine::Collider>(true))
        ragdollColliders.emplace_back(c);
    for (engine::RigidBody* b : getComponentsInChildren<engine::RigidBody>(true))
        ragdollRigidbodies.emplace_back(b);
    gathered = true;
}

void RagdollController::onStart() {
    gather();
    ToggleRagdoll(false);
}

void RagdollController::ToggleRagdoll(bool isActive) {
    // A death before the first tick (a hit in the enemy's first frame) still finds every part.
    if (!gathered) gather();
    for (auto& c : ragdollColliders)
        if (c) c->setEnabled(isActive);
    for (auto& b : ragdollRigidbodies) {
        if (!b) continue;
        b->setIsKinematic(!isActive);
        if (isActive) b->setConstraints(engine::RigidBodyConstraints::None);
    }
    if (isActive)
        for (auto& part : detechChilds)
            if (part) part->transform().setParent(nullptr);
    // The root's collider is in ragdollColliders too, so the loop above has just given it the
    // limbs' state. This line must come after that loop to give it the opposite one: limbs on,
    // root off.
    if (auto* own = getComponent<engine::Collider>()) own->setEnabled(!isActive);
    if (auto* body = getComponent<engine::RigidBody>())
        body->setConstraints(engine::RigidBodyConstraints::None);
    if (auto* anim = getComponent<engine::Animator>()) anim->setEnabled(!isActive);
}
