/*
 * Moves the listed parts of a panel between two anchored positions. Show and Hide mirror each
 * other: switch the container, finish the moves still under way, put each part at its starting end
 * and tween it to the other.
 */
#include "game/raceflow/AnimatePanel.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace {
// Gives null for an empty reference and for an object without a RectTransform; callers skip such a
// part and carry on with the rest.
engine::ui::RectTransform* rectOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->getComponent<engine::ui::RectTransform>() : nullptr;
}
}  // namespace

void AnimatePanel::Data::describe(engine::Fields& f) {
    f.field("gameObject", gameObject).field("fromPosition", fromPosition).field("toPosition", toPosition);
    f.field("speed", speed);
}

void AnimatePanel::describe(engine::Fields& f) {
    f.field("container", container).field("datas", datas);
    f.method("Show", &AnimatePanel::Show).method("Hide", &AnimatePanel::Hide);
}

void AnimatePanel::completeMoves() {
    for (const Data& d : datas)
        if (auto* rect = rectOf(d.gameObject)) engine::Tween::completeAll(*rect);
}

void AnimatePanel::Show() {
    if (container) container->setActive(true);
    // Earlier moves end before the parts are placed, so a quick Hide and Show does not leave two
    // tweens driving one position.
    completeMoves();
    for (const Data& d : datas) {
        auto* rect = rectOf(d.gameObject);
        if (!rect) continue;
        rect->setAnchoredPosition({d.fromPosition.x, d.fromPosition.y});
        engine::Tween::anchorPos(*rect, {d.toPosition.x, d.toPosition.y}, d.speed);
    }
}

void AnimatePanel::Hide() {
    if (container) container->setActive(false);
    completeMoves();
    for (const Data& d : datas) {
        auto* rect = rectOf(d.gameObject);
        if (!rect) continue;
        rect->setAnchoredPosition({d.toPosition.x, d.toPosition.y});
        engine::Tween::anchorPos(*rect, {d.fromPosition.x, d.fromPosition.y}, d.speed);
    }
}
