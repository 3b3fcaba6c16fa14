/*
 * Keeps a point value and shows it as "Lv" text on up to two labels, giving the first a punch
 * whenever setPoint runs.
 */
#include "game/fight/PointController.h"

#include <string>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/raceflow/GameManager.h"

void PointController::describe(engine::Fields& f) {
    f.field("point", point).field("pointPlus", pointPlus).field("scaleAmount", scaleAmount);
    f.field("raycastor", raycastor).field("pointContainer", pointContainer);
    f.field("levelText", levelText).field("levelText2", levelText2);
    f.property("Point", [this] { return engine::json(point); });
    f.method("AddPoint", &PointController::AddPoint);
}

void PointController::setPoint(std::int32_t value) {
    point = value;
    const std::string label = "Lv" + std::to_string(point);
    if (levelText2) levelText2->setText(label);
    // The second label is already written by now, so either one may be absent without holding up
    // the other.
    if (!levelText) return;
    levelText->setText(label);
    engine::Transform& t = levelText->transform();
    // Points can come in quick succession; finishing the running punch first lets the new one
    // start from the resting scale and not from an enlarged one.
    engine::Tween::completeAll(t);
    engine::Tween::punchScale(t, scaleAmount, 0.5f, 10, 1);
}

void PointController::onStart() {
    // Brings the labels in line with the stored value, punch included.
    setPoint(point);
    if (GameManager* game = GameManager::Instance())
        game->OnGameEnd.AddListener(this, &PointController::OnGameEnd);
}

void PointController::onUpdate() {
    if (engine::Input::getKeyDown(engine::Key::S)) AddPoint(1);
}

void PointController::OnGameEnd(bool) {
    // Only the first label is switched off; levelText2 is left as it is.
    if (levelText) levelText->sceneObject().setActive(false);
}
