#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class SceneObject;
}  // namespace engine

// The outfit shop screen, on the canvas tagged "MainCanvas": shows the picks on the displayed racer
// and stores them in the player save file.
class UIShopOperations : public engine::Component {
public:
    // The racer displayed in the shop; carries HandleMaterials, PlayerData and an animator.
    engine::Ref<engine::SceneObject> player;

    void SetShirtMaterial(std::shared_ptr<engine::Material> shopMat);
    void SetShortMaterial(std::shared_ptr<engine::Material> shopMat);
    // Back button: loads "New Level " followed by the displayed racer's saved lastLevel, unchecked.
    void ReturnToHome();

    void describe(engine::Fields& f) override;
    // Starts the displayed racer's finish animation for as long as the shop is open.
    void onCreate() override;
};
