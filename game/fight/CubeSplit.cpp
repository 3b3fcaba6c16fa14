/*
 * Breaks the cube once, at start: the pivot is worked out, then Explode creates the split prefab
 * and passes its direct children to dress for mass, push and material. CreatePiece places a single
 * pooled cube on a grid instead and shares dress, but relies on the pivot from onStart.
 */
#include "game/fight/CubeSplit.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "game/framework/ObjectPoolManager.h"

void CubeSplit::describe(engine::Fields& f) {
    f.field("prefab", prefab).field("cubeSize", cubeSize).field("cubesInRow", cubesInRow);
    f.field("explosionForce", explosionForce).field("explosionRadius", explosionRadius);
    f.field("explosionUpward", explosionUpward).field("material", material);
    f.method("Explode", &CubeSplit::Explode);
}

void CubeSplit::onStart() {
    // Half the edge of the whole cube: 0.2 x 5 x 0.5 = 0.5.
    cubesPivotDistance = cubeSize * static_cast<float>(cubesInRow) * 0.5f;
    cubesPivot = engine::vec3(cubesPivotDistance);
    Explode();
}

namespace {
// Body and renderer are both optional on a piece, and a null material leaves the piece with its
// own.
void dress(engine::SceneObject& piece, float mass, engine::vec3 push,
           const std::shared_ptr<engine::Material>& material) {
    if (auto* body = piece.getComponent<engine::RigidBody>()) {
        body->setMass(mass);
        body->addForce(push);
    }
    if (auto* renderer = piece.getComponent<engine::Renderer>(); renderer && material)
        renderer->setMaterial(material);
}
}  // namespace

void CubeSplit::Explode() {
    if (!prefab) return;
    engine::SceneObject* split =
        runtime().instantiate(prefab.path, transform().position(), engine::quat(1, 0, 0, 0));
    if (!split) return;
    // A copy of the list: nothing below re-parents, but the pieces are the instance's children.
    const std::vector<engine::Transform*> pieces = split->transform().children();
    for (engine::Transform* piece : pieces) {
        const float r1 = engine::Random::range(force.x - 1, force.x + 1);
        const float r2 = engine::Random::range(force.y - 20, force.y + 20);
        // The edge length doubles as the mass, so a 0.2 cube weighs 0.2.
        dress(piece->sceneObject(), cubeSize, engine::vec3(r1, 0, r2), material);
    }
}

void CubeSplit::CreatePiece(float x, float y, float z) {
    ObjectPoolManager* pool = ObjectPoolManager::Instance();
    if (!pool) return;
    // Grid steps are cubeSize apart, counted from the pivot corner: with the defaults, x = 0 lands
    // 0.5 below the cube's own x and x = 1 lands 0.3 below.
    const engine::vec3 at = transform().position() + cubeSize * engine::vec3(x, y, z) - cubesPivot;
    engine::SceneObject* piece = pool->SpawnFromPool(kPoolTag, at, engine::quat(1, 0, 0, 0));
    if (!piece) return;
    piece->transform().setLocalScale(engine::vec3(cubeSize));
    dress(*piece, cubeSize, engine::vec3(force.x, 0, force.y), material);
}
