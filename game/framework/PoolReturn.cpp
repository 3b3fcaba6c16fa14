#include "game/framework/PoolReturn.h"

#include "engine/core/Log.h"
#include "game/framework/ObjectPoolManager.h"

void returnToOwnPool(engine::SceneObject& obj) {
    ObjectPoolManager* pool = ObjectPoolManager::Instance();
    if (!pool) {
        engine::Log::error("'" + obj.name() + "' has no ObjectPoolManager to return to");
        return;
    }
    // The name is copied: the pool may act on the object while the tag is in use.
    const std::string tag = obj.name();
    pool->ReturnToPool(tag, &obj, true);
}
