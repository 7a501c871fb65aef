#pragma once
#include <string>

#include <epoxy/gl.h>

namespace dl {

// A linked GLSL program. Attribute locations are fixed in the sources with
// layout qualifiers, so every mesh layout works with every program.
class GlShader {
  public:
    GlShader() = default;
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;
    ~GlShader();

    // False with the compiler's log in `error` when a stage fails.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint id() const { return program_; }

  private:
    GLuint program_ = 0;
};

} // namespace dl
