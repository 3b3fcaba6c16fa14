/*
 * Holds the GLSL for six programs: lit meshes, shadow depth, sky, particles, lines and the screen
 * overlay. Each vertex shader feeds its fragment shader through in/out variables that must agree
 * in name and type. The lit and shadow programs read position and model matrix from the same
 * locations, so one vertex array serves both, and they need the same uShadowViewProjection for
 * lookups to match the stored depth. The strings have no #version line; one that allows layout
 * locations and in/out has to precede them at compile time.
 */
#include "engine/render/GlShaderSources.h"

namespace engine {

// Attribute locations shared by the mesh programs: 0 position, 1 normal, 2 uv, 3 colour,
// 4-7 the instance's model matrix columns, 8-12 what its material sets (RenderFrame::InstanceLook).
const char* const GlShaderSources::kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aSurface;
layout(location = 10) in vec4 aGradient;
layout(location = 11) in vec4 aEmission;
layout(location = 12) in vec4 aUvTransform;
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
flat out vec4 vTint;
flat out vec4 vSurface;
flat out vec4 vGradient;
flat out vec3 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
    vWorld = world.xyz;
    vLocal = aPosition;
    vNormal = n;
    vUv = aUv * aUvTransform.xy + aUvTransform.zw;
    vColor = aColor;
    vTint = aTint;
    vSurface = aSurface;
    vGradient = aGradient;
    vEmission = aEmission.xyz;
    vShadow = uShadowViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Order matters: gradient, tint, vertex colour and texture form the albedo, waves bend the normal
// before lighting uses it, and fog follows tone mapping so that distant surfaces end exactly on
// uFogColor. On gradient axis 2, local y -0.5 gives the far colour and 0.5 the tint; axis 1 runs
// from the tint at x 0 to the far colour at x -0.5 and 0.5. Points outside the shadow map count as
// lit. With uShadowDistance 50, shadows start fading 40 units from the camera and are gone at 50.
// A colour peaking at 0.8 passes toneMap unchanged.
const char* const GlShaderSources::kLitFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
flat in vec4 vTint;
flat in vec4 vSurface;      // rim, gloss, waves, glow
flat in vec4 vGradient;     // far colour, axis (0 none, 1 across x, 2 up y, 3 along z)
flat in vec3 vEmission;
uniform sampler2D uTexture;
uniform int uLit;
uniform float uTime;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec4 uFog;          // start, end, on, -
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;       // strength, on, texel (uv), soft
uniform float uShadowDistance;
out vec4 fragColor;

float shadowAt() {
    if (uShadow.y < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    if (uShadow.w < 0.5) return texture(uShadowMap, p);
    // Four filtered taps half a texel apart: edges stay crisp, without the stair steps of one tap.
    float h = uShadow.z * 0.5;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-h, -h), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(h, -h), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-h, h), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(h, h), p.z));
    return sum * 0.25;
}

float waveHeight(vec2 p) {
    return sin(p.x * 0.9 + uTime * 1.6) * 0.5 + sin(p.y * 0.7 - uTime * 1.2 + p.x * 0.35) * 0.5 +
           sin((p.x - p.y) * 2.1 + uTime * 2.7) * 0.2;
}

// Authored colours up to 0.8 stay as they are; brighter light rolls off towards white instead of
// clipping, so sunlit faces of saturated colours keep their hue.
vec3 toneMap(vec3 c) {
    c = max(c, vec3(0.0));
    float peak = max(c.r, max(c.g, c.b));
    if (peak <= 0.8) return c;
    float mapped = 0.8 + 0.2 * (1.0 - exp(-(peak - 0.8) * 4.0));
    return mix(c * (mapped / peak), vec3(mapped), clamp((peak - 1.0) * 0.4, 0.0, 0.5));
}

void main() {
    vec4 base = vTint;
    if (vGradient.w > 0.5) {
        float t = vGradient.w < 1.5 ? 1.0 - abs(vLocal.x) * 2.0
                : vGradient.w < 2.5 ? vLocal.y + 0.5
                                    : vLocal.z + 0.5;
        base.rgb = mix(vGradient.rgb, base.rgb, smoothstep(0.0, 1.0, clamp(t, 0.0, 1.0)));
    }
    vec4 albedo = base * vColor * texture(uTexture, vUv);
    vec3 color = albedo.rgb;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    if (vSurface.z > 0.0) {
        vec2 p = vWorld.xz * 0.45;
        float h = waveHeight(p);
        float dx = waveHeight(p + vec2(0.2, 0.0)) - h;
        float dz = waveHeight(p + vec2(0.0, 0.2)) - h;
        n = normalize(n + vec3(-dx, 0.0, -dz) * 1.5 * vSurface.z);
        float crest = smoothstep(0.55, 1.05, h);
        albedo.rgb = mix(albedo.rgb * (0.82 + 0.12 * h), vec3(0.92, 0.98, 1.0), crest * 0.45);
    }
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 3.0);
    if (uLit == 1) {
        float ndl = dot(n, uToLight);
        // Two tones with a soft terminator, lit faces a little brighter the more they face the sun.
        float direct = smoothstep(-0.02, 0.28, ndl) * (0.62 + 0.38 * clamp(ndl, 0.0, 1.0));
        // Shadows fade out before the edge of the shadow map instead of stopping on a line.
        float fade = smoothstep(uShadowDistance * 0.8, uShadowDistance, length(vWorld - uCameraPosition));
        // The square root keeps mid strengths dark enough to read as contact shadows.
        float shade = mix(1.0, shadowAt(), sqrt(uShadow.x) * (1.0 - fade));
        direct *= shade;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        // Shadowed ground loses a little of the sky too, which gives the shadow its depth.
        ambient *= 0.76 + 0.24 * shade;
        color = albedo.rgb * (ambient + uLightColor * direct);
        if (vSurface.y > 0.0) {
            vec3 halfway = normalize(uToLight + toEye);
            float highlight = pow(max(dot(n, halfway), 0.0), mix(24.0, 320.0, vSurface.y));
            color += uLightColor * highlight * vSurface.y * shade * 1.2;
        }
        // The rim separates a figure from the course behind it: sky light around the silhouette,
        // warmer on the side the sun reaches.
        color += fresnel * vSurface.x * (uAmbientSky * 0.9 + uLightColor * 0.5 * smoothstep(-0.4, 0.4, ndl));
    }
    if (vSurface.w > 0.0) {
        vec3 glow = dot(vEmission, vEmission) > 0.0 ? vEmission : albedo.rgb;
        float pulse = 0.8 + 0.2 * sin(uTime * 4.0 + dot(vWorld, vec3(0.3, 0.1, 0.2)));
        color += glow * vSurface.w * (0.35 + 0.9 * fresnel) * pulse;
    }
    // Water mirrors the sky towards the horizon, so it takes each scene's colours.
    if (vSurface.z > 0.0) color = mix(color, uFogColor, clamp(fresnel * 1.4, 0.0, 0.75));
    color += vEmission;
    // Unlit surfaces (markers, effects) show their colour exactly as authored.
    if (uLit == 1) color = toneMap(color);
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    float alpha = albedo.a;
    // See-through water and glass grow more opaque at grazing angles, as real ones do.
    if (albedo.a < 1.0 && vSurface.y > 0.0) alpha = mix(alpha, 1.0, fresnel * 0.6);
    fragColor = vec4(color, alpha);
}
)";

// Transforms vertices exactly as the lit vertex shader does, but without its shift along the
// normal. The lit pass moves only its lookup point by uShadowNormalOffset, and that gap from the
// stored surface helps keep a face from shadowing itself. Attributes at the other locations may
// stay enabled in the vertex array; this program does not read them.
const char* const GlShaderSources::kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uShadowViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uShadowViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// The depth that the lit pass compares against comes from the rasteriser, not from this constant
// colour. No texture is sampled and nothing is discarded, so see-through parts of a texture cast
// solid shadows.
const char* const GlShaderSources::kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Positions are already in clip space, so no matrix applies, and vNdc hands the same coordinates
// on for the fragment shader to unproject. Depth is a constant 0.0, the middle of the clip range
// and not the far plane, so the sky works as a backdrop only if it leaves no depth behind for
// later geometry to be tested against.
const char* const GlShaderSources::kSkyVertex = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vNdc;
void main() {
    vNdc = aPosition;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Unprojects each pixel onto the far plane and subtracts the camera position to get a view
// direction, so the inverse matrix must include the camera's translation. Above the horizon the
// exponent 0.55 lifts the blend early: a height of 0.25 is already about 47% uTop. Below it,
// uGround is reached in full at a height of -1/6. The sun is a tight core (power 400) plus a wide
// halo (power 12), together 0.92 of uSunColor at the centre; uToLight must have unit length for
// that to hold.
const char* const GlShaderSources::kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 w = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCameraPosition);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.55))
                      : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, uToLight), 0.0);
    c += uSunColor * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Corners arrive in world space with no model matrix, so any turning towards the camera has to be
// done before the vertices are uploaded. Locations 1 and 2 are uv and colour here, unlike in the
// mesh programs, so a mesh's vertex array does not fit. The world position is passed on for the
// fog distance.
const char* const GlShaderSources::kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const GlShaderSources::kParticleFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec4 uFog;      // start, end, on, additive
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        if (uFog.w > 0.5) c.rgb *= 1.0 - f;
        else c.rgb = mix(c.rgb, uFogColor, f);
    }
    fragColor = c;
}
)";

// End points are in world space and go straight through the camera matrix. Colour sits at location
// 1, directly after position, so lines need a vertex layout of their own.
const char* const GlShaderSources::kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Applies no fog, lighting or tone mapping, so a line keeps its given colour at whatever distance
// it is drawn.
const char* const GlShaderSources::kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Maps pixels to clip space with (0, 0) at the bottom-left and y pointing up: on an 800 x 600
// screen, (400, 150) becomes (0, -0.5). uScreenSize must not be zero in either component. Depth is
// the same for all vertices, so stacking has to come from draw order. The picture number travels
// as a float, and adding 0.5 before truncation rounds it, so 2.999 still selects 3. As vTexture is
// flat, a triangle takes it from a single vertex, and all corners of a quad should carry the same
// number.
const char* const GlShaderSources::kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTexture;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
flat out int vTexture;
void main() {
    vUv = aUv;
    vColor = aColor;
    vTexture = int(aTexture + 0.5);
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vTexture: 0 plain colour, n picture n - 1 of the draw (text atlases read as white, coverage as
// alpha). Samplers in an array may only be indexed by constants here, hence the switch.
const char* const GlShaderSources::kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vTexture;
uniform sampler2D uTextures[8];
out vec4 fragColor;
void main() {
    // Derivatives are taken outside the branch, where every pixel of a quad has them.
    vec2 dx = dFdx(vUv), dy = dFdy(vUv);
    vec4 c = vColor;
    switch (vTexture) {
        case 1: c *= textureGrad(uTextures[0], vUv, dx, dy); break;
        case 2: c *= textureGrad(uTextures[1], vUv, dx, dy); break;
        case 3: c *= textureGrad(uTextures[2], vUv, dx, dy); break;
        case 4: c *= textureGrad(uTextures[3], vUv, dx, dy); break;
        case 5: c *= textureGrad(uTextures[4], vUv, dx, dy); break;
        case 6: c *= textureGrad(uTextures[5], vUv, dx, dy); break;
        case 7: c *= textureGrad(uTextures[6], vUv, dx, dy); break;
        case 8: c *= textureGrad(uTextures[7], vUv, dx, dy); break;
        default: break;
    }
    fragColor = c;
}
)";

}  // namespace engine
