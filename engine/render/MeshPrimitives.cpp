/*
 * Generates the built-in meshes from a few parameters and hands out shared instances by type or
 * asset path. Each shape fills a local `Builder` with vertices and triangles, and `finish` moves
 * those arrays into a new `Mesh`, so a builder serves for one mesh. Round shapes go through
 * `revolve`, which turns a profile around Y; the box and the rounded cube walk the same face
 * table. Winding is settled in `Builder::tri` from the vertex normals, so normals must be right
 * before triangles are added.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    std::vector<vec3> v, n;
    std::vector<vec2> uv;
    std::vector<uint32_t> idx;

    // The three arrays grow together, so one index addresses position, normal and texture
    // coordinate alike.
    uint32_t add(const vec3& p, const vec3& normal, const vec2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Keeps the front-face rule whatever order the caller used: the face normal must agree with
    // the vertices' own normals.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        // A negative dot product means the cross product points against the summed normals;
        // swapping two corners turns the triangle round.
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        // The cross product's length is twice the triangle's area, so this drops collapsed
        // triangles. A cylinder of height 0, for example, gets no wall.
        if (glm::length(face) < 1e-12f) return;
        idx.insert(idx.end(), {a, b, c});
    }
    // Corners must go around the outline, in either direction, because the split runs along the
    // diagonal from a to c.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    std::shared_ptr<Mesh> finish(const std::string& name) {
        auto m = std::make_shared<Mesh>(name);
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUv(std::move(uv));
        m->setTriangles(std::move(idx));
        return m;
    }
};

// A surface of revolution around Y from a profile of (radius, y, normal-in-profile) rows.
struct ProfileRow {
    float radius, y;
    vec2 normal;  // (outward, up)
    // Texture v for the whole row; u comes from the segment around the axis.
    float v;
};

// Adds one ring of vertices per row and joins each ring to the next. Fewer than two rows give
// vertices but no triangles. Rows that share a position but differ in normal would give a hard
// edge, since nothing is merged.
void revolve(Builder& b, const std::vector<ProfileRow>& rows, int segments) {
    auto first = static_cast<uint32_t>(b.v.size());
    for (const ProfileRow& r : rows) {
        // The loop includes `segments` itself: the seam column is stored twice, at u 0 and u 1, so
        // the texture does not run backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // Angle 0 points along +Z and a quarter turn along +X; with 16 segments that is s = 4.
            vec3 dir(std::sin(a), 0, std::cos(a));
            b.add(vec3(dir.x * r.radius, r.y, dir.z * r.radius),
                  glm::normalize(dir * r.normal.x + vec3(0, r.normal.y, 0)),
                  vec2(static_cast<float>(s) / static_cast<float>(segments), r.v));
        }
    }
    // Each ring holds segments + 1 vertices, so adding the stride to an index gives the same
    // column one row up.
    auto stride = static_cast<uint32_t>(segments + 1);
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = first + static_cast<uint32_t>(r) * stride + s;
            uint32_t c = a + stride;
            b.quad(a, a + 1, c + 1, c);
        }
    }
}

// A flat cap as a fan around a centre vertex. It has its own rim vertices, because the wall's
// vertices at the same place carry sideways normals and sharing them would smooth the edge.
void disc(Builder& b, float radius, float y, bool up, int segments) {
    vec3 normal(0, up ? 1.0f : -1.0f, 0);
    uint32_t centre = b.add(vec3(0, y, 0), normal, vec2(0.5f));
    auto first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.add(vec3(std::sin(a) * radius, y, std::cos(a) * radius), normal,
              vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) b.tri(centre, first + s, first + s + 1);
}

}  // namespace

namespace {

// The six faces of a box: normal, then two axes spanning it.
const std::array<std::array<vec3, 3>, 6> kBoxFaces{{
    {vec3(0, 1, 0), vec3(1, 0, 0), vec3(0, 0, 1)},
    {vec3(0, -1, 0), vec3(1, 0, 0), vec3(0, 0, -1)},
    {vec3(1, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0)},
    {vec3(-1, 0, 0), vec3(0, 0, 1), vec3(0, 1, 0)},
    {vec3(0, 0, 1), vec3(1, 0, 0), vec3(0, 1, 0)},
    {vec3(0, 0, -1), vec3(-1, 0, 0), vec3(0, 1, 0)},
}};

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::box(const vec3& size) {
    Builder b;
    vec3 h = size * 0.5f;
    // Each face gets four vertices of its own, 24 in all, so that normals stay flat and every face
    // carries the full texture.
    for (const auto& f : kBoxFaces) {
        vec3 n = f[0], u = f[1], w = f[2];
        // The sum is scaled per component, which suits uneven sizes because every face axis lies
        // along X, Y or Z. For size (2, 1, 1), a corner (1, 1, -1) becomes (1, 0.5, -0.5).
        auto corner = [&](float su, float sw) { return (n + u * su + w * sw) * h; };
        uint32_t a = b.add(corner(-1, -1), n, vec2(0, 0));
        uint32_t c = b.add(corner(1, -1), n, vec2(1, 0));
        uint32_t d = b.add(corner(1, 1), n, vec2(1, 1));
        uint32_t e = b.add(corner(-1, 1), n, vec2(0, 1));
        b.quad(a, c, d, e);
    }
    return b.finish("Cube");
}

std::shared_ptr<Mesh> MeshPrimitives::sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // One ring would leave only the two poles and no body between them.
    rings = std::max(2, rings);
    std::vector<ProfileRow> rows;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rings);
        // Latitude runs from -90 degrees at the bottom to +90 at the top. With 12 rings, r = 6 is
        // the equator: full radius at y 0.
        float phi = kPi * (t - 0.5f);
        rows.push_back(
            {std::cos(phi) * radius, std::sin(phi) * radius, vec2(std::cos(phi), std::sin(phi)), t});
    }
    Builder b;
    revolve(b, rows, segments);
    return b.finish("Sphere");
}

std::shared_ptr<Mesh> MeshPrimitives::capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    // Half the length of the straight part. Height 2 and radius 0.5 give 0.5, so the caps end at y
    // -1 and 1. A height below the diameter gives 0 and leaves a sphere that is taller than asked.
    float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfileRow> rows;
    // Texture v follows the height, so the texture is not squeezed into the caps; height 0 would
    // divide by zero and gets 0.5 instead.
    auto vOf = [&](float y) { return height > 0 ? y / height + 0.5f : 0.5f; };
    for (int r = 0; r <= capRings; ++r) {
        float phi = -kPi / 2 + kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings);
        float y = -half + std::sin(phi) * radius;
        rows.push_back({std::cos(phi) * radius, y, vec2(std::cos(phi), std::sin(phi)), vOf(y)});
    }
    // The equator appears at the end of the first loop and again here; `revolve` joins these two
    // rows into the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        float phi = kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings);
        float y = half + std::sin(phi) * radius;
        rows.push_back({std::cos(phi) * radius, y, vec2(std::cos(phi), std::sin(phi)), vOf(y)});
    }
    Builder b;
    revolve(b, rows, segments);
    return b.finish("Capsule");
}

std::shared_ptr<Mesh> MeshPrimitives::cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    float h = height * 0.5f;
    Builder b;
    revolve(b, {{radius, -h, vec2(1, 0), 0}, {radius, h, vec2(1, 0), 1}}, segments);
    disc(b, radius, h, true, segments);
    disc(b, radius, -h, false, segments);
    return b.finish("Cylinder");
}

std::shared_ptr<Mesh> MeshPrimitives::plane(const vec2& size, int divisions) {
    divisions = std::max(1, divisions);
    Builder b;
    // Vertices lie row by row along X, and the next row in Z is one stride further on.
    auto stride = static_cast<uint32_t>(divisions + 1);
    for (int j = 0; j <= divisions; ++j) {
        for (int i = 0; i <= divisions; ++i) {
            vec2 t(static_cast<float>(i) / static_cast<float>(divisions),
                   static_cast<float>(j) / static_cast<float>(divisions));
            b.add(vec3((t.x - 0.5f) * size.x, 0, (t.y - 0.5f) * size.y), vec3(0, 1, 0), t);
        }
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(divisions); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(divisions); ++i) {
            uint32_t a = j * stride + i;
            b.quad(a, a + stride, a + stride + 1, a + 1);
        }
    return b.finish("Plane");
}

std::shared_ptr<Mesh> MeshPrimitives::quad(const vec2& size) {
    Builder b;
    vec3 n(0, 0, -1);
    vec2 h = size * 0.5f;
    uint32_t a = b.add(vec3(-h.x, -h.y, 0), n, vec2(0, 0));
    uint32_t c = b.add(vec3(h.x, -h.y, 0), n, vec2(1, 0));
    uint32_t d = b.add(vec3(h.x, h.y, 0), n, vec2(1, 1));
    uint32_t e = b.add(vec3(-h.x, h.y, 0), n, vec2(0, 1));
    b.quad(a, e, d, c);
    return b.finish("Quad");
}

std::shared_ptr<Mesh> MeshPrimitives::roundedCube(float radius, int bandSteps) {
    radius = std::clamp(radius, 0.01f, 0.5f);
    bandSteps = std::max(1, bandSteps);
    // Half the size of the inner box left after taking the radius off each side; rounding pushes
    // out from that box.
    const float inner = 0.5f - radius;
    // Grid lines across one face: the flat middle in one step, the rounded bands in several, so the
    // curve is smooth where it bends and no vertices are spent on the flat part.
    std::vector<float> lines;
    // With radius 0.3 and three steps the lines are about -0.5, -0.46, -0.35 and -0.2; the second
    // loop mirrors them, giving 8 lines and 64 vertices per face.
    for (int i = 0; i <= bandSteps; ++i) {
        float a = kPi / 2 * static_cast<float>(bandSteps - i) / static_cast<float>(bandSteps);
        lines.push_back(-inner - radius * std::sin(a));
    }
    for (int i = bandSteps; i >= 0; --i) {
        float a = kPi / 2 * static_cast<float>(bandSteps - i) / static_cast<float>(bandSteps);
        lines.push_back(inner + radius * std::sin(a));
    }
    if (inner <= 0) lines.erase(lines.begin() + bandSteps + 1);  // the two middle lines meet: a sphere
    Builder b;
    const auto count = static_cast<uint32_t>(lines.size());
    for (const auto& f : kBoxFaces) {
        auto first = static_cast<uint32_t>(b.v.size());
        for (uint32_t j = 0; j < count; ++j) {
            for (uint32_t i = 0; i < count; ++i) {
                vec3 q = f[0] * 0.5f + f[1] * lines[i] + f[2] * lines[j];
                // The nearest point of the inner box gives the direction to push. At the default
                // radius a face's flat part stays at 0.5, while the corner (0.5, 0.5, 0.5) has its
                // core at 0.2 and moves in to about 0.373 on each axis.
                vec3 core = glm::clamp(q, vec3(-inner), vec3(inner));
                vec3 out = q - core;
                vec3 n = glm::length(out) > 1e-6f ? glm::normalize(out) : f[0];
                // Neighbouring faces compute equal positions and normals along their common edge,
                // so shading is smooth there although the vertices are stored twice.
                b.add(core + n * radius, n,
                      vec2(lines[i] + 0.5f, lines[j] + 0.5f));
            }
        }
        for (uint32_t j = 0; j + 1 < count; ++j)
            for (uint32_t i = 0; i + 1 < count; ++i) {
                uint32_t a = first + j * count + i;
                b.quad(a, a + 1, a + count + 1, a + count);
            }
    }
    return b.finish("RoundedCube");
}

std::shared_ptr<Mesh> MeshPrimitives::shared(PrimitiveType type) {
    // All seven meshes are built on the first call and kept until the program ends. Their order
    // must match `PrimitiveType`, whose value is used as the index.
    static const std::array<std::shared_ptr<Mesh>, 7> meshes{
        box(), sphere(), capsule(), cylinder(), plane(), quad(), roundedCube(),
    };
    return meshes[static_cast<size_t>(type)];
}

std::shared_ptr<Mesh> MeshPrimitives::byPath(const std::string& path) {
    static const std::array<std::pair<const char*, PrimitiveType>, 8> names{{
        {"builtin/Cube", PrimitiveType::Cube},
        {"builtin/Box", PrimitiveType::Cube},
        {"builtin/Sphere", PrimitiveType::Sphere},
        {"builtin/Capsule", PrimitiveType::Capsule},
        {"builtin/Cylinder", PrimitiveType::Cylinder},
        {"builtin/Plane", PrimitiveType::Plane},
        {"builtin/Quad", PrimitiveType::Quad},
        {"builtin/RoundedCube", PrimitiveType::RoundedCube},
    }};
    // The match is exact and case-sensitive. Both cube names lead to the same shared instance.
    for (const auto& [name, type] : names)
        if (path == name) return shared(type);
    return nullptr;
}

}  // namespace engine
