#include "engine/render/GlShaderSources.h"

namespace engine {

// Attribute locations shared by the mesh programs: 0 position, 1 normal, 2 uv, 3 colour,
// 4-7 the instance's model matrix columns.
const char* const GlShaderSources::kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
uniform vec4 uUvTransform;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
    vWorld = world.xyz;
    vNormal = n;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    vShadow = uShadowViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

const char* const GlShaderSources::kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform int uLit;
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
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(i), float(j)) * uShadow.z, p.z));
    return sum / 9.0;
}

void main() {
    vec4 albedo = uColor * vColor * texture(uTexture, vUv);
    vec3 color = albedo.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = dot(n, uToLight);
        // A soft two-tone ramp: flat light on the lit side, a gentle terminator, no harsh falloff.
        float direct = smoothstep(-0.05, 0.3, ndl) * (0.5 + 0.2 * clamp(ndl, 0.0, 1.0));
        // Shadows fade out before the edge of the shadow map instead of stopping on a line.
        float fade = smoothstep(uShadowDistance * 0.8, uShadowDistance, length(vWorld - uCameraPosition));
        direct *= mix(1.0, shadowAt(), uShadow.x * (1.0 - fade));
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 toEye = normalize(uCameraPosition - vWorld);
        float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 4.0) * 0.2;
        color = albedo.rgb * (ambient + uLightColor * direct) + rim * uAmbientSky * direct;
    }
    color += uEmission;
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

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

const char* const GlShaderSources::kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const GlShaderSources::kSkyVertex = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vNdc;
void main() {
    vNdc = aPosition;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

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

const char* const GlShaderSources::kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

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
