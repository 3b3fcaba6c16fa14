/*
 * Places an object's active rect children in equal cells: collect the children, then set x and
 * width, then y and height. Both axis passes work out the columns and rows afresh from the
 * collected children, the constraint and, when flexible, the grid's own rect, so collecting must
 * come first. A setter that changes a value only marks the UI for layout, while enabling registers
 * the grid and lays it out at once.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Padding::describe(Fields& f) {
    f.field("left", left).field("right", right).field("top", top).field("bottom", bottom);
}

void GridLayout::setConstraintCount(int n) {
    assign(constraintCount_, std::max(1, n));
}

void GridLayout::markLayoutDirty() const {
    UiSystem::markLayoutDirty(runtime(), &sceneObject());
}

void GridLayout::layout() {
    calculateLayoutInput();
    setLayoutHorizontal();
    setLayoutVertical();
}

void GridLayout::calculateLayoutInput() {
    // Rebuilt from nothing on each pass, so a child that was removed or switched off since the
    // last one drops out.
    children_.clear();
    for (Transform* t : transform().children()) {
        SceneObject& o = t->sceneObject();
        // An inactive child takes no cell; the children after it move up.
        if (!o.activeInHierarchy()) continue;
        if (auto* r = o.getComponent<RectTransform>()) children_.push_back(r);
    }
}

void GridLayout::setLayoutHorizontal() {
    setCellsAlongAxis(0);
}

void GridLayout::setLayoutVertical() {
    setCellsAlongAxis(1);
}

GridLayout::Cells GridLayout::cells() const {
    int count = static_cast<int>(children_.size());
    int n = std::max(1, constraintCount_);
    int cellsX = 1, cellsY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellsX = n;
        // Division rounded up: 7 children in 3 fixed columns need (7 + 2) / 3 = 3 rows.
        if (count > cellsX) cellsY = (count + cellsX - 1) / cellsX;
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = n;
        if (count > cellsY) cellsX = (count + cellsY - 1) / cellsY;
    } else {
        vec2 size = getComponent<RectTransform>() ? getComponent<RectTransform>()->rect().size() : vec2(0);
        // n cells take n steps less one spacing, so one spacing is added before dividing: 320
        // units with cells of 100 and spacing 10 give 330.001 / 110, so 3 cells. The small addend
        // keeps an exact fit from losing a cell to rounding.
        auto fit = [&](int axis, float inner) {
            float step = cellSize_[axis] + spacing_[axis];
            if (step <= 0) return INT_MAX;
            return std::max(1, static_cast<int>(std::floor((inner + spacing_[axis] + 0.001f) / step)));
        };
        cellsX = fit(0, size.x - static_cast<float>(padding_.horizontal()));
        cellsY = fit(1, size.y - static_cast<float>(padding_.vertical()));
    }
    Cells c;
    int clampedCount = std::max(1, count);
    if (startAxis_ == Axis::Horizontal) {
        c.perMainAxis = cellsX;
        // Wrapping keeps the full count, but the block covers only used cells: 2 children with 5
        // fixed columns wrap after 5 and form 2 columns, so alignment and mirroring ignore the 3
        // empty ones.
        c.columns = std::clamp(cellsX, 1, clampedCount);
        c.rows = std::clamp(cellsY, 1, (clampedCount + c.perMainAxis - 1) / c.perMainAxis);
    } else {
        c.perMainAxis = cellsY;
        c.rows = std::clamp(cellsY, 1, clampedCount);
        c.columns = std::clamp(cellsX, 1, (clampedCount + c.perMainAxis - 1) / c.perMainAxis);
    }
    return c;
}

int GridLayout::columnCount() const {
    return cells().columns;
}

int GridLayout::rowCount() const {
    return cells().rows;
}

// Distance from the left or top edge to the block of cells. A width of 400 with padding 10 on both
// sides and a block of 300 leaves a surplus of 80; centred, the block starts at 10 + 40 = 50. A
// block too large gives a negative surplus, so when centred it overhangs both sides.
float GridLayout::startOffset(int axis, float requiredSpace) const {
    auto* r = getComponent<RectTransform>();
    float available = (r ? r->rect().size()[axis] : 0) -
                      static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float surplus = available - requiredSpace;
    int a = static_cast<int>(childAlignment_);
    // The remainder by 3 picks left, centre or right and the quotient picks top, middle or bottom;
    // 4 gives 0.5 on both axes.
    float alignment = axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * alignment;
}

void GridLayout::setCellsAlongAxis(int axis) {
    if (children_.empty()) return;
    Cells c = cells();
    // The remainder says right, the quotient says lower: LowerLeft (2) gives 0 and 1.
    int cornerX = static_cast<int>(startCorner_) % 2;
    int cornerY = static_cast<int>(startCorner_) / 2;
    int count = axis == 0 ? c.columns : c.rows;
    float required =
        static_cast<float>(count) * cellSize_[axis] + static_cast<float>(count - 1) * spacing_[axis];
    float start = startOffset(axis, required);
    for (size_t i = 0; i < children_.size(); ++i) {
        int index = static_cast<int>(i);
        int x, y;
        if (startAxis_ == Axis::Horizontal) {
            // With 3 cells per row, child 4 lands at x 1, y 1.
            x = index % c.perMainAxis;
            y = index / c.perMainAxis;
        } else {
            x = index / c.perMainAxis;
            y = index % c.perMainAxis;
        }
        // Mirrors within the used block: with 3 columns, x 0 becomes 2.
        if (cornerX == 1) x = c.columns - 1 - x;
        if (cornerY == 1) y = c.rows - 1 - y;
        int cell = axis == 0 ? x : y;
        setChildAlongAxis(*children_[i], axis,
                          start + (cellSize_[axis] + spacing_[axis]) * static_cast<float>(cell),
                          cellSize_[axis]);
    }
}

void GridLayout::setChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    vec2 aMin = child.anchorMin(), aMax = child.anchorMax(), delta = child.sizeDelta(),
         at = child.anchoredPosition();
    vec2 pivot = child.pivot();
    float anchor = axis == 0 ? 0.0f : 1.0f;
    aMin[axis] = aMax[axis] = anchor;
    delta[axis] = size;
    // The anchored position is that of the pivot, and y points up while pos counts down from the
    // top. Pos 110, size 100 and pivot 0.5 give 160 on x and -160 on y.
    at[axis] = axis == 0 ? pos + size * pivot[axis] : -pos - size * (1 - pivot[axis]);
    // A pass that changes nothing calls no setter here, and so marks no further layout.
    if (aMin != child.anchorMin()) child.setAnchorMin(aMin);
    if (aMax != child.anchorMax()) child.setAnchorMax(aMax);
    if (delta != child.sizeDelta()) child.setSizeDelta(delta);
    if (at != child.anchoredPosition()) child.setAnchoredPosition(at);
}

void GridLayout::describe(Fields& f) {
    f.field("padding", padding_).field("cellSize", cellSize_).field("spacing", spacing_);
    f.field("startCorner", startCorner_)
        .field("startAxis", startAxis_)
        .field("childAlignment", childAlignment_);
    f.field("constraint", constraint_).field("constraintCount", constraintCount_);
    // Reading fills the fields directly, past the setters, so their lower limit and layout mark
    // are applied here.
    if (f.mode() == Fields::Mode::Read) {
        constraintCount_ = std::max(1, constraintCount_);
        markLayoutDirty();
    }
}

void GridLayout::onCreate() {
    // The grid measures its own rect, so the object is given one if it has none.
    RectTransform::of(sceneObject());
}

void GridLayout::onEnable() {
    runtime().system<UiSystem>().registerGrid(*this);
    layout();
}

void GridLayout::onDisable() {
    // The lookup may give null; then there is no registration to take back.
    if (auto* ui = runtime().findSystem<UiSystem>()) ui->unregisterGrid(*this);
}

}  // namespace engine::ui
