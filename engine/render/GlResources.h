#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class Mesh;
class Texture;
struct FontAtlas;

// GPU copies of meshes, textures and font atlases, made on first use and refreshed when the CPU
// object's version moves. Entries whose CPU object is gone are freed by sweep(). Needs the GL
// context current for its whole life.
class GlResources {
public:
    struct MeshEntry {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<std::pair<GLsizei, GLsizei>> subMeshes;  // first index, index count
        GLsizei indexCount = 0;
        unsigned long long version = 0;
        std::weak_ptr<Mesh> owner;
    };

    GlResources() = default;
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // One instance as the lit and shadow programs read it: the model matrix (locations 4-7), then
    // the look (8-12).
    struct Instance {
        mat4 model{1};
        RenderFrame::InstanceLook look;
    };
    static constexpr GLuint kInstanceAttributes = 9;
    // Instance attributes (locations 4-12) of every mesh read `instanceBuffer`, laid out as
    // Instance; the caller points them at the right offset before each draw (pointInstances).
    static void pointInstances(GLuint vao, GLuint instanceBuffer, size_t byteOffset);
    MeshEntry& mesh(const std::shared_ptr<Mesh>& mesh, GLuint instanceBuffer);
    GLuint texture(const std::shared_ptr<Texture>& texture);
    GLuint atlas(const FontAtlas& atlas);
    void sweep();

    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }

private:
    struct TextureEntry {
        GLuint id = 0;
        unsigned long long version = 0;
        std::weak_ptr<Texture> owner;
    };
    void upload(MeshEntry& e, const Mesh& mesh);

    std::map<uint64_t, MeshEntry> meshes_;
    std::map<uint64_t, TextureEntry> textures_;
    std::map<uint64_t, GLuint> atlases_;
};

}  // namespace engine
