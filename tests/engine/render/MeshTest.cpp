/*
 * Checks meshes by arithmetic on their vertex and index lists: winding through cross products,
 * size through bounds, shading through normals. A shared helper walks the triangles of closed
 * shapes, sub-mesh by sub-mesh; the other tests build, damage, merge or copy a mesh and read back
 * its validity, version and bounds. Nothing is drawn, so a failure here points at the geometry and
 * not at the renderer.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

using namespace engine;

namespace {

// Every front face of a closed convex shape centred on the origin must face away from the centre.
void expectOutwardWinding(const Mesh& m) {
    // Has to come first: the loop uses the indices to look up vertices, and a bad index would read
    // outside the list. A failure returns from this helper only, not from the calling test.
    ASSERT_TRUE(m.valid());
    size_t checked = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.triangles(s);
        for (size_t i = 0; i < t.size(); i += 3) {
            vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
            // The sign depends on index order, so swapping two corners of a triangle flips it. A
            // triangle without area gives zero and fails the strict comparison too.
            vec3 face = glm::cross(b - a, c - a);
            vec3 centroid = (a + b + c) / 3.0f;
            EXPECT_GT(glm::dot(face, centroid), 0) << m.name() << " triangle " << i / 3;
            ++checked;
        }
    }
    // Without this count a mesh that has no triangles would pass.
    EXPECT_GT(checked, 0u);
}

}  // namespace

TEST(Mesh, PrimitivesWindClockwiseFromOutsideWithUnitNormals) {
    // Plane and Quad are left out because they lie in a plane through the origin: the dot product
    // in the helper would be zero for them whichever way they wind.
    for (PrimitiveType t :
         {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
          PrimitiveType::RoundedCube}) {
        auto m = MeshPrimitives::shared(t);
        expectOutwardWinding(*m);
        ASSERT_EQ(m->normals().size(), m->vertices().size());
        ASSERT_EQ(m->uv().size(), m->vertices().size());
        for (const vec3& n : m->normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
}

TEST(Mesh, PrimitiveSizesFollowTheUsualConventions) {
    struct Case {
        const char* path;
        vec3 size;
    };
    for (const Case& c :
         {Case{"builtin/Cube", vec3(1)}, Case{"builtin/Box", vec3(1)}, Case{"builtin/Sphere", vec3(1)},
          Case{"builtin/Capsule", vec3(1, 2, 1)}, Case{"builtin/Cylinder", vec3(1, 2, 1)},
          Case{"builtin/Plane", vec3(10, 0, 10)}, Case{"builtin/Quad", vec3(1, 1, 0)},
          Case{"builtin/RoundedCube", vec3(1)}}) {
        auto m = MeshPrimitives::byPath(c.path);
        ASSERT_TRUE(m) << c.path;
        vec3 size = m->bounds().size();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.size[i], 1e-3f) << c.path << " axis " << i;
        EXPECT_NEAR(glm::length(m->bounds().center), 0, 1e-4f) << c.path;
    }
    EXPECT_EQ(MeshPrimitives::byPath("builtin/Teapot"), nullptr);
    // The plane faces up, the quad faces -Z (towards a camera looking down +Z).
    auto plane = MeshPrimitives::byPath("builtin/Plane");
    const auto& t = plane->triangles();
    // Only the first triangle is looked at; the sign of one component is enough because the mesh
    // is flat.
    EXPECT_GT(glm::cross(plane->vertices()[t[1]] - plane->vertices()[t[0]],
                         plane->vertices()[t[2]] - plane->vertices()[t[0]])
                  .y,
              0);
    auto quad = MeshPrimitives::byPath("builtin/Quad");
    const auto& q = quad->triangles();
    EXPECT_LT(glm::cross(quad->vertices()[q[1]] - quad->vertices()[q[0]],
                         quad->vertices()[q[2]] - quad->vertices()[q[0]])
                  .z,
              0);
}

// Figures are built from scaled rounded cubes: flat faces in the middle, smooth edges and corners
// with no seam in the shading (each vertex's normal points away from the inner box it rounds).
TEST(Mesh, RoundedCubeKeepsFlatFacesAndRoundsEdgesToItsRadius) {
    const float radius = 0.2f;
    auto m = MeshPrimitives::roundedCube(radius, 3);
    expectOutwardWinding(*m);
    // Half the side less the radius: 0.5 - 0.2 = 0.3, the half size of the box that the rounding
    // is wrapped around.
    const float inner = 0.5f - radius;
    bool flatCentre = false;
    for (size_t i = 0; i < m->vertices().size(); ++i) {
        vec3 p = m->vertices()[i];
        // Clamping finds the nearest point of the inner box. A vertex at (0.5, 0.3, 0.3) gives
        // (0.3, 0.3, 0.3), which is 0.2 away along +X, so its normal must be +X.
        vec3 core = glm::clamp(p, vec3(-inner), vec3(inner));
        EXPECT_NEAR(glm::length(p - core), radius, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(glm::dot(m->normals()[i], glm::normalize(p - core)), 1.0f, 1e-4f) << "vertex " << i;
        if (std::abs(p.x) < 1e-5f && std::abs(p.z) < 1e-5f && p.y > 0) flatCentre = true;
    }
    EXPECT_FALSE(flatCentre) << "the flat middle of a face needs no vertices";
    // At its largest radius the shape is a sphere of diameter 1.
    auto ball = MeshPrimitives::roundedCube(0.5f, 4);
    for (const vec3& p : ball->vertices()) EXPECT_NEAR(glm::length(p), 0.5f, 1e-4f);
    expectOutwardWinding(*ball);
}

TEST(Mesh, BuiltInCodeWithSubMeshesAndRejectsBadIndices) {
    Mesh m("Slab");
    // The fifth vertex belongs to no triangle. It is there to raise the bounds to y = 1, which
    // shows that they cover unused vertices as well.
    m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 0}});
    m.setUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    m.setTriangles({0, 1, 2}, 0);
    m.setTriangles({0, 2, 3}, 2);  // grows the count; sub-mesh 1 stays empty
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_TRUE(m.triangles(1).empty());
    EXPECT_EQ(m.allTriangles().size(), 6u);
    m.recalculateNormals();
    // Edges (0,0,1) and (1,0,1) from vertex 0 cross to (0,1,0), so the slab's normal points up.
    EXPECT_NEAR(m.normals()[0].y, 1, 1e-5f);
    EXPECT_EQ(m.bounds().max(), vec3(1, 1, 1));
    EXPECT_TRUE(m.valid());

    auto before = m.version();
    // Index 9 is past the five vertices. The setter takes it and still raises the version; the
    // mistake shows up when validity is asked for.
    m.setTriangles({0, 1, 9}, 1);
    EXPECT_GT(m.version(), before);
    std::string why;
    EXPECT_FALSE(m.valid(&why));
    EXPECT_NE(why.find("sub-mesh 1"), std::string::npos);
    // The cached answer has to follow the edit and not repeat a verdict from before it.
    EXPECT_FALSE(m.validCached());
    // One uv for five vertices. Sub-mesh 1 is repaired on the next line, so the uv count is the
    // fault left to report.
    m.setUv({{0, 0}});
    m.setTriangles({0, 1, 2}, 1);
    EXPECT_FALSE(m.valid(&why));
    EXPECT_NE(why.find("uv"), std::string::npos);
    EXPECT_EQ(m.triangles(7).size(), 0u);
}

TEST(Mesh, CombinePlacesPiecesAndKeepsWindingUnderMirrors) {
    auto cube = MeshPrimitives::shared(PrimitiveType::Cube);
    mat4 right = glm::translate(mat4(1), vec3(5, 0, 0));
    // The scale acts first and the move second: a corner at x = 0.5 goes to -0.5 and then to -5.5.
    // Mirroring one axis reverses the winding, so combine has to turn those triangles round again.
    mat4 mirrored = glm::scale(glm::translate(mat4(1), vec3(-5, 0, 0)), vec3(-1, 1, 1));
    auto merged = Mesh::combine({{cube, right}, {cube, mirrored}});
    EXPECT_EQ(merged->vertices().size(), cube->vertices().size() * 2);
    EXPECT_EQ(merged->subMeshCount(), 1);
    EXPECT_NEAR(merged->bounds().min().x, -5.5f, 1e-4f);
    EXPECT_NEAR(merged->bounds().max().x, 5.5f, 1e-4f);
    // Both copies still face outwards from their own centres.
    const auto& t = merged->triangles();
    ASSERT_EQ(t.size(), cube->triangles().size() * 2);
    for (size_t i = 0; i < t.size(); i += 3) {
        vec3 a = merged->vertices()[t[i]], b = merged->vertices()[t[i + 1]], c = merged->vertices()[t[i + 2]];
        // The copies span x 4.5 to 5.5 and -5.5 to -4.5, so the sign of one corner tells which
        // copy a triangle belongs to.
        vec3 centre((a.x > 0 ? 5.0f : -5.0f), 0, 0);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0);
    }
    // With false each piece keeps a sub-mesh of its own instead of being merged into one.
    auto separate = Mesh::combine({{cube, right}, {cube, mirrored}}, false);
    EXPECT_EQ(separate->subMeshCount(), 2);
}

TEST(Mesh, CloneIsIndependent) {
    auto original = MeshPrimitives::box();
    auto copy = original->clone();
    EXPECT_NE(copy->id(), original->id());
    auto v = copy->vertices();
    v[0] = vec3(9);
    copy->setVertices(v);
    EXPECT_NE(original->vertices()[0], vec3(9));
    // The bounds follow setVertices with no separate call to recompute them.
    EXPECT_NEAR(copy->bounds().max().x, 9, 1e-5f);
}
