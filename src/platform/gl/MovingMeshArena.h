#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace dl {

class MeshLibrary;

// Every moving mesh's geometry in one vertex and one index buffer, so that
// all the instanced groups sharing a texture go out in one indirect
// multi-draw: a software rasteriser pays per call, not per mesh.
class MovingMeshArena {
  public:
    struct Slot {
        GLuint firstIndex = 0;
        GLint baseVertex = 0;
        GLsizei indexCount = 0;
        std::uint32_t revision = 0; // 0: not added yet
        bool own = false;           // drawn from its own buffers
    };

    MovingMeshArena() = default;
    MovingMeshArena(const MovingMeshArena&) = delete;
    MovingMeshArena& operator=(const MovingMeshArena&) = delete;
    ~MovingMeshArena();

    // Indirect multi-draws with a base instance: GL 4.3, or the two extensions.
    static bool supported();

    // The mesh's place in the shared buffers, added on first use. nullptr
    // for an unknown or empty mesh, and for one whose geometry changed after
    // it was added: a mesh that changes is drawn from its own buffers rather
    // than piling up copies here.
    const Slot* get(const MeshLibrary& lib, int id);
    // Vertex layout of locations 0..3 on the shared buffers; the caller
    // points the instance attributes (4..9, enabled here) at its stream.
    GLuint vao() const { return vao_; }
    void clear();

  private:
    void reserve(GLenum target, GLuint& buffer, std::size_t& capacity, std::size_t used, std::size_t need);

    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::size_t vertexBytes_ = 0, vertexCapacity_ = 0, indexBytes_ = 0, indexCapacity_ = 0;
    std::vector<Slot> slots_;
};

} // namespace dl
