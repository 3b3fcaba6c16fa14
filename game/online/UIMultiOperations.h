#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

// The multiplayer level's ready countdown: StartReady321 plays it (a button or scene target). Each
// client runs its own; nothing goes over the network.
class UIMultiOperations : public engine::Component {
public:
    engine::Ref<engine::Animator> ready321;

    void StartReady321();

    void describe(engine::Fields& f) override;
};
