#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenDraw.h"

namespace engine {

struct FontAtlas;
class Font;

// Everything one frame draws, worked out on the CPU from the scene. The window renderer turns it
// into GL calls; the null renderer only counts them. Both use plannedDrawCalls() as the contract
// of how many calls a frame costs.
struct RenderFrame {
    struct View {
        bool hasCamera = false;
        mat4 view{1}, projection{1}, viewProjection{1};
        vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
        float nearPlane = 0.3f, farPlane = 1000;
        int width = 1, height = 1;
        CameraClear clear = CameraClear::Sky;
        Color background{0, 0, 0, 1};
        float time = 0;  // game seconds, wrapped, for moving surfaces (water, glows)
    };
    struct Sun {
        bool enabled = false;
        vec3 direction{0, -1, 0};  // the way the light travels
        Color color{1};
        float intensity = 1;
        bool shadows = false;
        bool softShadows = true;
        float shadowStrength = 0.6f;
        mat4 shadowViewProjection{1};
        float shadowTexel = 0;     // world size of one shadow-map texel
        float shadowDistance = 0;  // shadows fade out towards this distance from the camera
    };
    // What a material sets for one instance: the lit program reads it per instance, so instances of
    // one mesh whose materials differ only in these values draw together.
    struct InstanceLook {
        Color color{1};
        vec4 surface{0};               // rim, gloss, waves, glow
        vec4 gradient{0};              // far colour, axis (0 none, else 1 + GradientAxis - 1)
        vec4 emission{0};              // rgb, unused
        vec4 uvTransform{1, 1, 0, 0};  // tiling, offset

        static InstanceLook of(const Material& m);
    };
    // Instances of one mesh sub-mesh whose materials share a program state (texture, shading,
    // sidedness): one instanced draw. `material` is the first instance's; `looks` holds each
    // instance's own values, in the order of `models`.
    struct MeshBatch {
        std::shared_ptr<Mesh> mesh;
        int subMesh = 0;
        std::shared_ptr<Material> material;
        bool mirrored = false;  // negative-determinant transforms wind the other way
        bool receiveShadows = true;
        std::vector<mat4> models;
        float distance = 0;               // transparent items: camera distance, drawn far to near
        std::vector<InstanceLook> looks;  // opaque batches only
    };
    // Shadow casters of one mesh. Sub-meshes with see-through materials cast nothing: a batch of
    // whole meshes is one call, otherwise one call per listed sub-mesh.
    struct ShadowBatch {
        std::shared_ptr<Mesh> mesh;
        uint64_t subMeshMask = ~0ull;
        bool wholeMesh = true;
        std::vector<mat4> models;
    };
    struct ParticleVertex {
        vec3 position;
        vec2 uv;
        Color color;
    };
    struct ParticleBatch {
        std::shared_ptr<Texture> texture;
        BlendMode blend = BlendMode::Alpha;
        bool fog = true;
        std::vector<ParticleVertex> vertices;  // six per particle
    };
    // Pictures one overlay draw samples, bound to texture units 0 to kOverlayTextures - 1.
    static constexpr int kOverlayTextures = 8;
    struct OverlayVertex {
        vec2 position;  // pixels, origin bottom-left
        vec2 uv;
        Color color;
        float texture = 0;  // 0 plain colour, else 1 + the index into the run's textures
    };
    // A picture of a screen item: a texture, or the coverage atlas of text (drawn as white with
    // the coverage as alpha).
    struct OverlayTexture {
        std::shared_ptr<Texture> texture;
        const FontAtlas* atlas = nullptr;
        std::shared_ptr<Font> font;  // keeps the atlas alive
    };
    // Consecutive screen items, quads and text alike, that share a clip rectangle and need no more
    // than kOverlayTextures pictures: one draw, which keeps their order.
    struct OverlayRun {
        std::vector<OverlayTexture> textures;
        std::optional<ScreenRect> clip;
        std::vector<OverlayVertex> vertices;  // six per quad
    };

    View view;
    Sun sun;
    RenderSettings::Values environment;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;
    std::vector<ShadowBatch> shadows;
    std::vector<ParticleBatch> particles;
    std::vector<DebugLine> lines;  // only with the development view on
    std::vector<OverlayRun> overlay;
    int culled = 0;

    int instanceCount() const;
    long long triangleCount() const;
    // Calls the window renderer makes for this frame: sky, shadow batches, opaque batches,
    // see-through runs, particle batches, up to two line lists, overlay runs.
    int plannedDrawCalls() const;
    // See-through items next to each other in drawing order draw as one call when they need the same
    // program state: texture, blend, shading, sidedness and shadows. Their colours, surfaces,
    // emission, texture placement and transforms go into the call's vertices (TransparentGeometry),
    // and a call draws its triangles in order, so the picture is the one of drawing them one by one.
    static bool drawTogether(const MeshBatch& a, const MeshBatch& b);
    // Whether opaque instances of one sub-mesh with these materials can share an instanced draw.
    static bool instanceTogether(const Material& a, const Material& b);
    // One past the last item of the run of such items that starts at `first`.
    size_t transparentRunEnd(size_t first) const;
    int plannedTransparentDrawCalls() const;
    int plannedShadowDrawCalls() const;
};

}  // namespace engine
