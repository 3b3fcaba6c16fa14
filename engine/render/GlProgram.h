#pragma once
#include <epoxy/gl.h>

#include <map>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// A linked GL shader program. Sources are written once in the common subset of GLSL 3.30 core and
// GLSL ES 3.00; the version line and precision statements are prepended for the running context.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (with the compiler's log in `error`) when a stage fails to compile or link.
    bool build(const std::string& name, const char* vertexBody, const char* fragmentBody, std::string& error);
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    GLint location(const char* uniform);
    void set(const char* n, int v) { glUniform1i(location(n), v); }
    void set(const char* n, float v) { glUniform1f(location(n), v); }
    void set(const char* n, const vec2& v) { glUniform2fv(location(n), 1, &v[0]); }
    void set(const char* n, const vec3& v) { glUniform3fv(location(n), 1, &v[0]); }
    void set(const char* n, const vec4& v) { glUniform4fv(location(n), 1, &v[0]); }
    void set(const char* n, const mat4& m) { glUniformMatrix4fv(location(n), 1, GL_FALSE, &m[0][0]); }

    // "#version 330 core" on desktop GL, "#version 300 es" plus precisions on GLES.
    static std::string header();

private:
    GLuint id_ = 0;
    std::map<std::string, GLint> locations_;
};

}  // namespace engine
