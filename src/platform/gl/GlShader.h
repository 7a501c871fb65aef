#pragma once
#include <string>

#include <epoxy/gl.h>

#include "engine/core/DiskCache.h"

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

    // Keeps linked programs across runs where the driver hands them out
    // (program binaries): a later build of the same sources on the same
    // driver loads the binary, and falls back to compiling when the driver
    // refuses it. Off until called; needs a current context.
    static void keepBinaries(DiskCache cache);
    // Programs of this process that came from kept binaries.
    static int binariesLoaded();
    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint id() const { return program_; }

  private:
    GLuint program_ = 0;
};

} // namespace dl
