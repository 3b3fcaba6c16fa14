/*
 * Keeps one first-in, first-out queue of switched-off objects per tag. onStart fills the queues,
 * SpawnFromPool takes from the front and ReturnToPool appends at the back, so the object that has
 * waited longest goes out next. Until onStart has run there are no queues, and both calls return
 * null for every tag. The queues hold Refs, so an object destroyed while it waits reads as null
 * and is skipped at the next spawn.
 */
#include "game/framework/ObjectPoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/framework/IObjectPooler.h"

using engine::SceneObject;

void ObjectPoolManager::Pool::describe(engine::Fields& f) {
    f.field("tag", tag).field("prefab", prefab).field("size", size);
}

void ObjectPoolManager::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("pools", pools);
}

void ObjectPoolManager::onStart() {
    for (const Pool& pool : pools) {
        std::deque<engine::Ref<SceneObject>> queue;
        SceneObject* container = runtime().createObject(pool.tag + " Pool");
        // A copy that cannot be made is left out, so a queue may start shorter than size;
        // SpawnFromPool makes up for it on demand.
        for (int i = 0; i < pool.size; ++i)
            if (SceneObject* copy = makeCopy(pool, container)) queue.push_back(copy);
        // A later entry with the same tag replaces the queue; the earlier copies stay in their container.
        poolDictionary[pool.tag] = std::move(queue);
    }
    // Started after the fill loop, so a listener of OnPoolReady finds a queue for every listed
    // tag.
    startRoutine(SendDelay(0));
}

SceneObject* ObjectPoolManager::SpawnFromPool(const std::string& tag, const engine::vec3& position,
                                              const engine::quat& rotation) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) return nullptr;
    auto& queue = it->second;
    // Objects someone else destroyed are dropped instead of handed out.
    while (!queue.empty() && !queue.front()) queue.pop_front();
    if (queue.empty()) {
        const Pool* pool = GetPoolByTag(tag);
        if (!pool) {
            engine::Log::error("ObjectPoolManager: no pool entry with the tag '" + tag + "' to grow from");
            return nullptr;
        }
        // The new copy goes into the same deque that `queue` refers to, since map elements do not
        // move, and becomes its front. With size 2 and no returns, the third spawn gets here.
        if (!AddToPool(pool, nullptr)) return nullptr;
    }
    SceneObject* obj = queue.front().get();
    queue.pop_front();
    // Placed before the switch-on, so code that runs on enabling already sees the new position and
    // rotation.
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    obj->setActive(true);
    for (IObjectPooler* pooler : obj->getComponents<IObjectPooler>()) pooler->OnObjectSpawn();
    return obj;
}

SceneObject* ObjectPoolManager::ReturnToPool(const std::string& tag, SceneObject* obj, bool isSpawnEffect) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end() || !obj || obj->isDestroyed()) return nullptr;
    engine::Ref<SceneObject> keep(obj);
    for (IObjectPooler* pooler : obj->getComponents<IObjectPooler>()) pooler->OnObjectDestroy(isSpawnEffect);
    obj->setActive(false);
    // A take-back reaction may have grown or replaced queues; look the tag up again.
    poolDictionary[tag].push_back(keep);
    return obj;
}

ObjectPoolManager::Pool* ObjectPoolManager::GetPoolByTag(const std::string& tag) {
    for (Pool& pool : pools)
        if (pool.tag == tag) return &pool;
    return nullptr;
}

SceneObject* ObjectPoolManager::AddToPool(const Pool* pool, SceneObject* poolContainer) {
    if (!pool) return nullptr;
    SceneObject* copy = makeCopy(*pool, poolContainer);
    if (copy) poolDictionary[pool->tag].push_back(copy);
    return copy;
}

SceneObject* ObjectPoolManager::makeCopy(const Pool& pool, SceneObject* poolContainer) {
    SceneObject* copy = runtime().instantiate(pool.prefab.path, std::nullopt, std::nullopt,
                                              poolContainer ? &poolContainer->transform() : nullptr);
    if (!copy) return nullptr;
    copy->setActive(false);
    // returnToOwnPool uses this name as the tag. An object renamed to something that is no tag
    // stays switched on and out of the queues.
    copy->setName(pool.tag);
    return copy;
}

engine::Routine ObjectPoolManager::SendDelay(float time) {
    co_await engine::waitSeconds(time);
    OnPoolReady.Send();
}
