#pragma once
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace dl {

class MeshLibrary;
struct MeshData;

// GPU copies of library meshes, uploaded on first use and again when the
// library's revision of a mesh changes.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint32_t revision = 0;
    Vec3 centre{0.0f};
    float radius = 0.0f;
};

// Binds the vertex layout every mesh program expects (locations 0..3).
void bindVertexLayout();
// Uploads `mesh` into `out`, creating its buffers when needed.
void uploadMesh(const MeshData& mesh, GlMesh& out, GLenum usage = GL_STATIC_DRAW);
void destroyMesh(GlMesh& m);

class GlMeshCache {
  public:
    ~GlMeshCache();
    // The uploaded mesh, or nullptr when the id is unknown or empty.
    const GlMesh* get(const MeshLibrary& lib, int id);
    void clear();

  private:
    std::vector<GlMesh> meshes_;
};

struct TextureData;
class TextureLibrary;

class GlTextureCache {
  public:
    ~GlTextureCache();
    // The GL texture for a library id; 0 when unknown.
    GLuint get(const TextureLibrary& lib, int id);
    static GLuint upload(const TextureData& t, GLuint existing = 0);
    // A render-target texture's GL texture, owned by whoever draws into it.
    void setTarget(int id, GLuint tex);
    void clear();

  private:
    struct Entry {
        GLuint tex = 0;
        std::uint32_t revision = 0;
        bool target = false; // not ours to upload or delete
    };
    std::vector<Entry> textures_;
};

} // namespace dl
