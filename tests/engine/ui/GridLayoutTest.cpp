// Grid layout: cell order from each start corner, fixed and flexible column counts, skipped children,
// and a subclass that moves children after the grid's vertical pass.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "UiTestKit.h"
#include "engine/ui/GridLayout.h"

using namespace uitest;

namespace {
// Raises each column by one step more than the one before it, after the grid's own vertical pass.
struct StaggeredGrid : GridLayout {
    // The base pass has to run first. It places each child afresh, so the lift is added to a plain
    // grid position and does not pile up when layout runs again.
    void setLayoutVertical() override {
        GridLayout::setLayoutVertical();
        // The constraint count is the divisor of the remainder below, so this guard also keeps
        // zero away from it. With a single column there is nothing to stagger.
        if (constraint() != Constraint::FixedColumnCount || constraintCount() < 2) return;
        // With the cell height 50 and gap 5 set by Grid, the step is 50 + 5 + 20 = 75.
        float step = cellSize().y + spacing().y + 20;
        const auto& kids = rectChildren();
        for (size_t i = 0; i < kids.size(); ++i) {
            // The index modulo the column count is the column when rows are filled from the left:
            // in three columns, child 4 is in column 1 and rises by 75.
            vec2 p = kids[i]->anchoredPosition();
            kids[i]->setAnchoredPosition(
                {p.x, p.y + step * static_cast<float>(static_cast<int>(i) % constraintCount())});
        }
    }
};

// Builds a canvas with one grid and its child rects. Tests change the grid's settings first and
// then run a frame, which performs the layout they measure.
struct Grid {
    ScreenSize screen{1080, 1920};
    Runtime rt;
    HeadlessHost host{rt};
    GridLayout* grid = nullptr;
    RectTransform* gridRect = nullptr;
    std::vector<RectTransform*> cells;

    explicit Grid(int children, vec2 gridSize = {400, 400}, bool staggered = false) {
        Canvas* canvas = makeCanvas(rt, "Canvas", true);
        gridRect = &makeRect(rt, canvas->transform(), "Grid", {0, 0}, gridSize);
        grid = staggered ? static_cast<GridLayout*>(gridRect->sceneObject().addComponent<StaggeredGrid>())
                         : gridRect->sceneObject().addComponent<GridLayout>();
        // Cell size plus spacing gives a pitch of 110 across and 55 down, the numbers cellOf
        // divides by.
        grid->setCellSize({100, 50});
        grid->setSpacing({10, 5});
        // The 5 is the left padding and the 7 the top one, matching the offsets cellOf subtracts.
        grid->setPadding(Padding{5, 0, 7, 0});
        // Children start at 30 x 30, so a measured size of 100 x 50 can only have come from the
        // grid.
        for (int i = 0; i < children; ++i)
            cells.push_back(
                &makeRect(rt, gridRect->transform(), "Cell" + std::to_string(i), {0, 0}, {30, 30}));
    }

    // Column and row of a child, from the grid's upper-left corner inside the padding.
    std::pair<int, int> cellOf(int i) const {
        Rect g = gridRect->worldRect();
        Rect c = cells[static_cast<size_t>(i)]->worldRect();
        // World y grows upward, so the distance from the top is taken between the two upper edges.
        float left = c.x - g.x - 5, fromTop = (g.y + g.height) - (c.y + c.height) - 7;
        EXPECT_NEAR(c.width, 100, 1e-3f);
        EXPECT_NEAR(c.height, 50, 1e-3f);
        // Rounding finds the nearest cell, and the checks after it confirm the child sits exactly
        // there. For column 2, row 1, `left` is 220 and `fromTop` is 55.
        int column = static_cast<int>(std::lround(left / 110)),
            row = static_cast<int>(std::lround(fromTop / 55));
        EXPECT_NEAR(left, static_cast<float>(column) * 110, 1e-3f);
        EXPECT_NEAR(fromTop, static_cast<float>(row) * 55, 1e-3f);
        return {column, row};
    }
};

}  // namespace

// Row 0 is the top row whatever the start corner. Starting from a lower corner therefore puts
// child 0 in row 1 and the incomplete row on top.
TEST(GridLayout, StartCornersWithFixedColumns) {
    using C = GridLayout::Corner;
    using P = std::pair<int, int>;
    struct Case {
        C corner;
        GridLayout::Axis axis;
        std::vector<P> cells;  // (column, row) of children 0..4
    } cases[] = {
        {C::UpperLeft, GridLayout::Axis::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {C::UpperRight, GridLayout::Axis::Horizontal, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {C::LowerLeft, GridLayout::Axis::Horizontal, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
        {C::LowerRight, GridLayout::Axis::Horizontal, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
        // Filling columns first: 2 rows are needed for 5 children in 3 columns.
        {C::UpperLeft, GridLayout::Axis::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    };
    for (const auto& c : cases) {
        Grid g(5);
        g.grid->setConstraint(GridLayout::Constraint::FixedColumnCount);
        g.grid->setConstraintCount(3);
        g.grid->setStartCorner(c.corner);
        g.grid->setStartAxis(c.axis);
        g.host.runFrames(1);
        // Corner times ten plus axis labels a failure with the case it came from, as the loop
        // builds a fresh grid for each.
        SCOPED_TRACE(static_cast<int>(c.corner) * 10 + static_cast<int>(c.axis));
        EXPECT_EQ(g.grid->columnCount(), 3);
        EXPECT_EQ(g.grid->rowCount(), 2);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(g.cellOf(i), c.cells[static_cast<size_t>(i)]) << "child " << i;
    }
}

TEST(GridLayout, FlexibleColumnsFitTheWidthAndInactiveChildrenAreSkipped) {
    // A fourth column would need 5 + 4 x 100 + 3 x 10 = 435, more than 345.
    Grid g(5, {345, 400});  // 5 + 3 x 100 + 2 x 10 = 325 fits; a fourth column does not
    g.host.runFrames(1);
    EXPECT_EQ(g.grid->columnCount(), 3);
    EXPECT_EQ(g.cellOf(3), std::make_pair(0, 1));

    // The remaining children 0, 2, 3 and 4 close the gap, so child 2 moves to column 1 and child 4
    // becomes the first of the second row. `cells` keeps creation order, so the indexes still name
    // the same children.
    g.cells[1]->sceneObject().setActive(false);
    g.host.runFrames(1);
    ASSERT_EQ(g.grid->rectChildren().size(), 4u);
    EXPECT_EQ(g.cellOf(2), std::make_pair(1, 0));
    EXPECT_EQ(g.cellOf(4), std::make_pair(0, 1));

    // Child order is sibling order.
    g.cells[4]->transform().setSiblingIndex(0);
    g.host.runFrames(1);
    EXPECT_EQ(g.cellOf(4), std::make_pair(0, 0));
    EXPECT_EQ(g.cellOf(0), std::make_pair(1, 0));
}

TEST(GridLayout, ChildAlignmentCentresTheBlock) {
    Grid g(2, {400, 400});
    // Clears the 5 and 7 set by Grid, which would shift the block off centre.
    g.grid->setPadding(Padding{});
    g.grid->setChildAlignment(TextAnchor::MiddleCenter);
    g.host.runFrames(1);
    Rect grid = g.gridRect->worldRect();
    Rect first = g.cells[0]->worldRect();
    // Two cells and one gap: 210 wide, 50 high, centred in 400 x 400.
    EXPECT_NEAR(first.x - grid.x, (400 - 210) / 2.0f, 1e-3f);
    EXPECT_NEAR(grid.y + grid.height - (first.y + first.height), (400 - 50) / 2.0f, 1e-3f);
}

TEST(GridLayout, SubclassMovesChildrenAfterTheVerticalPass) {
    Grid s(6, {400, 400}, true);
    s.grid->setConstraint(GridLayout::Constraint::FixedColumnCount);
    s.grid->setConstraintCount(3);
    s.host.runFrames(2);  // a pass repeated leaves the same result
    Rect grid = s.gridRect->worldRect();
    for (int i = 0; i < 6; ++i) {
        Rect c = s.cells[static_cast<size_t>(i)]->worldRect();
        // Top edge the child would have without the stagger. Child 5 is in row 1 and column 2: 55
        // below the first row, then raised by 2 x 75 = 150.
        float plainTop = grid.y + grid.height - 7 - static_cast<float>(i / 3) * 55;
        EXPECT_NEAR(c.y + c.height, plainTop + 75.0f * static_cast<float>(i % 3), 1e-3f) << "child " << i;
    }
}
