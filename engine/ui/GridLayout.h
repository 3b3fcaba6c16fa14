#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ScreenDraw.h"

namespace engine::ui {

class RectTransform;

// Inner margins of a layout, in rect units. Scene form: {"left": 0, "right": 0, "top": 0, "bottom": 0}.
struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    bool operator==(const Padding&) const = default;
    int vertical() const { return top + bottom; }
    void describe(Fields& f);
};

// Lays its children out in a grid of equal cells. The laid-out children are the active children with
// a rect, in child order; they fill the grid from the start corner along the start axis, wrapping
// after `constraintCount` cells with a fixed column (or row) count, or after as many cells as fit the
// grid's width (or height) when flexible. The block of cells is placed inside the padding by the child
// alignment. Each child is anchored to the grid's upper-left corner and sized to the cell; its own
// pivot is kept.
//
// The UI runs layout() in each layout pass, before it places the rects below the grid. Subclasses may
// override the passes: setLayoutVertical() runs after setLayoutHorizontal() and may move the children
// that the base pass placed (rectChildren()).
//
// Scene fields: "padding", "cellSize" ([100, 100]), "spacing" ([0, 0]), "startCorner" (0 upper left,
// 1 upper right, 2 lower left, 3 lower right), "startAxis" (0 horizontal, 1 vertical),
// "childAlignment" (TextAnchor, 0 upper left), "constraint" (0 flexible, 1 fixed column count,
// 2 fixed row count), "constraintCount" (2).
class GridLayout : public Component {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p) { assign(padding_, p); }
    vec2 cellSize() const { return cellSize_; }
    void setCellSize(vec2 s) { assign(cellSize_, s); }
    vec2 spacing() const { return spacing_; }
    void setSpacing(vec2 s) { assign(spacing_, s); }
    Corner startCorner() const { return startCorner_; }
    void setStartCorner(Corner c) { assign(startCorner_, c); }
    Axis startAxis() const { return startAxis_; }
    void setStartAxis(Axis a) { assign(startAxis_, a); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a) { assign(childAlignment_, a); }
    Constraint constraint() const { return constraint_; }
    void setConstraint(Constraint c) { assign(constraint_, c); }
    int constraintCount() const { return constraintCount_; }
    // At least 1.
    void setConstraintCount(int n);

    // The whole pass: collect the children, then the horizontal and the vertical pass.
    void layout();
    // Collects rectChildren().
    virtual void calculateLayoutInput();
    // Sets each child's horizontal anchors, width and x.
    virtual void setLayoutHorizontal();
    // Sets each child's vertical anchors, height and y.
    virtual void setLayoutVertical();

    // The children of the last pass, in layout order.
    const std::vector<RectTransform*>& rectChildren() const { return children_; }
    // Columns and rows used by the current children.
    int columnCount() const;
    int rowCount() const;

    void describe(Fields& f) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

protected:
    void setCellsAlongAxis(int axis);
    // Anchors a child to the grid's left (axis 0) or top (axis 1) edge at `pos` from it, `size` long.
    void setChildAlongAxis(RectTransform& child, int axis, float pos, float size);

private:
    // A different value marks the UI for layout.
    template <class T>
    void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        markLayoutDirty();
    }
    void markLayoutDirty() const;

    struct Cells {
        int perMainAxis = 1, columns = 1, rows = 1;
    };
    Cells cells() const;
    float startOffset(int axis, float requiredSpace) const;

    Padding padding_;
    vec2 cellSize_{100, 100};
    vec2 spacing_{0, 0};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
    std::vector<RectTransform*> children_;
};

}  // namespace engine::ui
