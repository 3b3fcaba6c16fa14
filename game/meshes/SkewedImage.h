#pragma once
#include "engine/ui/Image.h"

// An image drawn as a slanted quadrilateral: the top edge shifted 2 x skewX to the right of the
// bottom edge, the right edge 2 x skewY above the left one. The whole sprite is mapped once onto the
// shape; sliced and filled types are drawn plain.
//
// Scene fields: Image's, plus "skewX" and "skewY" (rect units, 0).
class SkewedImage : public engine::ui::Image {
public:
    float skewX = 0;
    float skewY = 0;

    void OnPopulateMesh(engine::ui::UiMesh& vh);
    void populateMesh(engine::ui::UiMesh& mesh) override { OnPopulateMesh(mesh); }
    void describe(engine::Fields& f) override;
};
