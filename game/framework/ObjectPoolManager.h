#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/framework/Message.h"
#include "game/framework/Singleton.h"

// The scene's pools of switched-off copies, one per string tag. Every pooled object carries its tag as
// its name, so it can send itself back by name. All copies are made before the manager's first tick;
// a queue that runs dry grows by one object at a time. The pool never destroys an object and keeps no
// list of what it handed out.
class ObjectPoolManager : public Utility::Singleton<ObjectPoolManager> {
public:
    // One kind of pooled object, set in the scene.
    struct Pool {
        std::string tag;
        engine::TemplateRef prefab;
        int size = 0;
        void describe(engine::Fields& f);
    };

    // Sent once, a frame or more after the start-up fill.
    Generic::Message<> OnPoolReady;
    std::vector<Pool> pools;
    // The switched-off objects of each kind waiting to be handed out, oldest first.
    std::map<std::string, std::deque<engine::Ref<engine::SceneObject>>> poolDictionary;

    void describe(engine::Fields& f) override;
    void onStart() override;

    // Places the front object of the tag's queue, switches it on and tells its IObjectPooler
    // components. Null when no queue bears the tag.
    engine::SceneObject* SpawnFromPool(const std::string& tag, const engine::vec3& position,
                                       const engine::quat& rotation);
    // Tells obj's IObjectPooler components, switches obj off and queues it where it stands in the
    // scene tree. Null (and obj untouched) when no queue bears the tag. Returning an object twice
    // queues it twice.
    engine::SceneObject* ReturnToPool(const std::string& tag, engine::SceneObject* obj, bool isSpawnEffect);

private:
    Pool* GetPoolByTag(const std::string& tag);
    // Grows the tag's queue by one copy of pool.prefab under poolContainer (null: the scene root).
    engine::SceneObject* AddToPool(const Pool* pool, engine::SceneObject* poolContainer);
    engine::SceneObject* makeCopy(const Pool& pool, engine::SceneObject* poolContainer);
    engine::Routine SendDelay(float time);
};
