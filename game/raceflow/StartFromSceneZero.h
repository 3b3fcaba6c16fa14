#pragma once
#include "engine/core/Component.h"

// The first-scene guard for scenes without a GameManager: a scene opened on its own goes back to build
// index 0. It also removes every active racer placed in the scene.
class StartFromSceneZero : public engine::Component {
public:
    void onCreate() override;
};
