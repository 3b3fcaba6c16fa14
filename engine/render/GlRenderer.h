#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/render/GlProgram.h"
#include "engine/render/GlResources.h"
#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"

namespace engine {

class Runtime;

// Draws RenderFrames with OpenGL 3.3 core (shaders kept to the GLSL ES 3.00 subset) into the
// current framebuffer: shadow map, sky gradient, opaque batches (instanced), see-through items far
// to near, particles, debug lines, then screen quads and text. Create it with the context current;
// it must be destroyed while that context is still alive.
class GlRenderer {
public:
    struct Settings {
        int shadowMapSize = 2048;
    };

    GlRenderer() : GlRenderer(Settings{}) {}
    explicit GlRenderer(const Settings& settings);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build; error() says why. Nothing is drawn then.
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

    // Builds the runtime's frame for a drawable of width x height pixels, draws it and records
    // the statistics in the runtime's RenderWorld.
    RenderStats renderRuntime(Runtime& runtime, int width, int height);
    RenderStats draw(const RenderFrame& frame);
    // The framebuffer's pixels, top row first.
    Image readPixels(int width, int height) const;

    GlResources& resources() { return resources_; }

private:
    void drawShadows(const RenderFrame& f, RenderStats& stats);
    void drawSky(const RenderFrame& f, RenderStats& stats);
    void setSceneUniforms(const RenderFrame& f);
    void drawMeshBatch(const RenderFrame::MeshBatch& b, size_t instanceOffset, RenderStats& stats);
    // The lit program's per-material uniforms and face culling for `m`.
    void useMaterial(const Material& m, bool receiveShadows);
    void drawTransparent(const RenderFrame& f, RenderStats& stats);
    void drawParticles(const RenderFrame& f, RenderStats& stats);
    void drawLines(const RenderFrame& f, RenderStats& stats);
    void drawOverlay(const RenderFrame& f, RenderStats& stats);
    void pointInstances(GLuint vao, size_t byteOffset);

    Settings settings_;
    bool ready_ = false;
    std::string error_;
    GlProgram lit_, shadow_, sky_, particle_, line_, overlay_;
    GlResources resources_;
    GLuint instanceBuffer_ = 0;
    GLuint shadowFbo_ = 0, shadowDepth_ = 0;
    GLuint skyVao_ = 0, skyVbo_ = 0;
    GLuint dynamicVao_[4] = {0, 0, 0, 0};  // particles, lines, overlay, see-through triangles
    GLuint dynamicVbo_[4] = {0, 0, 0, 0};
    std::shared_ptr<Texture> white_;
    vec4 shadowVec_{0};  // strength, on, texel, soft: of the frame being drawn
};

}  // namespace engine
