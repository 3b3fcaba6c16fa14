#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "game/framework/Singleton.h"
#include "game/racer/ListOfMaterials.h"

namespace engine {
class Collider;
class Material;
class RigidBody;
}  // namespace engine

// On the main camera. Each frame it casts one ray from startRay to the local racer; every object on
// it whose hit point lies more than 2 units above the racer's feet (and that is not the finish marker
// "FinishCube") wears the see-through material, on every slot, for as long as it hides the racer.
// Its own material array comes back in the first frame it no longer does, and for good once the game
// has ended. It also drives the speed lines from the racer's speed: above 30 they emit as many
// particles a second as the racer runs along Z.
//
// Needs `player` (set by SetUpCamera.FollowPlayer); until then the see-through pass does nothing.
class CameraPlayerTransparent : public Utility::Singleton<CameraPlayerTransparent> {
public:
    // Layers 0 and 3: the course geometry.
    static constexpr uint32_t kLayerMask = 9;
    // Hits at most this far above the racer's feet never hide it (floors, low obstacles).
    static constexpr float kHidingHeight = 2;
    static constexpr float kSpeedLineSpeed = 30;

    struct Ray {
        engine::vec3 origin{0};
        engine::vec3 direction{0};
    };

    engine::Ref<engine::Transform> player;
    // Played by the finish fight when a boss dies; not touched here.
    engine::Ref<engine::ParticleSystem> randomTextPar;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::ParticleSystem> speedLineParticle;

private:
    engine::ParticleSystem::EmissionModule emissionModule;
    float rayDistance = 0;
    std::vector<engine::RaycastHit> rayHits;
    Ray ray;
    engine::Color rayColor{1, 0, 0, 1};
    engine::vec3 rayDir{0};

public:
    std::shared_ptr<engine::Material> transparentMaterial;
    bool Hitted = false;
    std::vector<engine::Ref<engine::Collider>> hittedObjects;
    std::vector<engine::Ref<engine::SceneObject>> transparentObjects;
    std::vector<ListOfMaterials> transparentObjectsOriginalMaterial;
    engine::Ref<engine::Transform> startRay;

private:
    bool isEndGame = false;

public:
    const Ray& currentRay() const { return ray; }
    float currentRayDistance() const { return rayDistance; }
    const engine::Color& currentRayColor() const { return rayColor; }
    bool endGameSeen() const { return isEndGame; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    void onGameEnd(bool isVictory);
    void updateSpeedLines();
    void castRay();
    void makeHidersTransparent();
    void restoreUncovered();
    bool wasHit(const engine::Collider* collider) const;
};
