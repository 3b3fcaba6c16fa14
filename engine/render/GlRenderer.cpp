/*
 * Draws a RenderFrame with GL into the default framebuffer and owns the programs, buffers and
 * shadow map this takes. renderRuntime builds the frame and hands it to draw, which uploads the
 * instances in one go and then runs the passes in order: shadows, sky, opaque, transparent,
 * particles, lines, overlay. The shadow and opaque passes find their instances by a running
 * offset, so they must walk the batches in upload order. Passes also inherit GL state from one
 * another; the transparent pass, for one, relies on the program and uniforms set for the opaque
 * one. The GL context must be current throughout.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TransparentGeometry.h"

namespace engine {
namespace {

using S = GlShaderSources;

// Interleaved float layouts of the per-frame buffers: {location, components} in order.
struct Layout {
    // Counted in floats, not bytes, and equal to the sum of the components.
    GLsizei stride;
    std::vector<std::pair<GLuint, GLint>> attribs;
};
// 3 + 2 + 4 = 9 floats. The order and sizes must match the vertex struct that is streamed into the
// buffer.
const Layout kParticleLayout{9, {{0, 3}, {1, 2}, {2, 4}}};
const Layout kLineLayout{7, {{0, 3}, {1, 4}}};
// The last single float is the texture slot handed out by FrameBuilder::addOverlay.
const Layout kOverlayLayout{9, {{0, 2}, {1, 2}, {2, 4}, {3, 1}}};
// See-through vertices (TransparentGeometry::Vertex): the surface and emission are per vertex.
const Layout kLitLayout{20, {{0, 3}, {1, 3}, {2, 2}, {3, 4}, {9, 4}, {11, 4}}};

// Records the attribute pointers in the vertex array, so a later draw has to bind nothing but
// that. For lines the colour starts at byte 12 of a 28-byte stride. The buffer may be refilled
// afterwards, as the array refers to the buffer object and not to its contents.
void configure(GLuint vao, GLuint vbo, const Layout& layout) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    size_t offset = 0;
    for (auto [loc, n] : layout.attribs) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, layout.stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(n);
    }
}

// Replaces the whole storage on each call, so the buffer takes the size of the data and earlier
// draws can still read the old contents. T must be laid out in memory just as the attribute
// pointers expect.
template <class T>
void stream(GLuint vbo, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
                 GL_STREAM_DRAW);
}

vec3 rgb(const Color& c) {
    return vec3(c);
}

}  // namespace

// The chain stops at the first program that fails, and err then describes that one. The
// constructor returns early in this case, and draw does nothing but return empty stats.
GlRenderer::GlRenderer(const Settings& settings) : settings_(settings) {
    std::string err;
    ready_ = lit_.build("lit", S::kLitVertex, S::kLitFragment, err) &&
             shadow_.build("shadow", S::kShadowVertex, S::kShadowFragment, err) &&
             sky_.build("sky", S::kSkyVertex, S::kSkyFragment, err) &&
             particle_.build("particle", S::kParticleVertex, S::kParticleFragment, err) &&
             line_.build("line", S::kLineVertex, S::kLineFragment, err) &&
             overlay_.build("overlay", S::kOverlayVertex, S::kOverlayFragment, err);
    if (!ready_) {
        error_ = err;
        Log::error("renderer: " + err);
        return;
    }
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The starting size is no limit, because stream replaces the storage each frame.
    glBufferData(GL_ARRAY_BUFFER, 64 * 1024, nullptr, GL_STREAM_DRAW);

    // The clamped value is kept, since renderRuntime passes it on to FrameBuilder, whose texel
    // snapping has to match the real size of the map.
    settings_.shadowMapSize = std::clamp(settings_.shadowMapSize, 256, 8192);
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowMapSize, settings_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now gives the result of a depth comparison, 1 where the reference is less than or
    // equal to the stored depth, as a sampler2DShadow requires.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    // The framebuffer has a depth attachment and no colour, so drawing to and reading from colour
    // buffers are switched off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("renderer: shadow framebuffer incomplete; shadows off");
        glDeleteFramebuffers(1, &shadowFbo_);
        // Zero is the sign for "no shadows" that drawShadows and setSceneUniforms check; the rest
        // of the renderer carries on.
        shadowFbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // One triangle that covers the whole screen: the square from -1 to 1 fits inside it, with the
    // corner (1, 1) on its long edge.
    const float tri[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // Index 0 is for particles, 1 for lines, 2 for the overlay and 3 for see-through meshes; the
    // draw methods use the same numbers.
    glGenVertexArrays(4, dynamicVao_);
    glGenBuffers(4, dynamicVbo_);
    configure(dynamicVao_[0], dynamicVbo_[0], kParticleLayout);
    configure(dynamicVao_[1], dynamicVbo_[1], kLineLayout);
    configure(dynamicVao_[2], dynamicVbo_[2], kOverlayLayout);
    configure(dynamicVao_[3], dynamicVbo_[3], kLitLayout);
    glBindVertexArray(0);
    white_ = Texture::white();
}

GlRenderer::~GlRenderer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (dynamicVao_[0]) glDeleteVertexArrays(4, dynamicVao_);
    if (dynamicVbo_[0]) glDeleteBuffers(4, dynamicVbo_);
}

// stats.frame is filled in after draw, because draw starts from a fresh RenderStats.
RenderStats GlRenderer::renderRuntime(Runtime& runtime, int width, int height) {
    RenderWorld& world = runtime.system<RenderWorld>();
    FrameBuilder::Options o;
    o.width = width;
    o.height = height;
    o.developmentView = world.developmentView();
    o.shadowMapSize = settings_.shadowMapSize;
    RenderFrame frame = FrameBuilder::build(runtime, o);
    RenderStats stats = draw(frame);
    stats.frame = runtime.timeState().frameCount;
    world.setLastFrameStats(stats);
    return stats;
}

// GL 3.3 and GLES 3.0 have no draw call with a base instance, so a batch selects its first
// instance by moving the attribute pointers.
void GlRenderer::pointInstances(GLuint vao, size_t byteOffset) {
    GlResources::pointInstances(vao, instanceBuffer_, byteOffset);
}

RenderStats GlRenderer::draw(const RenderFrame& f) {
    RenderStats stats;
    if (!ready_) return stats;
    const auto& v = f.view;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, v.width, v.height);
    // Scissor and depth mask also limit glClear, so both are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Color clear = v.hasCamera ? v.background : Color(0, 0, 0, 1);
    // The horizon colour stands in until drawSky paints over it.
    if (v.hasCamera && v.clear == CameraClear::Sky) clear = f.environment.skyHorizon;
    glClearColor(clear.x, clear.y, clear.z, 1);
    // DepthOnly leaves the colours already in the framebuffer. Without a camera the screen is
    // cleared to black whatever the flags say.
    bool clearColor = !v.hasCamera || v.clear != CameraClear::DepthOnly;
    glClear(GL_DEPTH_BUFFER_BIT | (clearColor ? GL_COLOR_BUFFER_BIT : 0));

    if (v.hasCamera) {
        // Every instance matrix of the frame goes up in one buffer; batches point into it.
        std::vector<GlResources::Instance> instances;
        // instanceCount leaves out shadow casters; the extra 64 make room for some, and more than
        // that just cost a reallocation.
        instances.reserve(static_cast<size_t>(f.instanceCount()) + 64);
        // Shadow casters first, then opaque batches. The offsets in drawShadows and below rest on
        // this order. Casters need the matrix and no look.
        for (const auto& s : f.shadows)
            for (const mat4& m : s.models) instances.push_back({m, {}});
        for (const auto& b : f.opaque)
            for (size_t i = 0; i < b.models.size(); ++i)
                instances.push_back(
                    {b.models[i], i < b.looks.size() ? b.looks[i] : RenderFrame::InstanceLook{}});
        stream(instanceBuffer_, instances);

        drawShadows(f, stats);
        // drawShadows may have left its own framebuffer and viewport bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, v.width, v.height);
        if (v.clear == CameraClear::Sky) drawSky(f, stats);

        // Opaque instances start behind the shadow ones: shadow batches of 3 and 2 models put the
        // first opaque batch at 5. This holds even if drawShadows returned early, since the
        // casters were uploaded anyway.
        size_t offset = 0;
        for (const auto& s : f.shadows) offset += s.models.size();
        // The sky pass leaves the depth test off.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // Uniforms go to the program in use, so this has to precede setSceneUniforms.
        lit_.use();
        setSceneUniforms(f);
        for (const auto& b : f.opaque) {
            drawMeshBatch(b, offset, stats);
            // Advances even when drawMeshBatch skipped the batch, because its instances are in the
            // buffer all the same.
            offset += b.models.size();
            ++stats.opaqueBatches;
        }
        // Blended passes come after the opaque one, whose depth hides what lies behind walls.
        drawTransparent(f, stats);
        drawParticles(f, stats);
        drawLines(f, stats);
        // The transparent and particle passes switch depth writes off.
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        stats.instances = f.instanceCount();
        stats.triangles = f.triangleCount();
    }
    drawOverlay(f, stats);
    glBindVertexArray(0);
    resources_.sweep();
    return stats;
}

// Renders the casters' depth as seen from the light. Their instances lie at the start of the
// instance buffer, so the offset begins at zero.
void GlRenderer::drawShadows(const RenderFrame& f, RenderStats& stats) {
    if (!f.sun.shadows || !shadowFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both sides of a face cast, which also makes the winding of mirrored models irrelevant here.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light so that surfaces do not shadow
    // themselves. It is switched off at the end, or later passes would be shifted too.
    glPolygonOffset(1.5f, 3.0f);
    shadow_.use();
    shadow_.set("uShadowViewProjection", f.sun.shadowViewProjection);
    size_t offset = 0;
    for (const auto& s : f.shadows) {
        auto& e = resources_.mesh(s.mesh, instanceBuffer_);
        pointInstances(e.vao, offset * sizeof(GlResources::Instance));
        auto count = static_cast<GLsizei>(s.models.size());
        if (s.wholeMesh) {
            glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
        } else {
            // The mask has 64 bits, so the loop stops there; a larger shift would be undefined.
            for (size_t i = 0; i < e.subMeshes.size() && i < 64; ++i) {
                if (!(s.subMeshMask & (1ull << i))) continue;
                // The start is given in bytes: a sub-mesh that begins at index 300 starts at byte
                // 1200.
                glDrawElementsInstanced(GL_TRIANGLES, e.subMeshes[i].second, GL_UNSIGNED_INT,
                                        reinterpret_cast<const void*>(
                                            sizeof(uint32_t) * static_cast<size_t>(e.subMeshes[i].first)),
                                        count);
                ++stats.drawCalls;
                ++stats.shadowDrawCalls;
            }
        }
        offset += s.models.size();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws without depth test or depth writes, so the depth buffer stays as cleared and later
// geometry covers the sky.
void GlRenderer::drawSky(const RenderFrame& f, RenderStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.use();
    sky_.set("uInverseViewProjection", glm::inverse(f.view.viewProjection));
    sky_.set("uCameraPosition", f.view.position);
    sky_.set("uTop", rgb(f.environment.skyTop));
    sky_.set("uHorizon", rgb(f.environment.skyHorizon));
    sky_.set("uGround", rgb(f.environment.skyGround));
    // The shader wants the direction towards the light, hence the sign. Without a sun it gets
    // straight up and a black colour.
    sky_.set("uToLight", f.sun.enabled ? -f.sun.direction : vec3(0, 1, 0));
    sky_.set("uSunColor", f.sun.enabled ? rgb(f.sun.color) * f.sun.intensity : vec3(0));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Sets what stays the same for the whole frame. lit_ must be in use, and drawTransparent draws
// with these values as well.
void GlRenderer::setSceneUniforms(const RenderFrame& f) {
    const auto& env = f.environment;
    lit_.set("uViewProjection", f.view.viewProjection);
    lit_.set("uShadowViewProjection", f.sun.shadowViewProjection);
    // Grows with the size of a shadow texel: at 0.033 world units per texel the offset is about
    // 0.05.
    lit_.set("uShadowNormalOffset", f.sun.shadowTexel * 1.5f);
    // Stays at 1 or more even when no shadows were fitted for this frame.
    lit_.set("uShadowDistance", std::max(1.0f, f.sun.shadowDistance));
    lit_.set("uCameraPosition", f.view.position);
    lit_.set("uTime", f.view.time);
    lit_.set("uToLight", f.sun.enabled ? -f.sun.direction : vec3(0, 1, 0));
    lit_.set("uLightColor", f.sun.enabled ? rgb(f.sun.color) * f.sun.intensity : vec3(0));
    lit_.set("uAmbientSky", rgb(env.ambientSky) * env.ambientIntensity);
    lit_.set("uAmbientGround", rgb(env.ambientGround) * env.ambientIntensity);
    lit_.set("uFog", vec4(env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f, 0));
    lit_.set("uFogColor", rgb(env.effectiveFogColor()));
    lit_.set("uTexture", 0);
    lit_.set("uShadowMap", 1);
    bool shadows = f.sun.shadows && shadowFbo_;
    // Kept for useMaterial, which sends it or zero for each batch. It holds the strength, the on
    // flag, the width of one texel in texture coordinates (1/2048 for a 2048 map) and the soft
    // flag.
    shadowVec_ = vec4(f.sun.shadowStrength, shadows ? 1.0f : 0.0f,
                      1.0f / static_cast<float>(settings_.shadowMapSize), f.sun.softShadows ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    // Unit 0 must be active again, because useMaterial binds its texture to whichever unit is
    // active.
    glActiveTexture(GL_TEXTURE0);
}

// The rest of the material goes with each instance or vertex (RenderFrame::InstanceLook).
void GlRenderer::useMaterial(const Material& m, bool receiveShadows) {
    lit_.set("uLit", m.shading() == ShadingModel::Lit ? 1 : 0);
    // Batches that receive no shadows get a zero vector, whose y switches the lookup off.
    if (receiveShadows && shadowVec_.y > 0)
        lit_.set("uShadow", shadowVec_);
    else
        lit_.set("uShadow", vec4(0));
    glBindTexture(GL_TEXTURE_2D, resources_.texture(m.mainTexture() ? m.mainTexture() : white_));
    if (m.doubleSided()) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
}

// Draws all instances of one opaque batch. The offset counts instances, not bytes, and refers to
// the buffer filled in draw.
void GlRenderer::drawMeshBatch(const RenderFrame::MeshBatch& b, size_t instanceOffset, RenderStats& stats) {
    auto& e = resources_.mesh(b.mesh, instanceBuffer_);
    // A sub-mesh that is not among the uploaded ones is skipped before any state is changed.
    if (b.subMesh < 0 || static_cast<size_t>(b.subMesh) >= e.subMeshes.size()) return;
    useMaterial(*b.material, b.receiveShadows);
    // The view mirrors Z, so outward faces (clockwise in the world's convention) stay clockwise
    // on screen; a mirroring transform turns them the other way.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    pointInstances(e.vao, instanceOffset * sizeof(GlResources::Instance));
    const auto& [first, count] = e.subMeshes[static_cast<size_t>(b.subMesh)];
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(sizeof(uint32_t) * static_cast<size_t>(first)),
                            static_cast<GLsizei>(b.models.size()));
    ++stats.drawCalls;
}

// Collects the see-through items into one vertex buffer in their sorted order and then draws it
// run by run, one call each. Expects lit_ in use with its scene uniforms set, as the opaque pass
// leaves it.
void GlRenderer::drawTransparent(const RenderFrame& f, RenderStats& stats) {
    if (f.transparent.empty()) return;
    std::vector<TransparentGeometry::Vertex> vertices;
    std::vector<std::pair<size_t, GLsizei>> runs;  // first item, vertex count
    for (size_t i = 0, end = 0; i < f.transparent.size(); i = end) {
        end = f.transparentRunEnd(i);
        const size_t before = vertices.size();
        for (size_t j = i; j < end; ++j) TransparentGeometry::append(f.transparent[j], vertices);
        // The growth of the vector is the run's vertex count. The first item is remembered because
        // its material and shadow flag stand for the whole run.
        runs.emplace_back(i, static_cast<GLsizei>(vertices.size() - before));
    }
    stream(dynamicVbo_[3], vertices);
    glBindVertexArray(dynamicVao_[3]);
    // The vertices are in world space already and carry colour, texture placement, surface and
    // emission: the instance matrix the program reads is the identity, the tint white, the uv
    // transform none. A gradient runs along the mesh's own axes, which pre-transformed vertices no
    // longer carry: see-through items are drawn without one.
    for (GLuint i = 0; i < 4; ++i) {
        // Column i of the identity: i = 2 puts (0, 0, 1, 0) at location 6. kLitLayout enables no
        // array at the locations set here, so these constants reach each vertex.
        vec4 column(0);
        column[static_cast<int>(i)] = 1;
        glVertexAttrib4fv(4 + i, &column[0]);
    }
    glVertexAttrib4f(8, 1, 1, 1, 1);
    glVertexAttrib4f(10, 0, 0, 0, 0);
    glVertexAttrib4f(12, 1, 1, 0, 0);
    glEnable(GL_BLEND);
    // The depth test stays on, so opaque geometry still hides these items, but they do not hide
    // what is drawn behind or after them.
    glDepthMask(GL_FALSE);
    glFrontFace(GL_CW);
    GLint first = 0;
    for (const auto& [item, count] : runs) {
        const auto& b = f.transparent[item];
        // Additive adds light to the target. The other case treats alpha separately so that an
        // opaque target stays opaque: source alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where the
        // colour factors would give 0.75.
        if (b.material->blend() == BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        useMaterial(*b.material, b.receiveShadows);
        if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
        ++stats.drawCalls;
        ++stats.transparentDraws;
    }
}

// Uploads the batches back to back and draws each with its own texture, blend and fog. The depth
// test is still on from the opaque pass.
void GlRenderer::drawParticles(const RenderFrame& f, RenderStats& stats) {
    if (f.particles.empty()) return;
    std::vector<RenderFrame::ParticleVertex> all;
    for (const auto& b : f.particles) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
    stream(dynamicVbo_[0], all);
    glBindVertexArray(dynamicVao_[0]);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    particle_.use();
    particle_.set("uViewProjection", f.view.viewProjection);
    particle_.set("uCameraPosition", f.view.position);
    particle_.set("uFogColor", rgb(f.environment.effectiveFogColor()));
    particle_.set("uTexture", 0);
    GLint first = 0;
    for (const auto& b : f.particles) {
        bool additive = b.blend == BlendMode::Additive;
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Set per batch, since z depends on the batch's fog flag and w tells the shader that the
        // batch is additive.
        particle_.set("uFog", vec4(f.environment.fogStart, f.environment.fogEnd,
                                   f.environment.fog && b.fog ? 1.0f : 0.0f, additive ? 1.0f : 0.0f));
        glBindTexture(GL_TEXTURE_2D, resources_.texture(b.texture));
        auto count = static_cast<GLsizei>(b.vertices.size());
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
        ++stats.drawCalls;
        ++stats.particleDraws;
        // Six vertices make a quad, so 600 count as 100; trail vertices in the batch are counted
        // in the same way.
        stats.particles += count / 6;
    }
}

// Sorts the lines into two lists and draws each with one call, the depth-tested ones first so that
// those on top cover them.
void GlRenderer::drawLines(const RenderFrame& f, RenderStats& stats) {
    if (f.lines.empty()) return;
    std::vector<float> depthTested, onTop;
    for (const auto& l : f.lines) {
        auto& out = l.depthTest ? depthTested : onTop;
        for (const vec3& p : {l.from, l.to})
            out.insert(out.end(), {p.x, p.y, p.z, l.color.x, l.color.y, l.color.z, l.color.w});
    }
    line_.use();
    line_.set("uViewProjection", f.view.viewProjection);
    glBindVertexArray(dynamicVao_[1]);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    for (auto* list : {&depthTested, &onTop}) {
        if (list->empty()) continue;
        if (list == &onTop)
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);
        stream(dynamicVbo_[1], *list);
        // Seven floats make a vertex, so one line adds 14 floats and two vertices.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(list->size() / 7));
        ++stats.drawCalls;
        ++stats.overlayDraws;
    }
}

// Draws the runs in list order without a depth test, so later ones cover earlier ones. Coordinates
// are screen pixels, which is why the shader gets the screen size.
void GlRenderer::drawOverlay(const RenderFrame& f, RenderStats& stats) {
    if (f.overlay.empty()) return;
    std::vector<RenderFrame::OverlayVertex> all;
    for (const auto& r : f.overlay) all.insert(all.end(), r.vertices.begin(), r.vertices.end());
    stream(dynamicVbo_[2], all);
    glBindVertexArray(dynamicVao_[2]);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlay_.use();
    overlay_.set("uScreenSize", vec2(f.view.width, f.view.height));
    GLint units[RenderFrame::kOverlayTextures];
    // Sampler i reads texture unit i. Slots in the vertices count from 1, with 0 for plain colour,
    // so slot 1 means unit 0.
    for (int i = 0; i < RenderFrame::kOverlayTextures; ++i) units[i] = i;
    glUniform1iv(overlay_.location("uTextures"), RenderFrame::kOverlayTextures, units);
    GLint first = 0;
    for (const auto& r : f.overlay) {
        if (r.clip) {
            glEnable(GL_SCISSOR_TEST);
            // glScissor takes whole pixels and reports an error for a negative size, so the size
            // is held at zero or more; a zero size draws nothing.
            glScissor(static_cast<GLint>(r.clip->x), static_cast<GLint>(r.clip->y),
                      static_cast<GLsizei>(std::max(0.0f, r.clip->width)),
                      static_cast<GLsizei>(std::max(0.0f, r.clip->height)));
        } else {
            // The previous run may have left its clip rectangle on.
            glDisable(GL_SCISSOR_TEST);
        }
        for (size_t i = 0; i < r.textures.size(); ++i) {
            const auto& t = r.textures[i];
            // Units beyond this run's textures keep older bindings, which does no harm because its
            // vertices name no such slot.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            glBindTexture(GL_TEXTURE_2D,
                          t.atlas ? resources_.atlas(*t.atlas) : resources_.texture(t.texture));
        }
        // Other code binds textures without choosing a unit and counts on unit 0.
        glActiveTexture(GL_TEXTURE0);
        auto count = static_cast<GLsizei>(r.vertices.size());
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
        ++stats.drawCalls;
        ++stats.overlayDraws;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Reads the default framebuffer back as an image, so it has to be called while the drawn frame is
// still there. Sizes below 1 become 1.
Image GlRenderer::readPixels(int width, int height) const {
    Image img;
    img.width = std::max(1, width);
    img.height = std::max(1, height);
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows are packed without padding, as the tightly sized buffer expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL delivers the bottom row first, while the image starts at the top.
    img.flipVertically();
    // Bytes 3, 7, 11 and so on are alpha. They are set to opaque because blending can leave other
    // values in the framebuffer.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace engine
