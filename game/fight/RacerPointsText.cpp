/*
 * Polls the local racer's PointController every frame and rewrites the label only when the value
 * differs from the one last written.
 */
#include "game/fight/RacerPointsText.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/fight/PointController.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

void RacerPointsText::describe(engine::Fields& f) {
    f.field("text", text);
}

void RacerPointsText::onUpdate() {
    GameManager* game = GameManager::Instance();
    PlayerControl* local = game ? game->player.get() : nullptr;
    auto* points = local ? local->getComponent<PointController>() : nullptr;
    if (!points || !text || points->Point() == shown) return;
    // shown starts at -1, so the first value appears without a punch. After that, going from 3 to
    // 5 punches, while 5 to 3 only rewrites the text.
    const bool grew = shown >= 0 && points->Point() > shown;
    shown = points->Point();
    text->setText("Lv" + std::to_string(shown));
    if (!grew) return;
    engine::Transform& t = text->transform();
    engine::Tween::completeAll(t);
    engine::Tween::punchScale(t, engine::vec3(0.35f), 0.4f, 8, 1);
}
