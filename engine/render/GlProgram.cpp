/*
 * Compiles a vertex and a fragment stage and links them into one GL program, reporting failure as
 * text. build puts the same header before both bodies, so they must not carry a version line
 * themselves. Uniform lookups are cached by name, and the set overloads act on the program in use,
 * so use has to come first.
 */
#include "engine/render/GlProgram.h"

#include <vector>

namespace engine {
namespace {

// Returns 0 on failure, with the log in error and the shader already deleted, so the caller has
// nothing to release.
GLuint compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(1, len)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

std::string GlProgram::header() {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump "
           "sampler2DShadow;\n";
}

bool GlProgram::build(const std::string& name, const char* vertexBody, const char* fragmentBody,
                      std::string& error) {
    std::string head = header();
    std::string err;
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertexBody, err);
    if (!vs) {
        error = name + " vertex shader: " + err;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragmentBody, err);
    if (!fs) {
        glDeleteShader(vs);
        error = name + " fragment shader: " + err;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // While attached, the shaders are merely marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(1, len)));
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        error = name + " link: " + log.data();
        glDeleteProgram(id_);
        // Zero keeps the destructor from deleting the program again.
        id_ = 0;
        return false;
    }
    return true;
}

// An unknown name gives -1, which is cached as well; GL silently ignores uniforms set at -1.
GLint GlProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

}  // namespace engine
