/*
 * Swaps the materials of objects that hide the racer from the ray's start and puts them back once
 * the ray no longer counts them. Each frame castRay empties the hit list, makeHidersTransparent
 * fills it, and restoreUncovered compares the swapped objects with it, so the three must run in
 * that order. transparentObjects and transparentObjectsOriginalMaterial are parallel: entry i of
 * one belongs to entry i of the other, and both must grow and shrink together.
 */
#include "game/racer/CameraPlayerTransparent.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/profile/PlayerPreferences.h"
#include "game/racer/RaceSession.h"

namespace {

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};

}  // namespace

void CameraPlayerTransparent::describe(engine::Fields& f) {
    Singleton<CameraPlayerTransparent>::describe(f);
    f.field("player", player).field("randomTextPar", randomTextPar).field("rb", rb);
    f.field("speedLineParticle", speedLineParticle).field("transparentMaterial", transparentMaterial);
    f.field("Hitted", Hitted)
        .field("hittedObjects", hittedObjects)
        .field("transparentObjects", transparentObjects);
    f.field("startRay", startRay);
}

void CameraPlayerTransparent::onStart() {
    if (speedLineParticle) emissionModule = speedLineParticle->emission();
    if (RaceSession* race = RaceSession::current())
        race->raceEnded().AddListener(this, &CameraPlayerTransparent::onGameEnd);
}

void CameraPlayerTransparent::onGameEnd(bool) {
    isEndGame = true;
}

void CameraPlayerTransparent::onUpdate() {
    updateSpeedLines();
    if (!player || !startRay) return;
    castRay();
    // Once the game has ended the hit list stays as empty as castRay left it, so restoreUncovered
    // gives the swapped objects their materials back.
    if (!isEndGame) makeHidersTransparent();
    restoreUncovered();
    engine::Debug::drawLine(ray.origin, ray.origin + rayDir * rayDistance, rayColor);
}

void CameraPlayerTransparent::updateSpeedLines() {
    if (!rb || !speedLineParticle) return;
    engine::vec3 v = rb->velocity();
    // The threshold looks at the whole velocity but the rate only at its Z part: (20, 0, 25) has a
    // length of about 32, so it passes 30 and emits 25 a second.
    const bool lines = glm::length(v) > kSpeedLineSpeed && !PlayerPreferences::current().reducedMotion;
    emissionModule.setRateOverTime(lines ? v.z : 0.0f);
}

void CameraPlayerTransparent::castRay() {
    engine::vec3 from = startRay->position();
    engine::vec3 to = player->position();
    rayDistance = glm::distance(from, to);
    // With both points practically in one place the division would blow up, so the direction
    // becomes zero and no ray is cast.
    rayDir = rayDistance < 1e-5f ? engine::vec3(0) : (to - from) / rayDistance;
    ray = Ray{from, rayDir};
    rayHits = rayDistance < 1e-5f ? std::vector<engine::RaycastHit>{}
                                  : engine::Physics::raycastAll(from, rayDir, rayDistance, kLayerMask);
    Hitted = false;
    rayColor = kRed;
    hittedObjects = {};
}

void CameraPlayerTransparent::makeHidersTransparent() {
    const float racerY = player->position().y;
    for (const engine::RaycastHit& hit : rayHits) {
        engine::Collider* collider = hit.collider.get();
        // The height is the hit point's, not the object's: with the racer at y 1, a hit at 3 is
        // skipped and one at 3.1 counts.
        if (!collider || collider->sceneObject().compareTag("FinishCube") ||
            !(hit.point.y > racerY + kHidingHeight))
            continue;
        Hitted = true;
        // Two hits on one collider leave a single entry.
        if (!wasHit(collider)) hittedObjects.emplace_back(collider);
        engine::SceneObject& object = collider->sceneObject();
        // An object already swapped must not be saved again, because its current materials are the
        // see-through ones and would be recorded as its originals.
        bool alreadyTransparent =
            std::any_of(transparentObjects.begin(), transparentObjects.end(),
                        [&](const engine::Ref<engine::SceneObject>& o) { return o.get() == &object; });
        if (!alreadyTransparent)
            if (auto* renderer = object.getComponent<engine::Renderer>()) {
                transparentObjects.emplace_back(&object);
                // The originals have to be read before the next statement replaces them.
                transparentObjectsOriginalMaterial.emplace_back(renderer->sharedMaterials());
                renderer->setSharedMaterials(
                    ListOfMaterials(renderer->materialCount(), transparentMaterial).GetMats());
            }
        rayColor = kGreen;
    }
}

// Every object that no longer hides the racer gets its own materials back in this same frame.
void CameraPlayerTransparent::restoreUncovered() {
    // The index moves on only past entries that stay, since erasing shifts the next entry into
    // place i.
    for (size_t i = 0; i < transparentObjects.size();) {
        engine::SceneObject* object = transparentObjects[i].get();
        if (!object) {
            // Destroyed while see-through: nothing left to restore.
            transparentObjects.erase(transparentObjects.begin() + static_cast<std::ptrdiff_t>(i));
            transparentObjectsOriginalMaterial.erase(transparentObjectsOriginalMaterial.begin() +
                                                     static_cast<std::ptrdiff_t>(i));
            continue;
        }
        auto* renderer = object->getComponent<engine::Renderer>();
        // An object whose renderer is gone stays listed with its saved materials and is looked at
        // again next frame.
        if (wasHit(object->getComponent<engine::Collider>()) || !renderer) {
            ++i;
            continue;
        }
        renderer->setSharedMaterials(transparentObjectsOriginalMaterial[i].GetMats());
        transparentObjects.erase(transparentObjects.begin() + static_cast<std::ptrdiff_t>(i));
        transparentObjectsOriginalMaterial.erase(transparentObjectsOriginalMaterial.begin() +
                                                 static_cast<std::ptrdiff_t>(i));
    }
}

// Null answers false, so an object that has lost its collider counts as uncovered and is restored.
bool CameraPlayerTransparent::wasHit(const engine::Collider* collider) const {
    return collider &&
           std::any_of(hittedObjects.begin(), hittedObjects.end(),
                       [&](const engine::Ref<engine::Collider>& c) { return c.get() == collider; });
}
