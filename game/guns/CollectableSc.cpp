/*
 * Creates the gun a pickup displays and, on a trigger entry, passes that same object to the
 * racer's HoldingObjects. The two steps meet in collectableObject: while it is empty, because
 * onStart failed or the gun is gone, the trigger does nothing.
 */
#include "game/guns/CollectableSc.h"

#include <optional>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/guns/HoldingObjects.h"

void CollectableSc::describe(engine::Fields& f) {
    f.field("objectPrefab", objectPrefab);
    f.property("collectableObject", [this] {
        return collectableObject ? engine::json(collectableObject->name()) : engine::json(nullptr);
    });
}

void CollectableSc::onStart() {
    if (!objectPrefab) {
        engine::Log::error("CollectableSc on '" + sceneObject().name() + "' has no objectPrefab");
        return;
    }
    engine::SceneObject* gun =
        runtime().instantiate(objectPrefab.path, std::nullopt, std::nullopt, &transform());
    if (!gun) return;
    collectableObject = gun;
    gun->transform().setLocalPosition(engine::vec3(0));
    // Only the pickup's x scale counts, for every axis; a flattened pickup would divide by zero.
    const float sx = transform().localScale().x;
    // The gun is a child of the pickup, so the inverse cancels the pickup's scale: a pickup scaled
    // 2 gives the gun 0.5, and 2 x 0.5 = 1.
    gun->transform().setLocalScale(engine::vec3(sx != 0 ? 1.0f / sx : 1.0f));
}

void CollectableSc::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& racer = other.sceneObject();
    if (!racer.compareTag("Player") || !collectableObject) return;
    // Searched upwards, since the collider that entered may sit on a child of the racer's root.
    auto* holding = racer.getComponentInParent<HoldingObjects>();
    if (!holding) {
        engine::Log::error("CollectableSc: racer '" + racer.name() + "' has no HoldingObjects");
        return;
    }
    holding->PickUpGun(collectableObject.get());
}
