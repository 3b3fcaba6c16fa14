/*
 * ObjectPoolManager calls both hooks while the object is switched on, so OnObjectDestroy still
 * reads the position where the object was in use.
 */
#include "game/framework/ObjectPoolInstance.h"

#include "engine/core/Runtime.h"

void ObjectPoolInstance::describe(engine::Fields& f) {
    f.field("spawnPrefab", spawnPrefab).field("destroyPrefab", destroyPrefab);
}

void ObjectPoolInstance::OnObjectSpawn() {
    if (spawnPrefab) runtime().instantiate(spawnPrefab.path);
}

void ObjectPoolInstance::OnObjectDestroy(bool isSpawnEffect) {
    if (isSpawnEffect && destroyPrefab)
        runtime().instantiate(destroyPrefab.path, transform().position(), engine::quat(1, 0, 0, 0));
}
