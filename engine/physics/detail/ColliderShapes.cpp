/*
 * Turns a collider's dimensions into a Bullet shape held by its ColliderEntry. buildColliderShape
 * drops the old shape and picks a builder by kind; the scale is baked into sizes, vertices and
 * centre offset. Boxes, spheres and capsules get a shape whatever their numbers, as bad values are
 * replaced and sizes clamped, while a mesh can be refused with an error. An exact mesh shape reads
 * the entry's vertex and index arrays in place, so these must stay unchanged as long as the shape
 * lives.
 */
#include "engine/physics/detail/ColliderShapes.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

std::unique_ptr<btCollisionShape> boxShape(const BoxCollider& c, const vec3& scale) {
    // The absolute value keeps mirrored scales from giving negative sizes: size (2, 1, 0) at scale
    // (1, -3, 1) gives (1, 1.5, 0), and the 0 is then raised to kMinExtent.
    vec3 half = glm::abs(c.size() * scale) * 0.5f;
    for (int i = 0; i < 3; ++i) half[i] = std::max(finiteOr(half[i], 0.5f), kMinExtent);
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner margin to keep its size.
    shape->setMargin(std::min(kDefaultMargin, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
}

std::unique_ptr<btCollisionShape> sphereShape(const SphereCollider& c, const vec3& scale) {
    vec3 s = glm::abs(scale);
    float r = std::max(finiteOr(std::abs(c.radius()) * std::max({s.x, s.y, s.z}), 0.5f), kMinExtent);
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> capsuleShape(const CapsuleCollider& c, const vec3& scale) {
    vec3 s = glm::abs(scale);
    int axis = std::clamp(c.direction(), 0, 2);
    float along = s[axis];
    // The two axes other than `axis`: for 1 (y) these are 2 and 0. The larger scale wins, since
    // the cross-section must stay round.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(finiteOr(std::abs(c.radius()) * across, 0.5f), kMinExtent);
    float total = finiteOr(std::abs(c.height()) * along, 2);
    // The collider's height includes both caps, Bullet's only the part between them: height 2 with
    // radius 0.5 leaves 1. A height below the diameter leaves 0, which is a sphere.
    float cylinder = std::max(0.0f, total - 2 * r);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

bool meshShape(const MeshCollider& c, const vec3& scale, bool hull, ColliderEntry& e, std::string& error) {
    error = c.meshError();
    if (!error.empty()) return false;
    const auto& vertices = c.vertices();
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // `false` puts off the bounds update, which is done once after the last point.
        for (const vec3& v : vertices) shape->addPoint(toBt(v * scale), false);
        shape->recalcLocalAabb();
        shape->setMargin(0.01f);
        e.shape = std::move(shape);
        return true;
    }
    e.meshVertices.clear();
    e.meshVertices.reserve(vertices.size() * 3);
    for (const vec3& v : vertices) {
        vec3 p = v * scale;
        e.meshVertices.insert(e.meshVertices.end(), {p.x, p.y, p.z});
    }
    e.meshIndices = c.triangles();
    // Bullet keeps these pointers and copies nothing, so both vectors are filled before their
    // addresses are taken.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(e.meshIndices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(e.meshIndices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(e.meshVertices.data());
    // The vertex type below is float, so btScalar must be single precision.
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    e.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    e.meshArray->addIndexedMesh(part, PHY_INTEGER);
    // The flags ask for quantized bounds and for the tree to be built now.
    e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true, true);
    return true;
}

}  // namespace

bool buildColliderShape(const Collider& c, const vec3& scale, bool hull, ColliderEntry& e, std::string& error) {
    // The old shape may still be referenced by a compound or object; callers take those out first.
    e.shape.reset();
    // Released after the shape, which holds a raw pointer to it.
    e.meshArray.reset();
    // Stays zero for a mesh, whose vertices already carry their position.
    e.shapeOffset = vec3(0);
    e.shapeScale = scale;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& box = static_cast<const BoxCollider&>(c);
            e.shape = boxShape(box, scale);
            e.shapeOffset = box.center() * scale;
            return true;
        }
        case Collider::Kind::Sphere: {
            auto& sphere = static_cast<const SphereCollider&>(c);
            e.shape = sphereShape(sphere, scale);
            e.shapeOffset = sphere.center() * scale;
            return true;
        }
        case Collider::Kind::Capsule: {
            auto& capsule = static_cast<const CapsuleCollider&>(c);
            e.shape = capsuleShape(capsule, scale);
            e.shapeOffset = capsule.center() * scale;
            return true;
        }
        case Collider::Kind::Mesh: return meshShape(static_cast<const MeshCollider&>(c), scale, hull, e, error);
    }
    error = "unknown collider kind";
    return false;
}

}  // namespace engine::detail
