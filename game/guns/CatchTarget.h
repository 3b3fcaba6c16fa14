#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TargetSc;

// A trigger that puts its marker under any bot that enters it.
class CatchTarget : public engine::Component {
public:
    engine::Ref<TargetSc> targetSc;

    void describe(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};
