/*
 * Appends vertices and index triples for UI geometry; rectangles are built from quads, and quads
 * from triangles.
 */
#include "engine/ui/UiMesh.h"

namespace engine::ui {

void UiMesh::addTriangle(int a, int b, int c) {
    // A negative index would turn into a huge unsigned one.
    if (a < 0 || b < 0 || c < 0) return;
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
}

void UiMesh::addQuad(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                     const ScreenVertex& v3) {
    // Taken before the insert: with 4 vertices present, the triangles are (4, 5, 6) and (6, 7, 4).
    int base = vertexCount();
    vertices_.insert(vertices_.end(), {v0, v1, v2, v3});
    addTriangle(base, base + 1, base + 2);
    addTriangle(base + 2, base + 3, base);
}

void UiMesh::addRect(vec2 lo, vec2 hi, vec2 uvLo, vec2 uvHi, const Color& color) {
    addQuad({lo, uvLo, color}, {vec2(lo.x, hi.y), vec2(uvLo.x, uvHi.y), color}, {hi, uvHi, color},
            {vec2(hi.x, lo.y), vec2(uvHi.x, uvLo.y), color});
}

}  // namespace engine::ui
