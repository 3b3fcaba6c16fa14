#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}
class SkinInfo;
class WeaponInfo;

// A review stand for the catalogue: one row per skin, one column per weapon, every skin holding every
// weapon with the weapon's animation set, posed in one state at one moment. Rows run down from this
// object's position, columns are centred on it. Used by the lineup scene and the icon tool.
//
// Built in onCreate, so the first rendered frame already shows every figure posed.
class CatalogueLineup : public engine::Component {
public:
    std::shared_ptr<SkinInfo> skins;
    std::shared_ptr<WeaponInfo> weapons;
    engine::vec2 cellSize{3, 5};
    // Rotation of every figure about Y, degrees (180 faces a camera looking down +Z).
    float facing = 180;
    std::string state = "FightIdle";
    float normalizedTime = 0;
    // 0 holds the pose.
    float speed = 0;
    // A shelf under each row, when set.
    std::shared_ptr<engine::Material> shelfMaterial;
    bool labels = true;

    // The figure of one skin and weapon (row, column); null outside the grid.
    engine::SceneObject* figure(int row, int column) const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onLateUpdate() override;

private:
    void build();

    std::vector<engine::Ref<engine::SceneObject>> figures_;
    int rows_ = 0, columns_ = 0;
};
