/*
 * Flattens one mesh batch into a plain triangle list at the end of the caller's vector. Each model
 * matrix gets its own copy of the sub-mesh, with material values written into each vertex.
 */
#include "engine/render/TransparentGeometry.h"

#include <utility>

namespace engine {

void TransparentGeometry::append(const RenderFrame::MeshBatch& item, std::vector<Vertex>& out) {
    const Mesh& mesh = *item.mesh;
    const Material& material = *item.material;
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uv();
    const auto& colors = mesh.colors();
    const size_t n = positions.size();
    const auto& indices = mesh.triangles(item.subMesh);
    const vec2 tiling = material.textureScale(), offset = material.textureOffset();
    const Color tint = material.color();
    const vec4 surface(material.rim(), material.gloss(), material.waves(), material.glow());
    const vec4 emission(material.emission(), 0);
    out.reserve(out.size() + indices.size() * item.models.size());
    for (const mat4& model : item.models) {
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling,
        // where the model matrix itself would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        auto vertex = [&](uint32_t i) {
            // An attribute array whose length differs from the position count is ignored as a
            // whole and a default is used, so indexing by i stays in range.
            const vec3 normal = normals.size() == n ? normals[i] : vec3(0, 1, 0);
            const vec2 uv = uvs.size() == n ? uvs[i] : vec2(0);
            const Color color = colors.size() == n ? colors[i] : Color(1);
            out.push_back({vec3(model * vec4(positions[i], 1)), glm::normalize(normalMatrix * normal),
                           uv * tiling + offset, tint * color, surface, emission});
        };
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            // The whole triangle is dropped before any corner is written, which keeps the output
            // in groups of three.
            if (a >= n || b >= n || c >= n) continue;
            if (mirrored) std::swap(b, c);
            vertex(a);
            vertex(b);
            vertex(c);
        }
    }
}

}  // namespace engine
