/*
 * Turns the state of a runtime into one RenderFrame. build fills the view first, then the sun,
 * then the world geometry and last the overlay. The order matters: fitShadows reads the view
 * vectors and projection, and addMeshes culls against both the view matrix and the shadow matrix.
 * Opaque, shadow and particle geometry is grouped through maps from a key to an index in a frame
 * list, so those lists stay in order of first appearance. Transparent items are sorted by distance
 * instead, and overlay items keep their drawing order and merge with their direct predecessor at
 * most.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleGeometry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

using Planes = std::array<vec4, 6>;

// Reads the six planes off the rows of a view-projection matrix, with normals pointing inwards. A
// clip-space point is inside when -w <= x <= w, so row 3 plus row 0 must not be negative for the
// left side. For the identity matrix the first plane is (1, 0, 0, 1), which means x + 1 >= 0.
Planes frustumPlanes(const mat4& m) {
    Planes p;
    // glm stores columns; after the transpose t[i] is row i of m.
    glm::mat4 t = glm::transpose(m);
    p[0] = t[3] + t[0];
    p[1] = t[3] - t[0];
    p[2] = t[3] + t[1];
    p[3] = t[3] - t[1];
    p[4] = t[3] + t[2];
    p[5] = t[3] - t[2];
    // Scales each plane so that it yields a distance in world units. The sign tested in boxVisible
    // would be the same without it.
    for (auto& pl : p) pl /= glm::length(vec3(pl));
    return p;
}

// Rejects a box when it lies wholly behind a single plane. The test is conservative: a large box
// near a corner of the frustum can pass though no part of it is inside, which costs a draw but
// loses nothing.
bool boxVisible(const Planes& planes, const Bounds& b) {
    if (b.empty()) return false;
    for (const vec4& p : planes) {
        // The reach of the box along the plane normal. Extents (1, 2, 3) and normal (0, 1, 0) give
        // 2, so the centre may lie up to 2 behind the plane.
        float r = glm::dot(b.extents, glm::abs(vec3(p)));
        if (glm::dot(vec3(p), b.center) + p.w + r < 0) return false;
    }
    return true;
}

// Sub-meshes beyond the end of the material list share its last entry: with two materials,
// sub-mesh 3 uses index 1. An empty list or a null slot gives the default material, and callers
// dereference the result unchecked.
std::shared_ptr<Material> slotMaterial(const Renderer::MaterialArray& mats, int subMesh) {
    if (mats.empty()) return Material::defaultMaterial();
    const auto& m = mats[static_cast<size_t>(std::min<int>(subMesh, static_cast<int>(mats.size()) - 1))];
    return m ? m : Material::defaultMaterial();
}

}  // namespace

// Shadow casters are left out, so a mesh that is both drawn and casting counts once.
int RenderFrame::instanceCount() const {
    int n = 0;
    for (const auto& b : opaque) n += static_cast<int>(b.models.size());
    for (const auto& b : transparent) n += static_cast<int>(b.models.size());
    return n;
}

// Three indices make a triangle: 36 indices drawn for 10 instances count as 120. Both factors are
// widened before the product so that it cannot overflow an int.
long long RenderFrame::triangleCount() const {
    long long n = 0;
    for (const auto* list : {&opaque, &transparent})
        for (const auto& b : *list)
            n += static_cast<long long>(b.mesh->triangles(b.subMesh).size() / 3) *
                 static_cast<long long>(b.models.size());
    return n;
}

// Packs the values that may differ between instances of one draw call. The gradient axis travels
// as a float in the w of the gradient colour, whose own w is dropped.
RenderFrame::InstanceLook RenderFrame::InstanceLook::of(const Material& m) {
    const auto& g = m.gradient();
    return {m.color(), vec4(m.rim(), m.gloss(), m.waves(), m.glow()),
            vec4(vec3(g.color), static_cast<float>(g.axis)), vec4(m.emission(), 0),
            vec4(m.textureScale(), m.textureOffset())};
}

// Compares what has to be set once per draw call. Colour and the other InstanceLook values are not
// compared, because they travel with each instance or vertex.
bool RenderFrame::instanceTogether(const Material& x, const Material& y) {
    return &x == &y || (x.mainTexture() == y.mainTexture() && x.blend() == y.blend() &&
                        x.shading() == y.shading() && x.doubleSided() == y.doubleSided());
}

// Both materials must be non-null. Mesh and mirroring play no part: the see-through items of a run
// are written into one vertex buffer and drawn with one front-face setting.
bool RenderFrame::drawTogether(const MeshBatch& a, const MeshBatch& b) {
    return a.receiveShadows == b.receiveShadows && instanceTogether(*a.material, *b.material);
}

// Returns one past the last item of the run, at least first + 1, so loops that step with it come
// to an end. Materials A A B A give the runs 0-1, 2 and 3; the last A stays apart because joining
// it to the first run would break the far-to-near order.
size_t RenderFrame::transparentRunEnd(size_t first) const {
    size_t end = first + 1;
    while (end < transparent.size() && drawTogether(transparent[first], transparent[end])) ++end;
    return end;
}

// Steps from run to run just as GlRenderer::drawTransparent does, so a change to the grouping rule
// must stay in transparentRunEnd to reach both.
int RenderFrame::plannedTransparentDrawCalls() const {
    int n = 0;
    for (size_t i = 0; i < transparent.size(); i = transparentRunEnd(i)) ++n;
    return n;
}

// A whole mesh takes one call, otherwise each set bit takes one: mask 0b101 costs two.
int RenderFrame::plannedShadowDrawCalls() const {
    if (!sun.shadows) return 0;
    int n = 0;
    for (const auto& s : shadows) n += s.wholeMesh ? 1 : std::popcount(s.subMeshMask);
    return n;
}

int RenderFrame::plannedDrawCalls() const {
    int n = 0;
    if (view.hasCamera && view.clear == CameraClear::Sky) ++n;
    n += plannedShadowDrawCalls();
    n += static_cast<int>(opaque.size() + particles.size() + overlay.size()) + plannedTransparentDrawCalls();
    bool depthLines = false, overLines = false;
    // The conditional picks which flag to set. Lines cost at most two calls, one for the
    // depth-tested and one for those on top, however many there are.
    for (const auto& l : lines) (l.depthTest ? depthLines : overLines) = true;
    return n + (depthLines ? 1 : 0) + (overLines ? 1 : 0);
}

RenderFrame FrameBuilder::build(Runtime& runtime, const Options& options) {
    RenderFrame frame;
    RenderWorld& world = runtime.system<RenderWorld>();
    RenderSettings* settings = world.activeSettings();
    frame.environment = settings ? settings->values() : RenderSettings::Values{};

    auto& v = frame.view;
    // At least one pixel each way, so the aspect ratio below cannot divide by zero.
    v.width = std::max(1, options.width);
    v.height = std::max(1, options.height);
    // Wraps every hour, in double, before narrowing: 7205.5 s becomes 5.5. Below 3600 a float
    // still resolves steps of about a quarter of a millisecond, which it would lose in a long
    // session.
    v.time = static_cast<float>(std::fmod(runtime.timeState().time, 3600.0));
    if (Camera* cam = Camera::main(runtime)) {
        const Transform& t = cam->transform();
        v.hasCamera = true;
        v.view = cam->viewMatrix();
        v.projection = cam->projectionMatrix(static_cast<float>(v.width) / static_cast<float>(v.height));
        v.viewProjection = v.projection * v.view;
        v.position = t.position();
        v.forward = glm::normalize(t.forward());
        v.right = glm::normalize(t.right());
        v.up = glm::normalize(t.up());
        v.nearPlane = cam->safeNear();
        v.farPlane = cam->safeFar();
        v.clear = cam->clearFlags();
        v.background = cam->backgroundColor();
    }

    // Has to follow the camera block, since the shadow fit depends on hasCamera and the view
    // vectors.
    if (Light* light = world.mainLight()) {
        auto& s = frame.sun;
        s.enabled = true;
        s.direction = light->direction();
        s.color = light->color();
        s.intensity = light->intensity();
        // Shadows need a camera to be fitted to, and a strength of zero would pay for a shadow
        // pass that cannot be seen.
        s.shadows = light->shadows() != LightShadows::None && light->shadowStrength() > 0 && v.hasCamera;
        s.softShadows = light->shadows() == LightShadows::Soft;
        s.shadowStrength = std::clamp(light->shadowStrength(), 0.0f, 1.0f);
        if (s.shadows) fitShadows(frame, std::max(1.0f, light->shadowDistance()), options.shadowMapSize);
    }

    if (v.hasCamera) {
        addMeshes(world, frame);
        addParticles(world, frame);
        if (options.developmentView) {
            const auto& t = runtime.timeState();
            frame.lines = world.debugLines().visible(t.frameCount, t.unscaledTime);
        }
    }
    // Runs without a camera too, so screen items still appear when there is no view of the world.
    addOverlay(world, runtime.timeState().frameCount, frame);
    return frame;
}

// Needs a filled view and sun direction. Writes the shadow matrix, the world size of one shadow
// texel and the distance actually covered.
void FrameBuilder::fitShadows(RenderFrame& frame, float distance, int mapSize) {
    auto& v = frame.view;
    auto& s = frame.sun;
    // Nothing beyond the far plane is drawn, so covering it would waste shadow resolution.
    distance = std::min(distance, v.farPlane);
    // A sphere around the slice of the view from the near plane to `distance` bounds the casters
    // and receivers that matter; its radius does not change as the camera turns, so shadows do
    // not swim.
    float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    // In a perspective matrix this element is one over the tangent of half the vertical angle: 60
    // degrees gives 1.732 and tanY 0.577.
    float tanY = 1.0f / v.projection[1][1];
    vec3 centre = v.position + v.forward * (distance * 0.5f);
    float radius = 0;
    for (float d : {v.nearPlane, distance})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // One of the eight corners of the slice. With distance 40, tanY 0.577 and aspect
                // 0.5625, a far corner is 20 ahead, 13 across and 23.1 up from the centre, about
                // 33.2 away.
                vec3 corner =
                    v.position + v.forward * d + v.right * (sx * d * tanY * aspect) + v.up * (sy * d * tanY);
                radius = std::max(radius, glm::length(corner - centre));
            }
    // Rounding up (33.2 becomes 34) hides tiny float differences between frames, which would
    // otherwise change the texel size and defeat the snapping below.
    radius = std::ceil(radius);
    vec3 dir = glm::normalize(s.direction);
    // lookAt needs an up vector that is not parallel to the direction, so a nearly vertical light
    // uses Z instead of Y.
    vec3 up = std::abs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    float back = radius + 80;  // casters up to this far towards the light still cast
    // Looks from the origin, not from the centre, so the matrix is a pure rotation and the texel
    // grid stays fixed in the world while the camera moves.
    mat4 lightView = glm::lookAt(vec3(0), dir, up);
    // Snap the centre to whole texels in light space.
    float texel = 2 * radius / static_cast<float>(std::max(64, mapSize));
    vec4 c = lightView * vec4(centre, 1);
    // With a texel of 0.5, 3.7 becomes 3.5 and -3.7 becomes -4. The map thus moves in whole texels
    // and shadow edges do not shimmer.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Light space looks down -Z, so the centre lies -c.z ahead. With radius 34 the depth range
    // starts 114 before it and ends 34 behind it; a negative near value is fine for an
    // orthographic matrix.
    mat4 proj =
        glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - back, -c.z + radius);
    s.shadowViewProjection = proj * lightView;
    s.shadowTexel = texel;
    s.shadowDistance = distance;
}

// Visits each renderer once and files it separately as a shadow caster and as a visible mesh. Runs
// after fitShadows, whose matrix gives the light planes.
void FrameBuilder::addMeshes(RenderWorld& world, RenderFrame& frame) {
    Planes view = frustumPlanes(frame.view.viewProjection);
    Planes light = frustumPlanes(frame.sun.shadowViewProjection);
    bool shadows = frame.sun.shadows;
    // Mesh, sub-mesh, texture, shading, sidedness, mirrored, receives shadows.
    std::map<std::tuple<uint64_t, int, uint64_t, int, bool, bool, bool>, size_t> batchIndex;
    // Keyed by mesh and sub-mesh mask, so casters that draw the same parts share one instanced
    // batch.
    std::map<std::pair<uint64_t, uint64_t>, size_t> shadowIndex;

    world.renderers.each([&](Renderer& r) {
        MeshRenderer* mr = r.asMeshRenderer();
        if (!mr || !mr->isActiveAndEnabled()) return;
        std::shared_ptr<Mesh> mesh = mr->mesh();
        if (!mesh || mesh->vertices().empty()) return;
        if (!mesh->validCached()) {
            static std::map<uint64_t, unsigned long long> reported;
            // Holds the last version reported for each mesh id. A broken mesh is therefore logged
            // once per version and not on every frame.
            if (reported[mesh->id()] != mesh->version()) {
                reported[mesh->id()] = mesh->version();
                std::string why;
                mesh->valid(&why);
                Log::warning("mesh '" + mesh->name() + "' on " + mr->name() + " is not drawn: " + why);
            }
            return;
        }
        const mat4& model = mr->transform().localToWorldMatrix();
        Bounds b = mesh->bounds().transformed(model);
        // A negative determinant means the transform flips the winding: scale (-1, 1, 1) does,
        // while (-1, -1, 1) is a rotation and does not.
        bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        const auto& mats = mr->sharedMaterials();

        // Comes before the view test because an object outside the picture can still throw a
        // shadow into it.
        if (shadows && mr->castShadows() && boxVisible(light, b)) {
            uint64_t mask = 0;
            // The mask has one bit per sub-mesh, so the first 64 are examined.
            int subs = std::min(mesh->subMeshCount(), 64);
            for (int s = 0; s < subs; ++s)
                if (!slotMaterial(mats, s)->transparent() && !mesh->triangles(s).empty()) mask |= 1ull << s;
            if (mask) {
                // Shifting a 64-bit value by 64 is undefined, hence the special case. Three
                // sub-meshes give 0b111.
                uint64_t all = subs == 64 ? ~0ull : ((1ull << subs) - 1);
                // Empty sub-meshes do not prevent a whole-mesh draw: of three with the middle one
                // empty the mask is 0b101, yet one call over the full index buffer draws the same
                // triangles. A see-through sub-mesh with triangles does prevent it.
                bool whole = true;
                for (int s = 0; s < subs; ++s)
                    if (!(mask & (1ull << s)) && !mesh->triangles(s).empty()) whole = false;
                auto key = std::make_pair(mesh->id(), whole ? all : mask);
                // The index stored is the one the new batch gets from the push_back below, so the
                // two steps must stay together.
                auto [it, added] = shadowIndex.try_emplace(key, frame.shadows.size());
                if (added) frame.shadows.push_back({mesh, mask, whole, {}});
                frame.shadows[it->second].models.push_back(model);
            }
        }

        // Counts renderers outside the view, including those just filed as shadow casters.
        if (!boxVisible(view, b)) {
            ++frame.culled;
            return;
        }
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->triangles(s).empty()) continue;
            std::shared_ptr<Material> mat = slotMaterial(mats, s);
            if (mat->transparent()) {
                if (mat->color().w <= 0) continue;  // adds nothing to the picture
                // Each see-through item holds a single model, so that it can be sorted on its own.
                // Its distance runs from the camera to the centre of the world bounds.
                RenderFrame::MeshBatch item{mesh,
                                            s,
                                            mat,
                                            mirrored,
                                            mr->receiveShadows(),
                                            {model},
                                            glm::length(b.center - frame.view.position),
                                            {}};
                frame.transparent.push_back(std::move(item));
                continue;
            }
            const auto& tex = mat->mainTexture();
            // Materials that differ in colour, rim or other InstanceLook values share a key. The
            // batch keeps the first material it met, which serves for the rest because the fields
            // set per draw are part of the key.
            auto key = std::make_tuple(mesh->id(), s, tex ? tex->id() : 0, static_cast<int>(mat->shading()),
                                       mat->doubleSided(), mirrored, mr->receiveShadows());
            auto [it, added] = batchIndex.try_emplace(key, frame.opaque.size());
            if (added) frame.opaque.push_back({mesh, s, mat, mirrored, mr->receiveShadows(), {}, 0, {}});
            auto& batch = frame.opaque[it->second];
            // models and looks grow together: entry i of one belongs to entry i of the other.
            batch.models.push_back(model);
            batch.looks.push_back(RenderFrame::InstanceLook::of(*mat));
        }
    });
    // Stable, so items at equal distance keep the order they were visited in.
    std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                     [](const auto& a, const auto& b) { return a.distance > b.distance; });
}

}  // namespace engine

namespace engine {

// Collects particle systems and then trails into shared batches: a trail joins a particle batch
// when texture, blend and fog agree, since both use the same index.
void FrameBuilder::addParticles(RenderWorld& world, RenderFrame& frame) {
    std::map<std::tuple<uint64_t, int, bool>, size_t> index;
    world.particleSystems.each([&](ParticleSystem& ps) {
        if (!ps.isActiveAndEnabled() || ps.particleCount() == 0) return;
        const auto& mat = ps.settings().material;
        std::shared_ptr<Texture> tex = mat && mat->mainTexture() ? mat->mainTexture() : Texture::softCircle();
        BlendMode blend = mat ? mat->blend() : BlendMode::Alpha;
        // Particles are drawn in a blended pass, so an opaque material is treated as alpha
        // blended.
        if (blend == BlendMode::Opaque) blend = BlendMode::Alpha;
        bool fog = !mat || mat->shading() == ShadingModel::Lit;
        auto key = std::make_tuple(tex->id(), static_cast<int>(blend), fog);
        auto [it, added] = index.try_emplace(key, frame.particles.size());
        if (added) frame.particles.push_back({tex, blend, fog, {}});
        ParticleGeometry::append(ps, frame.view, frame.particles[it->second].vertices);
    });
    // Trails are ribbons of the same kind; their order within a batch does not matter.
    world.renderers.each([&](Renderer& r) {
        // A ribbon needs two points to form a segment.
        TrailRenderer* trail = r.asTrailRenderer();
        if (!trail || !trail->isActiveAndEnabled() || trail->points().size() < 2) return;
        auto mat = trail->sharedMaterial();
        std::shared_ptr<Texture> tex = mat && mat->mainTexture() ? mat->mainTexture() : Texture::white();
        BlendMode blend = mat && mat->blend() == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha;
        bool fog = !mat || mat->shading() == ShadingModel::Lit;
        auto key = std::make_tuple(tex->id(), static_cast<int>(blend), fog);
        auto [it, added] = index.try_emplace(key, frame.particles.size());
        if (added) frame.particles.push_back({tex, blend, fog, {}});
        ParticleGeometry::appendTrail(*trail, frame.view, frame.particles[it->second].vertices);
    });
    // Alpha blending depends on order and additive blending does not. The sort must wait until the
    // trails are in, and it orders vertices within a batch, not the batches among themselves.
    for (auto& b : frame.particles)
        if (b.blend == BlendMode::Alpha) ParticleGeometry::sortBackToFront(b.vertices, frame.view.position);
}

// Merges consecutive screen items into runs, each drawn with one call. An item may join the last
// run but no earlier one, since that would put it beneath items it should cover.
void FrameBuilder::addOverlay(RenderWorld& world, long long frameNumber, RenderFrame& frame) {
    auto sameClip = [](const std::optional<ScreenRect>& a, const std::optional<ScreenRect>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
    };
    // The run the next item joins, and the texture slot of its picture there (0: plain colour).
    auto place =
        [&](const std::optional<ScreenRect>& clip,
            const RenderFrame::OverlayTexture* picture) -> std::pair<RenderFrame::OverlayRun*, float> {
        // Gives 0 for no picture, the one-based slot when the run already holds it, and -1 when it
        // does not. Texture and atlas are both compared, as each picture fills one and leaves the
        // other null.
        auto slotIn = [&](const RenderFrame::OverlayRun& run) -> int {
            if (!picture) return 0;
            for (size_t i = 0; i < run.textures.size(); ++i)
                if (run.textures[i].texture == picture->texture && run.textures[i].atlas == picture->atlas)
                    return static_cast<int>(i) + 1;
            return -1;
        };
        if (!frame.overlay.empty()) {
            auto& last = frame.overlay.back();
            if (sameClip(last.clip, clip)) {
                int slot = slotIn(last);
                // The size after the push is the one-based slot: a run that holds A gives B slot
                // 2. A full run falls through and a new one is opened.
                if (slot < 0 && static_cast<int>(last.textures.size()) < RenderFrame::kOverlayTextures) {
                    last.textures.push_back(*picture);
                    slot = static_cast<int>(last.textures.size());
                }
                // The pointer leads into frame.overlay and holds until the next call of place,
                // which may grow that vector. Callers use it at once.
                if (slot >= 0) return {&last, static_cast<float>(slot)};
            }
        }
        frame.overlay.push_back({{}, clip, {}});
        auto& run = frame.overlay.back();
        if (picture) run.textures.push_back(*picture);
        return {&run, picture ? 1.0f : 0.0f};
    };
    for (const ScreenItem* item : world.screenDraw().ordered(frameNumber)) {
        if (item->quad) {
            const auto& q = *item->quad;
            // A quad with one visible corner is kept, because its colour fades between the
            // corners.
            const bool seen = std::any_of(q.corners.begin(), q.corners.end(),
                                          [](const ScreenVertex& v) { return v.color.w > 0; });
            if (seen) {
                RenderFrame::OverlayTexture picture{q.texture, nullptr, nullptr};
                auto [run, slot] = place(item->clip, q.texture ? &picture : nullptr);
                auto vtx = [&](int i) {
                    return RenderFrame::OverlayVertex{q.corners[i].position, q.corners[i].uv,
                                                      q.corners[i].color, slot};
                };
                // Two triangles, 0 1 2 and 0 2 3. The item's quad is added before its text, so the
                // text lies on top.
                run->vertices.insert(run->vertices.end(), {vtx(0), vtx(1), vtx(2), vtx(0), vtx(2), vtx(3)});
            }
        }
        if (item->text) {
            const auto& t = *item->text;
            std::shared_ptr<Font> font = t.font ? t.font : Font::defaultFont();
            if (!font || t.size <= 0 || t.text.empty() || t.color.w <= 0) continue;
            // The atlas sits in a std::map inside the font, where adding other sizes does not move
            // it. The picture below also holds the font, which keeps the atlas alive as long as
            // the frame.
            const FontAtlas* atlas = &font->atlasFor(t.size);
            auto quads = TextLayout::layout(*font, t);
            // Checked before place, so that text without quads neither opens a run nor takes up a
            // texture slot.
            if (quads.empty()) continue;
            RenderFrame::OverlayTexture picture{nullptr, atlas, font};
            auto [run, slot] = place(item->clip, &picture);
            for (const auto& g : quads) {
                RenderFrame::OverlayVertex a{g.lo, g.uvLo, t.color, slot};
                RenderFrame::OverlayVertex b{vec2(g.hi.x, g.lo.y), vec2(g.uvHi.x, g.uvLo.y), t.color, slot};
                RenderFrame::OverlayVertex c{g.hi, g.uvHi, t.color, slot};
                RenderFrame::OverlayVertex d{vec2(g.lo.x, g.hi.y), vec2(g.uvLo.x, g.uvHi.y), t.color, slot};
                run->vertices.insert(run->vertices.end(), {a, b, c, a, c, d});
            }
        }
    }
}

}  // namespace engine
