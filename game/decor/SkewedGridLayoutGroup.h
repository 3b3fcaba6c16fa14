#pragma once
#include "engine/ui/GridLayout.h"

// A grid layout that staggers its columns for slanted images: with a fixed column count c of 2 or
// more, the child in column j (child index mod c) is raised by j x (cell height + vertical spacing
// + columnOffset). Otherwise it lays out as the plain grid.
//
// Scene fields: GridLayout's, plus "columnOffset" (0) and "rowOffset" (0, unused).
class SkewedGridLayoutGroup : public engine::ui::GridLayout {
public:
    float columnOffset = 0;
    float rowOffset = 0;

    void SetLayoutVertical();
    void setLayoutVertical() override { SetLayoutVertical(); }
    void describe(engine::Fields& f) override;
};
