/*
 * Keeps OpenGL copies of meshes, textures and font atlases in maps keyed by the CPU object's id. A
 * lookup creates the GL names when an id is first seen, uploads mesh or texture data when the
 * stored version differs from the object's, and returns what a draw needs. Mesh and texture
 * entries hold a weak_ptr, so the cache keeps no owner alive and sweep() can spot the dead ones;
 * atlases have no owner and stay until the destructor. Lookups can change the bound vertex array,
 * array buffer or texture, so bind for drawing after them.
 */
#include "engine/render/GlResources.h"

#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

GlResources::~GlResources() {
    for (auto& [id, e] : meshes_) {
        glDeleteVertexArrays(1, &e.vao);
        glDeleteBuffers(1, &e.vbo);
        glDeleteBuffers(1, &e.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : atlases_) glDeleteTextures(1, &t);
}

// Interleaves 12 floats per vertex: position 3, normal 3, uv 2, colour 4. mesh() sets its
// attribute offsets to this layout, so the two must change together. An attribute list whose
// length differs from the vertex count is replaced as a whole by a default.
void GlResources::upload(MeshEntry& e, const Mesh& m) {
    const size_t n = m.vertices().size();
    std::vector<float> data;
    data.reserve(n * 12);
    for (size_t i = 0; i < n; ++i) {
        const vec3& p = m.vertices()[i];
        vec3 nn = m.normals().size() == n ? m.normals()[i] : vec3(0, 1, 0);
        vec2 uv = m.uv().size() == n ? m.uv()[i] : vec2(0);
        Color c = m.colors().size() == n ? m.colors()[i] : Color(1);
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
    }
    std::vector<uint32_t> indices;
    e.subMeshes.clear();
    // All sub-meshes share one index buffer, and their ranges count indices, not bytes: lists of 6
    // and 3 indices become (0, 6) and (6, 3).
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.triangles(s);
        e.subMeshes.emplace_back(static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(t.size()));
        indices.insert(indices.end(), t.begin(), t.end());
    }
    e.indexCount = static_cast<GLsizei>(indices.size());
    // The vertex array must be bound first, because it stores the index buffer binding made below.
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    e.version = m.version();
}

// glVertexAttribPointer records the buffer bound at the time of the call, hence the bind before
// the loop. An Instance is nine vec4s, 144 bytes, so a batch starting at instance 10 passes
// byteOffset 1440 and its location 8 reads from 1504.
void GlResources::pointInstances(GLuint vao, GLuint instanceBuffer, size_t byteOffset) {
    static_assert(sizeof(Instance) == sizeof(float) * 4 * (4 + 5));
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint i = 0; i < kInstanceAttributes; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(byteOffset + sizeof(float) * 4 * i));
}

// The pointer must not be null. The returned reference stays valid while other meshes are added,
// since std::map does not move its nodes, but not after sweep() erases the entry.
GlResources::MeshEntry& GlResources::mesh(const std::shared_ptr<Mesh>& mesh, GLuint instanceBuffer) {
    auto [it, added] = meshes_.try_emplace(mesh->id());
    MeshEntry& e = it->second;
    if (added) {
        e.owner = mesh;
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        const GLsizei stride = 12 * sizeof(float);
        auto attrib = [&](GLuint loc, GLint size, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset * sizeof(float)));
        };
        // Offsets are in floats. These calls need e.vbo still bound; pointInstances() below binds
        // the instance buffer in its place.
        attrib(0, 3, 0);
        attrib(1, 3, 3);
        attrib(2, 2, 6);
        attrib(3, 4, 8);
        for (GLuint i = 0; i < kInstanceAttributes; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 1);
        }
        pointInstances(e.vao, instanceBuffer, 0);
    }
    if (e.version != mesh->version()) upload(e, *mesh);
    return e;
}

// Returns the name without promising that it is bound: an up-to-date texture makes no GL bind
// here.
GLuint GlResources::texture(const std::shared_ptr<Texture>& tex) {
    auto [it, added] = textures_.try_emplace(tex->id());
    TextureEntry& e = it->second;
    if (added) {
        e.owner = tex;
        glGenTextures(1, &e.id);
    }
    if (e.version != tex->version()) {
        Image img = tex->image();
        // An empty image becomes one opaque magenta pixel, so the texture is still complete and
        // can be sampled.
        if (img.empty()) {
            img.width = img.height = 1;
            img.rgba = {255, 0, 255, 255};
        }
        // Rows bottom first, so texture coordinate (0, 0) is the picture's bottom-left corner.
        img.flipVertically();
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        // glTexImage2D replaced level 0 only, and both minifying filters below read mipmaps, so
        // the smaller levels are rebuilt after each upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        bool nearest = tex->filter() == TextureFilter::Nearest;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        GLint wrap = tex->wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        e.version = tex->version();
    }
    return e.id;
}

// Uploads once per id with no version check, so later changes to an atlas under the same id do not
// reach the GPU.
GLuint GlResources::atlas(const FontAtlas& a) {
    auto [it, added] = atlases_.try_emplace(a.id, 0);
    if (added) {
        glGenTextures(1, &it->second);
        glBindTexture(GL_TEXTURE_2D, it->second);
        // Rows are one byte per pixel and tightly packed: with alignment 4, a 5 pixel row would be
        // read as 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE, a.alpha.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Read as white with the coverage as alpha, so text tints like any picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    return it->second;
}

// GL names are deleted before erase() destroys the entry holding them, and erase() supplies the
// next iterator.
void GlResources::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
