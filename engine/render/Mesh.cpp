/*
 * Holds triangle data and the operations that edit, check and merge it. The setters replace a
 * whole array and then call touch(), and that version number is what validCached() compares to
 * know when its stored answer is stale. Setters do not check arrays against each other, so a mesh
 * may be inconsistent halfway through an edit; valid() judges the finished result. combine()
 * builds its arrays locally and passes them through the same setters, so bounds and version
 * follow.
 */
#include "engine/render/Mesh.h"

#include <atomic>

namespace engine {

// The first id is 1, and the atomic increment keeps ids distinct across threads.
uint64_t Mesh::nextId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

void Mesh::setVertices(std::vector<vec3> v) {
    vertices_ = std::move(v);
    recalculateBounds();
    touch();
}

void Mesh::setNormals(std::vector<vec3> n) {
    normals_ = std::move(n);
    touch();
}

void Mesh::setUv(std::vector<vec2> uv) {
    uv_ = std::move(uv);
    touch();
}

void Mesh::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    touch();
}

void Mesh::setSubMeshCount(int count) {
    // At least one sub-mesh always remains, so 0 or a negative count gives 1. Shrinking drops the
    // lists at the end; growing adds empty ones.
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    touch();
}

const std::vector<uint32_t>& Mesh::triangles(int subMesh) const {
    // A shared empty list lets an out-of-range sub-mesh return a reference that stays valid.
    static const std::vector<uint32_t> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::setTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0) return;
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    // Integer division cuts off an incomplete last triangle: 8 indices become 8 / 3 * 3 = 6.
    indices.resize(indices.size() / 3 * 3);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    touch();
}

std::vector<uint32_t> Mesh::allTriangles() const {
    std::vector<uint32_t> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size() / 3;
    return n;
}

void Mesh::recalculateBounds() {
    bounds_ = Bounds{};
    for (const vec3& p : vertices_) bounds_.encapsulate(p);
    // With no vertices there is nothing to enclose, so the bounds become a zero-size box at the
    // origin.
    if (bounds_.empty()) bounds_ = Bounds{vec3(0), vec3(0)};
}

void Mesh::recalculateNormals() {
    std::vector<vec3> n(vertices_.size(), vec3(0));
    for (const auto& s : subMeshes_) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            // Triangles with a bad index are skipped, so this can run on a mesh that valid() would
            // reject.
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives larger faces more weight in the sum.
            vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += f;
            n[b] += f;
            n[c] += f;
        }
    }
    for (vec3& v : n) {
        float len = glm::length(v);
        // Vertices used by no face, or whose faces cancel out, get an upward normal instead of a
        // division by zero.
        v = len > 1e-12f ? v / len : vec3(0, 1, 0);
    }
    normals_ = std::move(n);
    touch();
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // Leaves one empty sub-mesh rather than none, the same state as a new mesh.
    subMeshes_.assign(1, {});
    recalculateBounds();
    touch();
}

bool Mesh::valid(std::string* why) const {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    size_t n = vertices_.size();
    // Empty optional arrays are fine; one that is present must have an entry for each vertex.
    if (!normals_.empty() && normals_.size() != n) return fail("normal count differs from vertex count");
    if (!uv_.empty() && uv_.size() != n) return fail("uv count differs from vertex count");
    if (!colors_.empty() && colors_.size() != n) return fail("colour count differs from vertex count");
    for (size_t s = 0; s < subMeshes_.size(); ++s)
        for (uint32_t i : subMeshes_[s])
            if (i >= n) return fail("sub-mesh " + std::to_string(s) + " indexes past the vertex array");
    return true;
}

bool Mesh::validCached() const {
    // version_ starts at 1 and checkedVersion_ at 0, so the first call always runs the full check.
    if (checkedVersion_ != version_) {
        checkedValid_ = valid();
        checkedVersion_ = version_;
    }
    return checkedValid_;
}

// Members are copied directly, bounds included, so nothing is recalculated. The copy has its own
// id and its version starts again at 1.
std::shared_ptr<Mesh> Mesh::clone() const {
    auto m = std::make_shared<Mesh>(name_);
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->uv_ = uv_;
    m->colors_ = colors_;
    m->subMeshes_ = subMeshes_;
    m->bounds_ = bounds_;
    return m;
}

std::shared_ptr<Mesh> Mesh::combine(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes) {
    auto out = std::make_shared<Mesh>("Combined Mesh");
    std::vector<vec3> v, n;
    std::vector<vec2> uv;
    std::vector<Color> col;
    std::vector<std::vector<uint32_t>> subs(mergeSubMeshes ? 1 : 0);
    bool anyColors = false;
    // Colours are all or nothing in the result: one coloured piece means the uncoloured ones are
    // filled with white, so the array matches the vertex count.
    for (const auto& p : pieces)
        if (p.mesh && !p.mesh->colors().empty()) anyColors = true;

    for (const auto& p : pieces) {
        // Null or invalid pieces are left out, which makes the unchecked attribute and index reads
        // below stay in range.
        if (!p.mesh || !p.mesh->valid()) continue;
        const Mesh& m = *p.mesh;
        // Vertices already gathered shift this piece's indices: after a piece of 4 vertices, index
        // 2 of the next becomes 6.
        auto base = static_cast<uint32_t>(v.size());
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven
        // scaling; the length is restored per vertex below.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        // A mirroring matrix turns faces inside out; swap two indices to keep the winding.
        bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0;
        for (size_t i = 0; i < m.vertices().size(); ++i) {
            v.push_back(vec3(p.transform * vec4(m.vertices()[i], 1)));
            vec3 nn = m.normals().empty() ? vec3(0, 1, 0) : normalMatrix * m.normals()[i];
            float len = glm::length(nn);
            n.push_back(len > 1e-12f ? nn / len : vec3(0, 1, 0));
            uv.push_back(m.uv().empty() ? vec2(0) : m.uv()[i]);
            if (anyColors) col.push_back(m.colors().empty() ? Color(1) : m.colors()[i]);
        }
        for (int s = 0; s < m.subMeshCount(); ++s) {
            std::vector<uint32_t>* target;
            if (mergeSubMeshes) {
                target = &subs[0];
            } else {
                // Growing `subs` may move its elements, so the pointer is taken again after each
                // addition.
                subs.emplace_back();
                target = &subs.back();
            }
            const auto& tri = m.triangles(s);
            for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                target->push_back(base + tri[i]);
                // A mirrored triangle (0, 1, 2) is written as (0, 2, 1).
                target->push_back(base + tri[i + (mirrored ? 2 : 1)]);
                target->push_back(base + tri[i + (mirrored ? 1 : 2)]);
            }
        }
    }
    // With no usable pieces and separate sub-meshes the list is still empty; this adds the one
    // sub-mesh a mesh keeps.
    if (subs.empty()) subs.emplace_back();
    out->setVertices(std::move(v));
    out->setNormals(std::move(n));
    out->setUv(std::move(uv));
    if (anyColors) out->setColors(std::move(col));
    out->setSubMeshCount(static_cast<int>(subs.size()));
    for (size_t s = 0; s < subs.size(); ++s) out->setTriangles(std::move(subs[s]), static_cast<int>(s));
    return out;
}

}  // namespace engine
