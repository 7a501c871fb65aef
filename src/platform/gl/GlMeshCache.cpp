/*
 * Turns library meshes and textures into GL objects on demand and keeps them by library id. A
 * lookup compares the stored revision with the library's and uploads again when they differ,
 * reusing the same GL names, so a vertex array or texture name stays valid across edits. Textures
 * that cameras draw into are registered through setTarget and are neither filled nor deleted here.
 * Uploads and deletions need a current GL context.
 */
#include "platform/gl/GlMeshCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"

namespace dl {

void bindVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
}

void uploadMesh(const MeshData& mesh, GlMesh& out, GLenum usage) {
    if (!out.vao) {
        glGenVertexArrays(1, &out.vao);
        glGenBuffers(1, &out.vbo);
        glGenBuffers(1, &out.ebo);
    }
    // The vertex array comes before the index buffer because the GL_ELEMENT_ARRAY_BUFFER binding
    // is part of its state; otherwise the index buffer would attach to whichever array was bound
    // before.
    glBindVertexArray(out.vao);
    glBindBuffer(GL_ARRAY_BUFFER, out.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), usage);
    bindVertexLayout();
    glBindVertexArray(0);
    out.indexCount = GLsizei(mesh.indices.size());
    out.centre = mesh.boundsCentre();
    out.radius = mesh.boundsRadius();
}

void destroyMesh(GlMesh& m) {
    if (m.vao) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    // Names and revision go back to zero, so a second call deletes nothing and a later upload
    // creates new objects.
    m = GlMesh{};
}

GlMeshCache::~GlMeshCache() {
    clear();
}

void GlMeshCache::clear() {
    for (GlMesh& m : meshes_)
        destroyMesh(m);
    meshes_.clear();
}

const GlMesh* GlMeshCache::get(const MeshLibrary& lib, int id) {
    if (id < 0 || id >= lib.size()) return nullptr;
    // Growing the vector moves its entries, so a pointer from an earlier call does not survive
    // this resize.
    if (std::size_t(id) >= meshes_.size()) meshes_.resize(std::size_t(lib.size()));
    GlMesh& m = meshes_[std::size_t(id)];
    std::uint32_t rev = lib.revision(id);
    if (m.revision != rev) {
        const MeshData* data = lib.mesh(id);
        uploadMesh(*data, m);
        m.revision = rev;
    }
    // An empty mesh keeps its revision too, so it is not uploaded on each call, yet callers get
    // nullptr and skip it.
    return m.indexCount > 0 ? &m : nullptr;
}

GlTextureCache::~GlTextureCache() {
    clear();
}

void GlTextureCache::clear() {
    for (Entry& e : textures_)
        if (e.tex && !e.target) glDeleteTextures(1, &e.tex);
    textures_.clear();
}

namespace {

// One level down: each texel the mean of the 2x2 above it (edges repeat on odd sizes).
void halve(const std::uint8_t* src, int w, int h, std::vector<std::uint8_t>& out, int& nw, int& nh) {
    // Sides round down and stop at 1, the sizes GL expects of a mip chain: 5x3 gives 2x1, then
    // 1x1.
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    out.resize(std::size_t(nw) * std::size_t(nh) * 4);
    for (int y = 0; y < nh; ++y) {
        const std::uint8_t* r0 = src + std::size_t(std::min(2 * y, h - 1)) * std::size_t(w) * 4;
        const std::uint8_t* r1 = src + std::size_t(std::min(2 * y + 1, h - 1)) * std::size_t(w) * 4;
        std::uint8_t* o = out.data() + std::size_t(y) * std::size_t(nw) * 4;
        for (int x = 0; x < nw; ++x) {
            // Once a side is 1, the clamp makes both reads hit the same row or column. The added 2
            // rounds the mean to nearest: 255, 255, 0 and 0 give 512 / 4 = 128.
            const std::size_t a = std::size_t(std::min(2 * x, w - 1)) * 4, b = std::size_t(std::min(2 * x + 1, w - 1)) * 4;
            for (int c = 0; c < 4; ++c)
                o[std::size_t(x) * 4 + std::size_t(c)] =
                    std::uint8_t((unsigned(r0[a + c]) + r0[b + c] + r1[a + c] + r1[b + c] + 2u) / 4u);
        }
    }
}

} // namespace

GLuint GlTextureCache::upload(const TextureData& t, GLuint tex) {
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
        // The mip chain is made here: the driver's generator is a shader that a
        // software rasteriser compiles on first use, a sixth of the start-up.
        std::vector<std::uint8_t> above, below;
        const std::uint8_t* src = t.rgba.data();
        int w = t.width, h = t.height;
        for (int level = 1; w > 1 || h > 1; ++level) {
            int nw = 0, nh = 0;
            halve(src, w, h, below, nw, nh);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.data());
            // The new level becomes the source of the next, and the other buffer is free to be
            // overwritten: halve must not resize the buffer it reads.
            above.swap(below);
            src = above.data();
            w = nw;
            h = nh;
        }
        // One mip level per sample: trilinear doubles the ground's cost in software.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return tex;
}

void GlTextureCache::setTarget(int id, GLuint tex) {
    if (id < 0) return;
    if (std::size_t(id) >= textures_.size()) textures_.resize(std::size_t(id) + 1);
    Entry& e = textures_[std::size_t(id)];
    // A texture uploaded here earlier under this id is deleted now, since the entry holds the name
    // that is about to be replaced.
    if (e.tex && !e.target) glDeleteTextures(1, &e.tex);
    e.tex = tex;
    e.target = true;
}

GLuint GlTextureCache::get(const TextureLibrary& lib, int id) {
    if (id < 0 || id >= lib.size()) return 0;
    if (std::size_t(id) >= textures_.size()) textures_.resize(std::size_t(lib.size()));
    Entry& e = textures_[std::size_t(id)];
    const TextureData* t = lib.texture(id);
    if (t->renderTarget) return e.target ? e.tex : 0; // not drawn into yet
    if (e.revision != t->revision) {
        if (t->rgba.empty()) lib.loadPixels(id);
        // Freed by an earlier upload elsewhere: nothing to give GL but garbage.
        if (t->rgba.size() != std::size_t(t->width) * std::size_t(t->height) * 4) return e.tex;
        e.tex = upload(*t, e.tex);
        e.revision = t->revision;
        lib.uploaded(id);
    }
    return e.tex;
}

} // namespace dl
