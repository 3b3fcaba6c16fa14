/*
 * Lets the base grid place the children, then raises each by an amount that grows with its column.
 */
#include "game/decor/SkewedGridLayoutGroup.h"

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

void SkewedGridLayoutGroup::describe(engine::Fields& f) {
    GridLayout::describe(f);
    f.field("columnOffset", columnOffset).field("rowOffset", rowOffset);
}

void SkewedGridLayoutGroup::SetLayoutVertical() {
    GridLayout::setLayoutVertical();
    const int c = constraintCount();
    if (constraint() != Constraint::FixedColumnCount || c < 2) return;
    const float step = cellSize().y + spacing().y + columnOffset;
    const std::vector<engine::ui::RectTransform*>& children = rectChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        engine::vec2 p = children[i]->anchoredPosition();
        // Added to the position from the base pass, which must therefore run first. With 3 columns
        // and a step of 110, child 5 is in column 2 and rises 220.
        p.y += step * static_cast<float>(static_cast<int>(i) % c);
        children[i]->setAnchoredPosition(p);
    }
}
