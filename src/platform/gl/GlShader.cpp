/*
 * Turns a pair of GLSL sources into a linked program, either from a binary kept on disk or by
 * compiling and linking. build() tries the process-wide cache first; a miss or a refused binary
 * falls through to the compile path, which stores its result under the same key. keepBinaries()
 * has to run before the builds meant to profit, since it sets both the cache and the driver string
 * that goes into the keys.
 */
#include "platform/gl/GlShader.h"

#include <cstring>
#include <vector>

namespace dl {

namespace {
GLuint compile(GLenum type, const char* src, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // With no log reported, the single zeroed byte still reads as an empty string.
        std::vector<char> buf(std::size_t(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct BinaryCache {
    DiskCache cache{{}};
    std::string driver; // binaries are only good for the driver that made them
    int loaded = 0;
};
BinaryCache& binaries() {
    static BinaryCache b;
    return b;
}

// Each hash seeds the next, so driver, vertex source and fragment source all shape the key. The
// separator marks where one source ends: without it "ab" with "c" and "a" with "bc" would feed in
// the same characters.
std::uint64_t programKey(const char* vs, const char* fs) {
    std::uint64_t k = DiskCache::hash("program/1/" + binaries().driver);
    k = DiskCache::hash(vs, k);
    return DiskCache::hash(fs, DiskCache::hash("\n--\n", k));
}

// An entry is the driver's format enum followed by the binary, so one no longer than the enum
// holds no program. Returning 0 sends build() on to compiling.
GLuint loadBinary(std::uint64_t key) {
    auto bytes = binaries().cache.read("programs", key);
    if (!bytes || bytes->size() <= sizeof(GLenum)) return 0;
    GLenum format = 0;
    std::memcpy(&format, bytes->data(), sizeof format);
    GLuint p = glCreateProgram();
    glProgramBinary(p, format, bytes->data() + sizeof format, GLsizei(bytes->size() - sizeof format));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p); // another driver build, or a binary the driver no longer takes
        return 0;
    }
    return p;
}

// Giving up here is harmless to the caller: the program is already linked, and only a later run
// has to compile again.
void storeBinary(GLuint p, std::uint64_t key) {
    GLint length = 0;
    glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<std::uint8_t> bytes(sizeof(GLenum) + std::size_t(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(p, length, &got, &format, bytes.data() + sizeof format);
    if (got <= 0) return;
    std::memcpy(bytes.data(), &format, sizeof format);
    // The driver may write less than the length it announced, so the unused tail is cut off before
    // storing.
    bytes.resize(sizeof format + std::size_t(got));
    binaries().cache.write("programs", key, bytes);
}
} // namespace

void GlShader::keepBinaries(DiskCache cache) {
    GLint formats = 0;
    const bool supported = epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary");
    // The call can exist while the driver offers no formats; the count then stays 0 and the cache
    // passed in is not used.
    if (supported) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    BinaryCache& b = binaries();
    b.cache = formats > 0 ? std::move(cache) : DiskCache({});
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    b.driver = str(GL_VENDOR) + "/" + str(GL_RENDERER) + "/" + str(GL_VERSION);
}

int GlShader::binariesLoaded() { return binaries().loaded; }

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(const char* name, const char* vs, const char* fs, std::string& error) {
    const bool keep = binaries().cache.enabled();
    const std::uint64_t key = keep ? programKey(vs, fs) : 0;
    if (keep) {
        if (GLuint p = loadBinary(key)) {
            if (program_) glDeleteProgram(program_);
            program_ = p;
            ++binaries().loaded;
            return true;
        }
    }
    std::string log;
    GLuint v = compile(GL_VERTEX_SHADER, vs, log);
    if (!v) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, log);
    if (!f) {
        glDeleteShader(v);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    // The hint only takes effect at the next link, so it must come before glLinkProgram.
    if (keep) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go away together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(std::size_t(len > 0 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, buf.data());
        error = std::string(name) + " link: " + buf.data();
        glDeleteProgram(p);
        return false;
    }
    if (keep) storeBinary(p, key);
    // The old program is replaced only after success, so a failed build leaves the previous one
    // usable.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return true;
}

} // namespace dl
