/*
 * Builds a grid of posed figures once on creation and, with labels on, draws the names over it in
 * each late tick. The build walks the skins as rows and the weapons as columns, and gives each
 * pair a holder object under which the skin, the weapon and its animation set come together.
 * Holders are stored row by row, and figure() depends on that order. Without both catalogues the
 * row and column counts stay 0, so lookups give null and nothing is drawn.
 */
#include "game/shop/CatalogueLineup.h"

#include <optional>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugText.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/EquipmentAnimationInfo.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"
#include "game/racer/WeaponStas.h"

void CatalogueLineup::describe(engine::Fields& f) {
    f.field("skins", skins).field("weapons", weapons).field("cellSize", cellSize).field("facing", facing);
    f.field("state", state).field("normalizedTime", normalizedTime).field("speed", speed);
    f.field("shelfMaterial", shelfMaterial).field("labels", labels);
}

void CatalogueLineup::onCreate() {
    build();
}

// Cells lie row after row: with 4 columns, row 2 and column 1 give index 2 * 4 + 1 = 9. The range
// check comes first, because a column of 4 would otherwise land on the next row's first figure.
engine::SceneObject* CatalogueLineup::figure(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
    return figures_[static_cast<size_t>(row * columns_ + column)].get();
}

void CatalogueLineup::build() {
    if (!skins || !weapons) {
        engine::Log::error("CatalogueLineup on '" + sceneObject().name() +
                           "': needs a skin and a weapon catalogue");
        return;
    }
    rows_ = static_cast<int>(skins->skins.size());
    columns_ = static_cast<int>(weapons->weapons.size());
    // Centres the columns on this object. With a cell width of 3 and 4 columns this is -4.5, which
    // puts them at -4.5, -1.5, 1.5 and 4.5.
    const float left = -0.5f * cellSize.x * static_cast<float>(columns_ - 1);
    for (int r = 0; r < rows_; ++r) {
        const SkinData& skin = *skins->skins[static_cast<size_t>(r)];
        if (shelfMaterial) {
            engine::SceneObject* shelf = runtime().createObject("Shelf " + skin.name, &transform());
            // The shelf is 0.3 thick and its centre sits 0.15 below the row, so its top is level
            // with the holders' origin. With a cell height of 5, row 1 stands at -5 and its shelf
            // is centred at -5.15.
            shelf->transform().setLocalPosition(
                engine::vec3(0, -cellSize.y * static_cast<float>(r) - 0.15f, 0));
            shelf->transform().setLocalScale(
                engine::vec3(cellSize.x * static_cast<float>(columns_), 0.3f, 2.2f));
            shelf->addComponent<engine::MeshFilter>()->setSharedMesh(
                engine::MeshPrimitives::shared(engine::PrimitiveType::Cube));
            shelf->addComponent<engine::MeshRenderer>()->setSharedMaterials({shelfMaterial});
        }
        for (int c = 0; c < columns_; ++c) {
            const std::shared_ptr<WeaponData>& weapon = weapons->weapons[static_cast<size_t>(c)];
            engine::SceneObject* holder =
                runtime().createObject(skin.name + " + " + weapon->name, &transform());
            holder->transform().setLocalPosition(engine::vec3(left + cellSize.x * static_cast<float>(c),
                                                              -cellSize.y * static_cast<float>(r), 0));
            holder->transform().setLocalEulerAngles(engine::vec3(0, facing, 0));
            // Stored before the model is made, so each cell has its entry even when the skin gives
            // no model. Skipping one would shift every later index.
            figures_.emplace_back(holder);
            engine::SceneObject* model = skin.prefab
                                             ? runtime().instantiate(skin.prefab.path, std::nullopt,
                                                                     std::nullopt, &holder->transform())
                                             : nullptr;
            auto* animator = model ? model->getComponent<engine::Animator>() : nullptr;
            auto* part = model ? model->getComponent<CharacterPart>() : nullptr;
            // The holder stays in the grid, but without an animator and a CharacterPart on the
            // model's root there is nothing to arm or pose.
            if (!animator || !part) continue;

            // What the skin display does for a racer, without a racer around it.
            engine::SceneObject* carrier = model;
            // The weapon's model carries the record when there is a prefab, a right hand and a
            // successful instantiation. In the other cases the skin itself remains the carrier.
            if (weapon->prefab && part->rightHand)
                if (engine::SceneObject* w = runtime().instantiate(weapon->prefab.path, std::nullopt,
                                                                   std::nullopt, part->rightHand.get()))
                    carrier = w;
            auto* stas = carrier->getComponent<WeaponStas>();
            if (!stas) stas = carrier->addComponent<WeaponStas>();
            // Written straight to the field: setWeaponData would look for a PlayerControl above
            // and log an error, as no racer stands around these figures. The particle start and
            // animation assignment it would have done follow here by hand.
            stas->weaponData = weapon;
            for (engine::ParticleSystem* ps : carrier->getComponentsInChildren<engine::ParticleSystem>())
                ps->play(false);
            if (weapon->EAnimation) weapon->EAnimation->AssignEquipmentAnimation(animator);
            animator->play(state, normalizedTime);
            animator->setSpeed(speed);
        }
    }
}

void CatalogueLineup::onLateUpdate() {
    engine::Camera* camera = labels ? engine::Camera::main(runtime()) : nullptr;
    // A row count of 0 also covers a build that stopped for want of a catalogue, so the catalogues
    // can be read below.
    if (!camera || rows_ == 0) return;
    const float height = static_cast<float>(engine::Screen::height());
    auto label = [&](const std::string& text, const engine::vec3& local, const engine::Color& color) {
        engine::vec3 p = camera->worldToScreenPoint(transform().transformPoint(local));
        // A point at or behind the camera has no sensible place on the screen, so its label is
        // dropped.
        if (p.z <= 0) return;
        // The projected point counts Y up from the bottom and the text rectangle counts down from
        // the top, hence the flip. The 160 by 24 box is centred by taking off half its size: at
        // height 1080 a point at (500, 900) gives a corner at (420, 168).
        engine::DebugText::drawInRect(text, p.x - 80, height - p.y - 12, 160, 24, 15, color,
                                      engine::TextAnchor::MiddleCenter);
    };
    // Must match the value in build, or the weapon names drift away from their columns.
    const float left = -0.5f * cellSize.x * static_cast<float>(columns_ - 1);
    for (int c = 0; c < columns_; ++c)
        label(weapons->weapons[static_cast<size_t>(c)]->name,
              engine::vec3(left + cellSize.x * static_cast<float>(c), cellSize.y * 0.95f, 0),
              engine::Color(0.1f, 0.1f, 0.15f, 1));
    // Row names sit on the front of the shelves.
    for (int r = 0; r < rows_; ++r)
        label(skins->skins[static_cast<size_t>(r)]->name,
              engine::vec3(0, -cellSize.y * static_cast<float>(r) - 0.15f, -1.2f), engine::Color(1));
}
