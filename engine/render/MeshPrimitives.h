#pragma once
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad, RoundedCube };

// The built-in shapes, with the usual game-engine sizes: a unit cube centred on the origin; a
// sphere of radius 0.5; a capsule and a cylinder of height 2 and radius 0.5 along Y; a 10 x 10 plane
// on XZ facing +Y; a unit quad on XY facing -Z; a unit cube with rounded edges and smooth normals
// (scaled unevenly it reads as a soft, stylised limb or torso). All have normals and texture
// coordinates.
class MeshPrimitives {
public:
    // One shared instance per shape, so equal shapes batch together. Never change it: clone first.
    static std::shared_ptr<Mesh> shared(PrimitiveType type);
    // Asset paths "builtin/Cube" (also "builtin/Box"), "builtin/Sphere", "builtin/Capsule",
    // "builtin/Cylinder", "builtin/Plane", "builtin/Quad", "builtin/RoundedCube"; null for anything else.
    static std::shared_ptr<Mesh> byPath(const std::string& path);

    static std::shared_ptr<Mesh> box(const vec3& size = vec3(1));
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 16,
                                         int capRings = 6);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2, int segments = 16);
    static std::shared_ptr<Mesh> plane(const vec2& size = vec2(10), int divisions = 1);
    static std::shared_ptr<Mesh> quad(const vec2& size = vec2(1));
    // `radius` of the edges (0.5 makes a sphere), each bend in `bandSteps` rows.
    static std::shared_ptr<Mesh> roundedCube(float radius = 0.3f, int bandSteps = 3);
};

}  // namespace engine
