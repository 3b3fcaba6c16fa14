/*
 * Turns drags and keys into a vertical offset for the grid and hides the entries that stick out of
 * the page. scrollTo is the one place that changes offset_: it clamps the value, then place moves
 * the grid and clip sets the scale of each entry. onUpdate first brings the current level into
 * view once entries exist, then handles input, then clips again. Positions are compared in the
 * page's local units.
 */
#include "game/raceflow/LevelMapScroll.h"

#include <algorithm>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/raceflow/LevelUnitIdentify.h"

namespace {

// The y range of a rect in the page's own units.
struct Span {
    float bottom, top;
};

Span spanIn(const engine::ui::RectTransform& page, const engine::ui::RectTransform& r) {
    const auto corners = r.worldCorners();
    // Both start far beyond any real corner, so the first corner replaces them.
    float bottom = 1e30f, top = -1e30f;
    // Going back through the page's inverse matrix makes the spans comparable with page.rect(),
    // whatever scale the page itself has on screen.
    const engine::mat4 toPage = glm::inverse(page.transform().localToWorldMatrix());
    for (const engine::vec3& c : corners) {
        const float y = (toPage * engine::vec4(c, 1)).y;
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    return {bottom, top};
}

// The span an entry takes when shown, whether or not it is hidden now.
Span fullSpanIn(const engine::ui::RectTransform& page, engine::ui::RectTransform& entry) {
    engine::Transform& t = entry.transform();
    const engine::vec3 scale = t.localScale();
    if (scale.y != 0) return spanIn(page, entry);
    // clip hides an entry with scale zero, which collapses its corners to one point. It is
    // measured at full scale and then put back, so measuring does not show it.
    t.setLocalScale(engine::vec3(1));
    const Span s = spanIn(page, entry);
    t.setLocalScale(scale);
    return s;
}

}  // namespace

void LevelMapScroll::describe(engine::Fields& f) {
    f.field("content", content).field("viewport", viewport).field("rowStep", rowStep);
    f.property("offset", [this] { return engine::json(offset_); });
}

void LevelMapScroll::onEnable() {
    // A drag cut off by closing the map must not resume, and each opening looks for the current
    // level again. offset_ is kept.
    dragging_ = false;
    revealed_ = false;
}

float LevelMapScroll::maxOffset() const {
    engine::ui::RectTransform* grid = content.get();
    engine::ui::RectTransform* page = viewport.get();
    if (!grid || !page) return 0;
    // The lowest entry as laid out now, against the page's bottom, with the grid at its rest place.
    float lowest = 1e30f;
    for (engine::Transform* child : grid->transform().children()) {
        // Inactive entries do not lengthen the scroll range.
        if (!child->sceneObject().activeSelf()) continue;
        if (auto* r = child->sceneObject().getComponent<engine::ui::RectTransform>())
            lowest = std::min(lowest, fullSpanIn(*page, *r).bottom);
    }
    // Still the starting value, so no entry could be measured and there is nothing to scroll.
    if (lowest > 1e29f) return 0;
    // Subtracting offset_ undoes the present scroll. With the page's bottom at -300 and the lowest
    // entry at -450 while offset_ is 50, its rest place is -500 and the range is 200. A grid that
    // fits gives 0.
    return std::max(0.0f, page->rect().y - (lowest - offset_));
}

void LevelMapScroll::scrollTo(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    place();
}

void LevelMapScroll::place() {
    if (engine::ui::RectTransform* grid = content.get()) {
        const engine::vec2 at = grid->anchoredPosition();
        if (at.y != offset_) grid->setAnchoredPosition({at.x, offset_});
    }
    clip();
}

void LevelMapScroll::clip() {
    engine::ui::RectTransform* grid = content.get();
    engine::ui::RectTransform* page = viewport.get();
    if (!grid || !page) return;
    const engine::ui::Rect view = page->rect();
    // An entry may overhang by this much and still count as inside, so small rounding errors do
    // not hide a row that just fits.
    constexpr float kSlack = 2;
    for (engine::Transform* child : grid->transform().children()) {
        auto* r = child->sceneObject().getComponent<engine::ui::RectTransform>();
        if (!r) continue;
        const Span s = fullSpanIn(*page, *r);
        const bool inside = s.bottom >= view.y - kSlack && s.top <= view.y + view.height + kSlack;
        // Overwrites the entry's scale on every pass, so any other scale given to an entry does
        // not last.
        child->setLocalScale(inside ? engine::vec3(1) : engine::vec3(0));
    }
}

void LevelMapScroll::reveal(engine::Transform& entry) {
    engine::ui::RectTransform* page = viewport.get();
    auto* r = entry.sceneObject().getComponent<engine::ui::RectTransform>();
    if (!page || !r) return;
    const Span s = fullSpanIn(*page, *r);
    const engine::ui::Rect view = page->rect();
    // Moves only as far as needed: at offset 0, an entry whose bottom is at -420 on a page ending
    // at -300 asks for offset 120. An entry above the top lowers the offset instead.
    if (s.bottom < view.y)
        scrollTo(offset_ + (view.y - s.bottom));
    else if (s.top > view.y + view.height)
        scrollTo(offset_ - (s.top - view.y - view.height));
    else
        clip();
}

bool LevelMapScroll::revealCurrent() {
    engine::ui::RectTransform* grid = content.get();
    // False makes onUpdate try again next frame. Once there are entries the answer is true, even
    // when none is current and the map goes to the top.
    if (!grid || grid->transform().children().empty()) return false;
    for (engine::Transform* child : grid->transform().children())
        if (auto* unit = child->sceneObject().getComponent<LevelUnitIdentify>();
            unit && unit->LEVEL_STATUS() == LevelUnitIdentify::STATUS::CURRENT) {
            reveal(*child);
            return true;
        }
    scrollTo(0);
    return true;
}

void LevelMapScroll::onUpdate() {
    engine::ui::RectTransform* page = viewport.get();
    if (!page || !content) return;
    // The entries are made and laid out after the page opens: wait for them.
    if (!revealed_) revealed_ = revealCurrent();
    const engine::vec3 mouse = engine::Input::mousePosition();
    const engine::vec2 pointer(mouse.x, mouse.y);
    engine::vec2 local;
    if (engine::Input::getMouseButtonDown(0) &&
        engine::ui::RectTransformUtility::rectangleContainsScreenPoint(*page, pointer, nullptr) &&
        engine::ui::RectTransformUtility::screenPointToLocalPointInRectangle(*page, pointer, nullptr,
                                                                             local)) {
        dragging_ = true;
        // The drag is measured from its start, not from frame to frame: pressed at 40 with offset
        // 100, a pointer now at 90 gives 150.
        dragStartY_ = local.y;
        dragStartOffset_ = offset_;
    }
    // Only the press has to land on the page; the drag goes on when the pointer leaves it.
    if (dragging_ && engine::Input::getMouseButton(0) &&
        engine::ui::RectTransformUtility::screenPointToLocalPointInRectangle(*page, pointer, nullptr, local))
        scrollTo(dragStartOffset_ + (local.y - dragStartY_));
    if (!engine::Input::getMouseButton(0)) dragging_ = false;
    if (engine::Input::getKeyDown(engine::Key::Down)) scrollTo(offset_ + rowStep);
    if (engine::Input::getKeyDown(engine::Key::Up)) scrollTo(offset_ - rowStep);
    // Runs even when nothing moved, because entries may have been added or laid out since the last
    // pass.
    clip();
}
