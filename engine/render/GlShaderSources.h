#pragma once

namespace engine {

// Shader bodies without a version line (GlProgram adds it). Written for both GLSL 3.30 core and
// GLSL ES 3.00: explicit attribute locations, `in`/`out`, texture(), no desktop-only built-ins.
struct GlShaderSources {
    static const char* const kLitVertex;
    static const char* const kLitFragment;
    static const char* const kShadowVertex;
    static const char* const kShadowFragment;
    static const char* const kSkyVertex;
    static const char* const kSkyFragment;
    static const char* const kParticleVertex;
    static const char* const kParticleFragment;
    static const char* const kLineVertex;
    static const char* const kLineFragment;
    static const char* const kOverlayVertex;
    static const char* const kOverlayFragment;
};

}  // namespace engine
