/*
 * Builds a box-shaped slab from a set of dimensions and puts it in the scene as an object named
 * "Terrain". BuildMesh only computes geometry and needs no runtime; CreateTerrain wraps the result
 * in a new object and replaces the one the caller's reference held.
 */
#include "game/meshes/TerrainGenerator.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

std::shared_ptr<engine::Mesh> TerrainGenerator::BuildMesh(const TerrainDimensions& d) {
    using engine::vec2;
    using engine::vec3;
    // The slab is centred on x and hangs below y = 0, so its top surface stays at height 0
    // whatever the thickness.
    const float hw = d.Width / 2, t = d.Thickness;
    // The buffers lengthen the slab at both ends: Length 100 with buffers 5 and 10 runs from z =
    // -5 to z = 110.
    const float z0 = -d.StartBuffer, z1 = d.Length + d.EndBuffer;

    // Each face: four corners, its own normal and texture coordinates; triangles per the face's
    // winding (front faces clockwise seen from outside).
    const std::vector<vec3> vertices = {
        {-hw, 0, z0},  {-hw, 0, z1},  {hw, 0, z1},  {hw, 0, z0},    // top
        {-hw, -t, z0}, {-hw, -t, z1}, {hw, -t, z1}, {hw, -t, z0},   // bottom
        {hw, 0, z0},   {hw, 0, z1},   {hw, -t, z1}, {hw, -t, z0},   // right
        {-hw, -t, z0}, {-hw, -t, z1}, {-hw, 0, z1}, {-hw, 0, z0},   // left
        {-hw, -t, z0}, {-hw, 0, z0},  {hw, 0, z0},  {hw, -t, z0},   // start
        {hw, -t, z1},  {hw, 0, z1},   {-hw, 0, z1}, {-hw, -t, z1},  // end
    };
    // Must keep the face order of the vertex blocks above, since normals are matched to vertices
    // by position alone.
    const vec3 faceNormals[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    std::vector<vec3> normals;
    // Four copies per face give 24 normals, one for each vertex.
    for (const vec3& n : faceNormals) normals.insert(normals.end(), 4, n);
    // Face n uses indices 4n to 4n + 3. The bottom lists its corners in the same order as the top
    // but is seen from below, so its triangles run the other way round.
    const std::vector<uint32_t> triangles = {
        0,  1,  2,  0,  2,  3,   // top
        4,  6,  5,  4,  7,  6,   // bottom
        8,  9,  10, 8,  10, 11,  // right
        12, 13, 14, 12, 14, 15,  // left
        16, 17, 18, 16, 18, 19,  // start
        20, 21, 22, 20, 22, 23,  // end
    };
    // Along the slab v equals z, so the texture keeps its scale when the length changes, while u
    // always spans 0 to 1 across the width. The sides continue from the top's edge values, 1 on
    // the right and 0 on the left.
    const std::vector<vec2> uv = {
        {0, z0},  {0, z1},  {1, z1},     {1, z0},      // top
        {0, z0},  {0, z1},  {1, z1},     {1, z0},      // bottom
        {1, z0},  {1, z1},  {1 - t, z1}, {1 - t, z0},  // right
        {-t, z0}, {-t, z1}, {0, z1},     {0, z0},      // left
        {0, 0},   {0, t},   {1, t},      {1, 0},       // start
        {0, 0},   {0, t},   {1, t},      {1, 0},       // end
    };

    auto mesh = std::make_shared<engine::Mesh>("Terrain");
    mesh->setVertices(vertices);
    mesh->setNormals(std::move(normals));
    mesh->setTriangles(triangles);
    mesh->setUv(uv);
    return mesh;
}

void TerrainGenerator::CreateTerrain(const TerrainDimensions& terrainDimensions,
                                     std::shared_ptr<engine::Material> terrainMaterial,
                                     engine::Ref<engine::SceneObject>& terrainObject) {
    std::shared_ptr<engine::Mesh> mesh = BuildMesh(terrainDimensions);
    engine::Runtime& runtime = engine::Runtime::current();
    // The caller's reference is both input and output: the slab it holds is removed here, and the
    // new one is stored at the end so that the next call can replace it.
    if (terrainObject) runtime.destroy(terrainObject.get());

    engine::SceneObject* slab = runtime.createObject("Terrain");
    slab->addComponent<engine::MeshFilter>()->setSharedMesh(std::move(mesh));
    slab->addComponent<engine::MeshRenderer>()->setSharedMaterials({std::move(terrainMaterial)});
    terrainObject = slab;
}
