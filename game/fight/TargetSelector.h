#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}
class PlayerControl;

// An enemy that watches for the local racer (set when the game starts) and acts when it comes near:
// Act() runs every frame. The concrete shape of the watch is the subclass's (ShereTargetSelector).
class TargetSelector : public engine::Component {
public:
    enum class TYPE { SPHERE = 0, LINE = 1 };

    TYPE type = TYPE::SPHERE;
    float attackDistance = 0;
    float watchDistance = 0;
    engine::Ref<PlayerControl> target;
    std::string actionTrigger;
    bool isActed = false;
    float nextTimeCanAction = 0;
    float actionDelay = 1;

    virtual bool TargetInAttackRange() = 0;
    virtual bool TargetInWatchRange() = 0;
    virtual void OnSlowTimeDone(bool isTimeout) = 0;
    virtual void Act() = 0;

    void SetTarget(PlayerControl* racer);
    // On this object, else the first below, else the first above; looked up on first use.
    engine::Animator* Animator();

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    void onGameStart();

    engine::Ref<engine::Animator> animator;
};
