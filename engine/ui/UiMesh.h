#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/ScreenDraw.h"

namespace engine::ui {

// The geometry one element draws: vertices in the element's own rect units (origin at its pivot, y up)
// and triangles as index triples. Graphics fill it in populateMesh; the UI places it on the screen.
class UiMesh {
public:
    void clear() {
        vertices_.clear();
        indices_.clear();
    }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    void addVert(vec2 position, const Color& color, vec2 uv) { vertices_.push_back({position, uv, color}); }
    void addVert(const ScreenVertex& v) { vertices_.push_back(v); }
    // Indices refer to vertices added so far; out-of-range triangles are ignored when drawn.
    void addTriangle(int a, int b, int c);
    // Four corners in order around the quad: two triangles (0, 1, 2) and (2, 3, 0).
    void addQuad(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                 const ScreenVertex& v3);
    // A rectangle from `lo` to `hi` mapped onto the texture from `uvLo` to `uvHi`.
    void addRect(vec2 lo, vec2 hi, vec2 uvLo, vec2 uvHi, const Color& color);

    const std::vector<ScreenVertex>& vertices() const { return vertices_; }
    std::vector<ScreenVertex>& vertices() { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    std::vector<ScreenVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine::ui
