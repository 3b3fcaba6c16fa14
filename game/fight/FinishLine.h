#pragma once
#include "engine/core/Ref.h"
#include "game/framework/Singleton.h"

// The trigger of the finish platform (not the finish line of the course). The platform's object is
// also the parent of the finish row's enemies. The first racer ("Player" or "Bot") to enter is pulled
// onto finishPoint and starts the finish fight; the platform then switches its own collider and
// renderer off, so nobody else is taken. finishPoint's z is also the victory line of a pushed racer.
class FinishLine : public Utility::Singleton<FinishLine> {
public:
    engine::Ref<engine::SceneObject> finishPoint;

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};
