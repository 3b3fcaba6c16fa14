#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class SceneObject;
}  // namespace engine
class PlayerData;

// Puts outfit materials on a racer's body model, whose renderer has three slots:
// 0 skin, 1 shorts, 2 shirt. Sits on the racer's root object beside PlayerData.
class HandleMaterials : public engine::Component {
public:
    using MaterialPtr = std::shared_ptr<engine::Material>;

    // The racer's body model (scene data).
    engine::Ref<engine::SceneObject> model;

    // Sets the three slots; a null argument keeps that slot's current material. Note the argument
    // order (skin, shirt, shorts) differs from the slot order. A renderer without the slot that a
    // null argument keeps is a set-up fault: nothing is set.
    void ApplieMaterials(MaterialPtr skin, MaterialPtr shirt, MaterialPtr short_);
    // Puts one material on and stores the choice in the player save file through PlayerData.
    void ChangeSkinMaterial(MaterialPtr newMat);
    void ChangeShirtMaterial(MaterialPtr newMat);
    void ChangeShortMaterial(MaterialPtr newMat);
    // Moves the outfit onto a newly shown skin: `model` becomes the skin's outfit body (the renderer
    // its OutfitSlot pieces follow) and the profile's shirt and shorts go on it. The skin keeps its own
    // skin tone unless the profile names one other than the default.
    void DressSkin(engine::SceneObject* skin);

    void describe(engine::Fields& f) override;
    void onCreate() override;

private:
    PlayerData* profile();

    engine::Ref<PlayerData> playerData;
};
