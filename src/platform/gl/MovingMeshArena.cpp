/*
 * Packs the geometry of many meshes end to end into one vertex and one index buffer and reports
 * where each lies. get() looks up the mesh's slot and, on first use, has reserve() make room
 * before it uploads and advances the used byte counts. Space is only appended until clear(), and
 * growing copies old bytes to the same positions, so offsets already handed out stay right.
 */
#include "platform/gl/MovingMeshArena.h"

#include <algorithm>

#include "engine/render/MeshData.h"
#include "engine/render/MeshLibrary.h"
#include "platform/gl/GlCommon.h"
#include "platform/gl/GlMeshCache.h"

namespace dl {

MovingMeshArena::~MovingMeshArena() {
    clear();
}

bool MovingMeshArena::supported() {
    return epoxy_gl_version() >= 43 ||
           (epoxy_has_gl_extension("GL_ARB_multi_draw_indirect") && epoxy_has_gl_extension("GL_ARB_base_instance"));
}

void MovingMeshArena::clear() {
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
    }
    vao_ = vbo_ = ebo_ = 0;
    vertexBytes_ = vertexCapacity_ = indexBytes_ = indexCapacity_ = 0;
    slots_.clear();
}

void MovingMeshArena::reserve(GLenum target, GLuint& buffer, std::size_t& capacity, std::size_t used,
                              std::size_t need) {
    if (need <= capacity) return;
    // Doubling keeps regrowth rare: a full 65536-byte buffer that needs 70000 bytes becomes
    // 131072.
    std::size_t grown = std::max({need, capacity * 2, std::size_t(64 * 1024)});
    GLuint fresh = 0;
    glGenBuffers(1, &fresh);
    // The copy targets are not part of vertex array state, so no array's index buffer binding is
    // disturbed.
    glBindBuffer(GL_COPY_WRITE_BUFFER, fresh);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(grown), nullptr, GL_STATIC_DRAW);
    if (buffer && used) {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(used));
    }
    if (buffer) glDeleteBuffers(1, &buffer);
    buffer = fresh;
    capacity = grown;
    // The vertex array still refers to the old buffer. Its index binding and attribute pointers
    // must be set again on the new one.
    glBindVertexArray(vao_);
    glBindBuffer(target, buffer);
    if (target == GL_ARRAY_BUFFER) bindVertexLayout();
    glBindVertexArray(0);
}

const MovingMeshArena::Slot* MovingMeshArena::get(const MeshLibrary& lib, int id) {
    if (id < 0 || id >= lib.size()) return nullptr;
    if (std::size_t(id) >= slots_.size()) slots_.resize(std::size_t(lib.size()));
    Slot& s = slots_[std::size_t(id)];
    if (s.own) return nullptr;
    const std::uint32_t rev = lib.revision(id);
    // An empty mesh seen before also ends here, with an index count of 0.
    if (s.revision == rev) return s.indexCount > 0 ? &s : nullptr;
    // Added at one revision and now at another: the slot is given up for good, until clear().
    if (s.revision != 0) {
        s.own = true;
        return nullptr;
    }
    const MeshData* data = lib.mesh(id);
    s.revision = rev;
    if (!data || data->indices.empty() || data->vertices.empty()) return nullptr;
    // Must exist before reserve(), which binds it to attach the buffers.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        enableInstanceAttributes();
        glBindVertexArray(0);
    }
    const std::size_t vBytes = data->vertices.size() * sizeof(Vertex);
    const std::size_t iBytes = data->indices.size() * sizeof(std::uint32_t);
    reserve(GL_ARRAY_BUFFER, vbo_, vertexCapacity_, vertexBytes_, vertexBytes_ + vBytes);
    reserve(GL_ELEMENT_ARRAY_BUFFER, ebo_, indexCapacity_, indexBytes_, indexBytes_ + iBytes);
    glBindBuffer(GL_COPY_WRITE_BUFFER, vbo_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(vertexBytes_), GLsizeiptr(vBytes), data->vertices.data());
    glBindBuffer(GL_COPY_WRITE_BUFFER, ebo_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(indexBytes_), GLsizeiptr(iBytes), data->indices.data());
    // Offsets count elements, not bytes: after a first mesh of 24 vertices and 36 indices, the
    // next gets baseVertex 24 and firstIndex 36.
    s.baseVertex = GLint(vertexBytes_ / sizeof(Vertex));
    s.firstIndex = GLuint(indexBytes_ / sizeof(std::uint32_t));
    s.indexCount = GLsizei(data->indices.size());
    vertexBytes_ += vBytes;
    indexBytes_ += iBytes;
    return &s;
}

} // namespace dl
