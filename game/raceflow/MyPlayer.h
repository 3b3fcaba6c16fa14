#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
}

// On the main camera's object: the local racer, for the screens and the camera.
class MyPlayer : public engine::Component {
public:
    engine::Ref<engine::SceneObject> player;

    void SetupPlayer(engine::SceneObject* newPlayer) { player = newPlayer; }
    engine::SceneObject* Get() const { return player.get(); }

    // The MyPlayer of the main camera, else the first active one; null when there is none.
    static MyPlayer* ofMainCamera(engine::Runtime& runtime);
    // The local racer as the main camera's MyPlayer holds it; null when unknown.
    static engine::SceneObject* localRacer(engine::Runtime& runtime);

    void describe(engine::Fields& f) override;
};
