#pragma once
#include "engine/core/Ref.h"
#include "game/framework/Singleton.h"
#include "game/raceflow/FinishRow.h"
#include "game/racer/FinishPoint.h"

// The trigger of the finish platform (not the finish line of the course). The platform's object is
// also the parent of the finish row's enemies. The first racer ("Player" or "Bot") to enter is pulled
// onto finishPoint and starts the finish fight; the platform then switches its own collider and
// renderer off, so nobody else is taken. finishPoint's z is also the victory line of a pushed racer.
// The live platform publishes itself as the level's FinishPoint and FinishRow.
class FinishLine : public Utility::Singleton<FinishLine>, public FinishPoint, public FinishRow {
public:
    engine::Ref<engine::SceneObject> finishPoint;

    // What the finish card tells the player about how the level ended.
    struct LostClash {
        bool happened = false;
        int enemyPoint = 0;
        int racerPoint = 0;
        bool boss = false;
    };
    // The racer the platform took (the first to arrive); none before.
    engine::Ref<engine::SceneObject> firstArrival;
    // The first time the local racer hit an enemy stronger than itself, and was thrown back.
    LostClash lostClash;
    // Where the hits are decided: records a lost clash of the local racer, once.
    static void noteLostClash(int enemyPoint, int racerPoint, bool boss);

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    engine::Transform* finishPointTransform() const override;
    engine::SceneObject* racerOnPoint() const override { return firstArrival.get(); }
    engine::SceneObject* platformObject() override { return &sceneObject(); }
    // Every direct child of the platform counts in the row's length and in the indices, enemy or not;
    // the upper half of the row is stronger (level 2, effect on) and its last quarter stronger still
    // (level 3), and each step of the running total grows with them. Neighbours are flung to opposite
    // sides. Nothing happens on a platform without a PointController below it.
    void GiveRowPoints(int basePoint, int& plusPoint) override;
};
