/*
 * Draws a frame: the 3D scene from each camera, those that fill textures before those of the
 * window, then tint and UI. render hashes what shapes the scene picture and, when the hash
 * repeats, copies a stored image instead of drawing again. drawCamera culls and groups the moving
 * items, then draws from opaque through sky and shadows to blended and additive things.
 * setSceneUniforms and bindTexture share currentProgram_, so the uniforms are set again after
 * other passes may have switched programs. init has to succeed first; until then render draws
 * nothing.
 */
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include "engine/core/Log.h"

#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"

namespace dl {

namespace {

// Static batches use this shader too, with constant values in place of the instance inputs. For a
// normal, dividing by the squared column lengths and then multiplying by M leaves one division by
// the scale: with x scaled by 2, n.x becomes n.x / 4 * 2 = n.x / 2, as an inverse-transpose would
// give before normalising. Ambient light runs from 0.6 on faces pointing down to 1.0 on faces
// pointing up.
const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iFlags;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform mat4 uView;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 w = M * vec4(aPos, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix, without inverting it.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 n = normalize(mat3(M) * (aNormal / max(s2, vec3(1e-8))));
    vec4 base = iColor * mix(vec4(1.0), aColor, iFlags.x);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 lit = uAmbient * (0.8 + 0.2 * n.y) + uLight * diffuse;
    vColor = vec4(base.rgb * mix(lit, vec3(1.0), iFlags.y), base.a);
    // View depth interpolates exactly across big triangles, so fog stays per pixel.
    vDepth = -(uView * w).z;
    vUv = aUv * iFlags.zw;
    gl_Position = uViewProj * w;
}
)";

// The fog factor is 1 where nothing is hidden and 0 where only fog colour shows. With uFog.z at 0
// the inner mix yields 1, which turns fog off without a second variant. Alpha is left alone, so
// fogged blended surfaces keep their opacity.
const char* kSceneFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, 1 / (end - start), on
out vec4 oColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
    float fog = clamp(1.0 - (vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    oColor = vec4(mix(uFogColor, c.rgb, mix(1.0, fog, uFog.z)), c.a);
}
)";

// The longest of the three axis columns, so a bounding sphere still encloses its mesh under uneven
// scale: axes scaled by 1, 3 and 2 give 3.
float maxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

} // namespace

// Both settings are stored in the bound vertex array, so once per array is enough. The six
// attributes are the four matrix columns, the colour and the flags.
void enableInstanceAttributes() {
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(GLuint(kInstanceLocation + i));
        glVertexAttribDivisor(GLuint(kInstanceLocation + i), 1);
    }
}

// Each instance takes 96 bytes, made of six vectors of 16. With `first` at 10 the base is 960, and
// the colour, the fifth vector, starts at 960 + 64 = 1024.
void pointInstanceAttributes(std::uint32_t first) {
    const std::uintptr_t base = std::uintptr_t(first) * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    for (int i = 0; i < 6; ++i)
        glVertexAttribPointer(GLuint(kInstanceLocation + i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + std::uintptr_t(i) * 16));
}

// A point is inside when -w <= x, y, z <= w in clip space, and each of these bounds is a sum or
// difference of two matrix rows. glm indexes by column first, so the rows are gathered by hand.
// The planes point inwards, in the order left, right, bottom, top, near, far.
void CameraPass::extractPlanes() {
    const Mat4& m = viewProj;
    Vec4 row[4];
    for (int i = 0; i < 4; ++i)
        row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    planes[0] = row[3] + row[0];
    planes[1] = row[3] - row[0];
    planes[2] = row[3] + row[1];
    planes[3] = row[3] - row[1];
    planes[4] = row[3] + row[2];
    planes[5] = row[3] - row[2];
    // With unit normals the plane equation gives a distance in world units, which sphereVisible
    // compares with a radius.
    for (Vec4& p : planes)
        p /= glm::length(Vec3(p));
}

// These lists are cleared and refilled, and clear() keeps their capacity, so frames within these
// sizes need no new memory for them.
GlRenderer::GlRenderer() {
    dynamicItems_.reserve(2048);
    sortKeys_.reserve(2048);
    instances_.reserve(2048);
    groups_.reserve(256);
    indirect_.reserve(256);
    multiRuns_.reserve(64);
    runCounts_.reserve(1024);
    runOffsets_.reserve(1024);
    cameraOrder_.reserve(kMaxCameras);
}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string& error) {
    // Set before the first build, so that the programs below are built with the cache already in
    // place.
    GlShader::keepBinaries(DiskCache(DiskCache::defaultDirectory()));
    // Two variants: a branch around the texture fetch costs a software
    // rasteriser as much as the fetch itself.
    for (int t = 0; t < 2; ++t) {
        // The index doubles as the choice in bindTexture: 0 is the plain program, 1 the textured
        // one. The shader sources carry no #version of their own because it has to come before the
        // #define.
        SceneProgram& p = scene_[t];
        std::string head = std::string("#version 330 core\n") + (t ? "#define TEXTURED\n" : "");
        std::string vs = head + kSceneVs, fs = head + kSceneFs;
        if (!p.shader.build(t ? "scene (textured)" : "scene", vs.c_str(), fs.c_str(), error)) return false;
        p.uViewProj = p.shader.uniform("uViewProj");
        p.uView = p.shader.uniform("uView");
        p.uLightDir = p.shader.uniform("uLightDir");
        p.uLight = p.shader.uniform("uLight");
        p.uAmbient = p.shader.uniform("uAmbient");
        p.uFog = p.shader.uniform("uFog");
        p.uFogColor = p.shader.uniform("uFogColor");
        p.uTex = p.shader.uniform("uTex");
    }
    multiDrawAvailable_ = multiDraw_ = MovingMeshArena::supported();
    if (!multiDrawAvailable_) log().info("renderer: no indirect multi-draw; one call per moving group");
    if (!effects_.init(error) || !post_.init(error) || !sky_.init(error)) return false;
    // The UI can start and still leave a message, for instance about fonts. Its own string keeps
    // such a warning out of `error`, which is set only when the UI fails.
    std::string uiError;
    if (!ui_.init(uiError)) {
        error = uiError;
        return false;
    }
    if (!uiError.empty()) log().warn("renderer: {}; text will not be drawn", uiError);
    ready_ = true;
    return true;
}

Mat4 GlRenderer::viewMatrix(const CameraView& cam) {
    // The scene is left-handed with +z ahead; GL looks down -z. Flipping z
    // here is the one place the handedness changes.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * cam.sceneView();
}

Mat4 GlRenderer::projectionMatrix(const CameraView& cam, float aspect) {
    // The limits keep the matrix finite: a far plane at or before the near one would divide by
    // zero or turn depth round, as would a zero aspect or a field of view of 0 or 180 degrees.
    // With near 0 and far 0 the planes become 0.001 and 0.00101.
    float nearClip = std::max(cam.nearClip, 1e-3f);
    float farClip = std::max(cam.farClip, nearClip * 1.01f);
    return glm::perspective(clampf(cam.fovDegrees, 1.0f, 179.0f) * kDeg2Rad, std::max(aspect, 1e-3f),
                            nearClip, farClip);
}

void GlRenderer::buildStaticBatches(const RenderFrame& frame) {
    if (!ready_ || !meshes_) return;
    statics_.build(frame, *meshes_);
    // Part of sceneKey: without the step, a stored image could outlive the batches it was drawn
    // from.
    ++staticsGeneration_;
}

namespace {

// Word-wise mixing over every value that decides the 3D image (never over
// struct padding, which holds whatever was there).
struct SceneHash {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    void word(std::uint32_t w) { h = (h ^ w) * 0x100000001b3ull; }
    void f(float v) {
        std::uint32_t w;
        std::memcpy(&w, &v, sizeof w);
        word(w);
    }
    void i(std::int64_t v) {
        word(std::uint32_t(v));
        word(std::uint32_t(std::uint64_t(v) >> 32));
    }
    void floats(const float* p, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) f(p[k]);
    }
    void v2(const Vec2& v) { floats(&v.x, 2); }
    void v3(const Vec3& v) { floats(&v.x, 3); }
    void v4(const Color& v) { floats(&v.x, 4); }
};

} // namespace

// A new field that affects the 3D picture has to be added here, or a change to it would leave the
// old image on screen. Tint and UI are left out because render draws them afresh over the stored
// image. Each list is preceded by its length, so that values cannot pass from the end of one list
// to the start of the next unnoticed. Mesh and texture revisions stand in for their contents.
std::uint64_t GlRenderer::sceneKey(const RenderFrame& frame, int w, int h) const {
    SceneHash k;
    k.i(w);
    k.i(h);
    k.i(staticsGeneration_);
    k.i(std::int64_t(frame.cameras.size()));
    for (const CameraView& c : frame.cameras) {
        k.v3(c.position);
        k.floats(&c.rotation.x, 4);
        k.f(c.fovDegrees);
        k.f(c.nearClip);
        k.f(c.farClip);
        k.floats(&c.viewport.x, 4);
        k.i(c.depth);
        k.i(int(c.clear));
        k.v4(c.clearColor);
        k.i(c.cullingMask);
        k.i(c.targetTexture);
        k.i(c.targetWidth);
        k.i(c.targetHeight);
        k.i(c.flipHorizontal);
    }
    k.v3(frame.light.direction);
    k.v4(frame.light.color);
    k.f(frame.light.intensity);
    k.v4(frame.ambient);
    k.i(frame.fog.enabled);
    k.v4(frame.fog.color);
    k.f(frame.fog.start);
    k.f(frame.fog.end);
    k.i(frame.sky.enabled);
    k.v4(frame.sky.horizon);
    k.v4(frame.sky.zenith);
    k.f(frame.sky.sunSize);
    k.f(frame.sky.sunGlow);
    k.i(std::int64_t(frame.items.size()));
    for (const DrawItem& d : frame.items) {
        k.i(d.meshId);
        k.i(meshes_ && d.meshId >= 0 ? meshes_->revision(d.meshId) : 0);
        k.floats(&d.model[0][0], 16);
        k.v4(d.material.baseColor);
        k.i(d.material.textureId);
        const TextureData* t = textures_ ? textures_->texture(d.material.textureId) : nullptr;
        k.i(t ? t->revision : 0);
        k.i(d.material.vertexColor);
        k.i(d.material.unlit);
        k.v2(d.material.uvScale);
        k.i(d.layer);
        k.i(d.staticId);
    }
    k.i(std::int64_t(frame.shadows.size()));
    for (const ShadowQuad& q : frame.shadows) {
        k.v3(q.position);
        k.v2(q.size);
        k.f(q.yawDegrees);
        k.f(q.softness);
        k.f(q.opacity);
    }
    k.i(std::int64_t(frame.particles.size()));
    for (const Particle& p : frame.particles) {
        k.v3(p.position);
        k.f(p.size);
        k.v4(p.color);
        k.i(p.additive);
    }
    k.i(std::int64_t(frame.billboards.size()));
    for (const BillboardItem& b : frame.billboards) {
        k.v3(b.position);
        k.f(b.size);
        k.v4(b.color);
        k.f(b.brightness);
    }
    k.i(std::int64_t(frame.linePoints.size()));
    for (const Vec3& p : frame.linePoints) k.v3(p);
    k.i(std::int64_t(frame.lines.size()));
    for (const LineStrip& l : frame.lines) {
        k.i(l.first);
        k.i(l.count);
        k.f(l.width);
        k.v4(l.color);
    }
    return k.h;
}

// An id without a usable texture falls back to the plain program, so the item is drawn in its own
// colour. The program is switched only when currentProgram_ differs, which holds as long as
// setSceneUniforms has run since any other program was used.
void GlRenderer::bindTexture(int textureId) {
    GLuint tex = textures_ ? textureCache_.get(*textures_, textureId) : 0;
    int want = tex ? 1 : 0;
    if (want != currentProgram_) {
        scene_[want].shader.use();
        currentProgram_ = want;
    }
    if (tex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
    }
}

void GlRenderer::setSceneUniforms(const RenderFrame& frame, const CameraPass& pass) {
    Vec3 dir = normalizedOrZero(frame.light.direction);
    Vec3 light = Vec3(frame.light.color) * frame.light.intensity;
    // The floor keeps 1 / span finite when fog starts and ends at the same depth. With fog from 10
    // to 60 the span is 50 and the factor 0.02, so a depth of 35 gives 1 - 25 * 0.02 = 0.5, half
    // fog.
    float span = std::max(frame.fog.end - frame.fog.start, 1e-3f);
    for (SceneProgram& p : scene_) {
        p.shader.use();
        glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &pass.viewProj[0][0]);
        glUniformMatrix4fv(p.uView, 1, GL_FALSE, &pass.view[0][0]);
        glUniform3fv(p.uLightDir, 1, &dir[0]);
        glUniform3fv(p.uLight, 1, &light[0]);
        glUniform3f(p.uAmbient, frame.ambient.x, frame.ambient.y, frame.ambient.z);
        glUniform3f(p.uFog, frame.fog.start, 1.0f / span, frame.fog.enabled ? 1.0f : 0.0f);
        glUniform3f(p.uFogColor, frame.fog.color.x, frame.fog.color.y, frame.fog.color.z);
        glUniform1i(p.uTex, 0);
    }
    // The loop ends with the textured program in use, and this records it for bindTexture.
    currentProgram_ = 1;
}

// Culls the moving items for one camera, sorts the rest by a packed key and lays their instances
// out so that each group is one unbroken slice of the buffer. The lists are rebuilt for each
// camera, so drawGroups has to run before the next call.
void GlRenderer::collectDynamic(const RenderFrame& frame, const CameraPass& pass) {
    sortKeys_.clear();
    instances_.clear();
    groups_.clear();
    indirect_.clear();
    multiRuns_.clear();
    if (!meshes_) return;
    for (std::uint32_t idx : dynamicItems_) {
        const DrawItem& it = frame.items[idx];
        if (!(pass.cullingMask & (1u << (it.layer & 31)))) continue;
        if (it.material.baseColor.w <= 0.0f) continue;
        const GlMesh* m = meshCache_.get(*meshes_, it.meshId);
        if (!m) continue;
        Vec3 c = Vec3(it.model * Vec4(m->centre, 1.0f));
        if (!pass.sphereVisible(c, m->radius * maxScale(it.model))) continue;
        std::uint64_t transparent = it.material.baseColor.w < 0.999f ? 1 : 0;
        // Opaque groups in texture order, so that one multi-draw per texture
        // takes a run of them; blended ones keep their order by mesh.
        std::uint64_t mesh = std::uint64_t(it.meshId & 0xfffff);
        std::uint64_t tex = std::uint64_t((it.material.textureId + 1) & 0xfffff);
        // From the top: 1 bit for blended, two fields of 20 bits, then 23 bits of item index.
        // Opaque texture 2, mesh 5, item 7 becomes 3 << 43 | 5 << 23 | 7; the 1 added to the
        // texture lets an id of -1 sort as 0. Blended items thus come last, the index makes keys
        // unique and keeps frame order within a group, and it leads back to the item after
        // sorting.
        std::uint64_t key = (transparent << 63) | ((transparent ? mesh : tex) << 43) |
                            ((transparent ? tex : mesh) << 23) | (idx & 0x7fffff);
        sortKeys_.push_back(key);
    }
    std::sort(sortKeys_.begin(), sortKeys_.end());
    for (std::uint64_t key : sortKeys_) {
        const DrawItem& it = frame.items[key & 0x7fffff];
        bool transparent = (key >> 63) != 0;
        // Compared by the full ids, not the masked ones in the key, so two ids that share their
        // low 20 bits still get separate groups.
        if (groups_.empty() || groups_.back().meshId != it.meshId ||
            groups_.back().textureId != it.material.textureId || groups_.back().transparent != transparent)
            groups_.push_back(
                Group{it.meshId, it.material.textureId, transparent, std::uint32_t(instances_.size()), 0, false});
        InstanceData d;
        d.model = it.model;
        d.color = it.material.baseColor;
        d.flags = Vec4(it.material.vertexColor ? 1.0f : 0.0f, it.material.unlit ? 1.0f : 0.0f,
                       it.material.uvScale.x, it.material.uvScale.y);
        instances_.push_back(d);
        ++groups_.back().count;
    }
    if (instances_.empty()) return;
    instanceStream_.upload(instances_.data(), instances_.size() * sizeof(InstanceData));
    buildMultiRuns();
}

// Turns the opaque groups into indirect commands, with one run per texture. Groups arrive sorted
// by texture, so textures 3, 3, 5 give a run of two commands from 0 and a run of one from 2. A
// group whose mesh has no slot in the arena stays unmerged, and drawGroups draws it by itself.
void GlRenderer::buildMultiRuns() {
    if (!multiDraw_) return;
    for (Group& g : groups_) {
        if (g.transparent) continue;
        const MovingMeshArena::Slot* s = arena_.get(*meshes_, g.meshId);
        if (!s) continue;
        if (multiRuns_.empty() || multiRuns_.back().textureId != g.textureId)
            multiRuns_.push_back(MultiRun{g.textureId, std::uint32_t(indirect_.size()), 0});
        // The last field is the base instance: it makes the command read its matrices and colours
        // from the group's first instance on.
        indirect_.push_back(IndirectCommand{GLuint(s->indexCount), g.count, s->firstIndex, s->baseVertex, g.first});
        ++multiRuns_.back().count;
        g.merged = true;
    }
    if (!indirect_.empty()) indirectStream_.upload(indirect_.data(), indirect_.size() * sizeof(IndirectCommand));
}

void GlRenderer::drawGroups(bool transparent) {
    if (!transparent && !multiRuns_.empty()) {
        glBindVertexArray(arena_.vao());
        glBindBuffer(GL_ARRAY_BUFFER, instanceStream_.current());
        // Each command's base instance picks its group's slice.
        pointInstanceAttributes(0);
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectStream_.current());
        for (const MultiRun& r : multiRuns_) {
            bindTexture(r.textureId);
            // The offset is in bytes into the bound indirect buffer, and the final 0 says that the
            // commands lie end to end.
            glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(std::uintptr_t(r.first) * sizeof(IndirectCommand)),
                                        GLsizei(r.count), 0);
            ++drawCalls_;
        }
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    }
    for (const Group& g : groups_) {
        if (g.transparent != transparent || g.merged) continue;
        const GlMesh* m = meshCache_.get(*meshes_, g.meshId);
        if (!m) continue;
        bindTexture(g.textureId);
        glBindVertexArray(m->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceStream_.current());
        // A mesh keeps its vertex array when it is uploaded again, and that upload touches only
        // locations 0 to 3, so the instance attributes are enabled once per mesh id.
        if (std::size_t(g.meshId) >= instancedVao_.size()) instancedVao_.resize(std::size_t(g.meshId) + 1, 0);
        if (!instancedVao_[std::size_t(g.meshId)]) {
            enableInstanceAttributes();
            instancedVao_[std::size_t(g.meshId)] = 1;
        }
        // Point the instance attributes at this group's slice of the buffer.
        pointInstanceAttributes(g.first);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(g.count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

// Draws the batches on the camera's layers that match `transparent`. visibleRuns leaves the index
// ranges this camera can see in runCounts_ and runOffsets_, so one batch costs at most one draw
// call however many pieces of it are culled.
void GlRenderer::drawStatic(const CameraPass& pass, bool transparent) {
    for (const StaticBatches::Batch& b : statics_.batches()) {
        if (b.transparent != transparent || !(pass.cullingMask & (1u << (b.layer & 31)))) continue;
        statics_.visibleRuns(b, pass, runCounts_, runOffsets_);
        if (runCounts_.empty()) continue;
        bindTexture(b.textureId);
        glBindVertexArray(b.mesh.vao);
        // Batches are already in world space with their colours baked in.
        glVertexAttrib4f(4, 1, 0, 0, 0);
        glVertexAttrib4f(5, 0, 1, 0, 0);
        glVertexAttrib4f(6, 0, 0, 1, 0);
        glVertexAttrib4f(7, 0, 0, 0, 1);
        glVertexAttrib4f(8, 1, 1, 1, 1);
        glVertexAttrib4f(9, 1, b.unlit ? 1.0f : 0.0f, 1, 1);
        if (runCounts_.size() == 1)
            glDrawElements(GL_TRIANGLES, runCounts_[0], GL_UNSIGNED_INT, runOffsets_[0]);
        else
            glMultiDrawElements(GL_TRIANGLES, runCounts_.data(), GL_UNSIGNED_INT, runOffsets_.data(),
                                GLsizei(runCounts_.size()));
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

void GlRenderer::drawCamera(const RenderFrame& frame, const CameraView& cam, int fbW, int fbH) {
    int vx = int(std::lround(cam.viewport.x * float(fbW)));
    int vy = int(std::lround(cam.viewport.y * float(fbH)));
    int vw = int(std::lround(cam.viewport.w * float(fbW)));
    int vh = int(std::lround(cam.viewport.h * float(fbH)));
    // Rounding can push a view past the edge: for a width of 1281, x and w of 0.5 both round to
    // 641, and the clamp cuts the width to 1281 - 641 = 640. A view left without pixels is
    // skipped, which also keeps the aspect ratio below free of a zero height.
    vx = std::clamp(vx, 0, fbW);
    vy = std::clamp(vy, 0, fbH);
    vw = std::clamp(vw, 0, fbW - vx);
    vh = std::clamp(vh, 0, fbH - vy);
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor and the depth mask. Without these, one
    // camera would wipe another's part of the window, or its depth would not be cleared at all.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    // Under a sky the clear shows only below the horizon, where the sky is its
    // horizon colour.
    const bool sky = frame.sky.enabled && cam.clear == ClearMode::Color && !cam.toTexture();
    if (cam.clear == ClearMode::Color) {
        const Color& c = sky ? frame.sky.horizon : cam.clearColor;
        glClearColor(c.x, c.y, c.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    CameraPass pass;
    pass.view = viewMatrix(cam);
    pass.viewProj = projectionMatrix(cam, float(vw) / float(vh)) * pass.view;
    // Into a texture the image is drawn upside down, so that its first row is
    // the top one as in every library texture; that turns the winding over.
    const bool flipY = cam.toTexture(), flipX = cam.flipHorizontal;
    if (flipX || flipY)
        pass.viewProj = glm::scale(Mat4(1.0f), Vec3(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f)) * pass.viewProj;
    pass.position = cam.position;
    Quat q = glm::normalize(cam.rotation);
    pass.right = q * Vec3(1, 0, 0);
    pass.up = q * Vec3(0, 1, 0);
    pass.cullingMask = cam.cullingMask;
    // Whatever lies wholly in the fog shows only fog colour: skip it.
    pass.maxDistance =
        frame.fog.enabled && frame.fog.end > 0.0f ? std::min(cam.farClip, frame.fog.end) : cam.farClip;
    // Comes after the flips, so the planes match the matrix that is drawn with, and before
    // collectDynamic and drawStatic, which cull by them.
    pass.extractPlanes();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Outward triangles appear clockwise once z is flipped in the view.
    glFrontFace(flipX != flipY ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);

    collectDynamic(frame, pass);
    setSceneUniforms(frame, pass);
    // Moving things are mostly near the camera: drawn first, they hide the most.
    drawGroups(false);
    // A software rasteriser starts drawing only what has been flushed: handing
    // over the big opaque passes early lets its threads draw them while this
    // thread prepares the rest of the frame.
    glFlush();
    drawStatic(pass, false);
    // The sky goes in behind the opaque scene at the far plane, so only the
    // pixels nothing covers pay for it. Mirrors and other render targets keep
    // their plain clear colour: the sky would cost a draw call each there.
    if (sky) drawCalls_ += sky_.draw(frame, pass.viewProj, cam.position);
    glFlush();

    effects_.build(frame, pass);
    // Depth is still tested but no longer written: blended surfaces stay hidden behind opaque ones
    // without cutting holes in each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    effects_.setCommon(frame, pass);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the shadows towards the camera in depth, so that they pass the test
    // against the surface they lie on instead of flickering with it.
    glPolygonOffset(-1.0f, -2.0f);
    drawCalls_ += effects_.drawShadows();
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Makes currentProgram_ true again after the effects, since bindTexture below relies on it.
    setSceneUniforms(frame, pass);
    glEnable(GL_CULL_FACE);
    drawStatic(pass, true);
    drawGroups(true);
    glDisable(GL_CULL_FACE);

    effects_.setCommon(frame, pass);
    drawCalls_ += effects_.drawBlended();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    drawCalls_ += effects_.drawAdditive();

    // The next camera and the passes after it start from depth writes on, blending off and the
    // usual winding.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
}

bool GlRenderer::drawIntoTarget(const RenderFrame& frame, const CameraView& cam) {
    const int id = cam.targetTexture;
    if (id < 0 || cam.targetWidth <= 0 || cam.targetHeight <= 0) return false;
    if (std::size_t(id) >= cameraTargets_.size()) cameraTargets_.resize(std::size_t(id) + 1);
    OffscreenTarget& t = cameraTargets_[std::size_t(id)];
    // The cache is told only when `ensure` yields another texture name. After a failure it gets 0,
    // so items that use this texture are drawn plain.
    const GLuint before = t.texture();
    if (!t.ensure(cam.targetWidth, cam.targetHeight, true, true)) {
        textureCache_.setTarget(id, 0);
        return false;
    }
    if (t.texture() != before) textureCache_.setTarget(id, t.texture());
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer());
    drawCamera(frame, cam, t.width(), t.height());
    return true;
}

void GlRenderer::render(const RenderFrame& frame) {
    drawCalls_ = 0;
    ++frames_;
    if (!ready_) return;
    const int w = std::max(1, width_), h = std::max(1, height_);

    dynamicItems_.clear();
    if (meshes_) {
        statics_.beginFrame(frame, dynamicItems_);
        for (std::uint32_t i = 0; i < frame.items.size(); ++i)
            if (!frame.items[i].isStatic()) dynamicItems_.push_back(i);
    }

    // When the blur targets cannot be made, the frame is drawn without blur rather than dropped.
    bool blur = frame.motionBlur && post_.ensureTargets(w, h);
    if (!blur) post_.resetBlur();

    // The same scene twice in a row is kept offscreen; from then on it is
    // copied to the window instead of drawn, until anything in it changes.
    const std::uint64_t key = blur ? 0 : sceneKey(frame, w, h);
    // For scenes A, A, A, B: the first is drawn to the window, the second is drawn offscreen and
    // copied, the third is only copied, and B is drawn to the window again. A scene that changes
    // each frame thus never pays for the extra copy.
    const bool same = !blur && key == lastSceneKey_;
    lastSceneKey_ = key;
    reusedScene_ = same && stillImage_;
    if (reusedScene_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, post_.sceneFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawCalls_ += post_.tint(frame.tint, w, h);
        drawCalls_ += ui_.draw(frame, w, h, textures_, textureCache_);
        return;
    }
    const bool capture = same && post_.ensureScene(w, h);
    // Drawing may overwrite the offscreen scene, which blurred frames use as well, so the image
    // counts as stored again only once a capture is complete.
    stillImage_ = false;

    cameraOrder_.clear();
    for (std::uint32_t i = 0; i < frame.cameras.size() && i < kMaxCameras; ++i)
        cameraOrder_.push_back(i);
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < cameraOrder_.size(); ++i)
        for (std::size_t j = i;
             j > 0 && frame.cameras[cameraOrder_[j]].depth < frame.cameras[cameraOrder_[j - 1]].depth; --j)
            std::swap(cameraOrder_[j], cameraOrder_[j - 1]);
    // Cameras that draw into textures go first, so the window's cameras show
    // this frame's images.
    for (std::uint32_t ci : cameraOrder_)
        if (frame.cameras[ci].toTexture()) drawIntoTarget(frame, frame.cameras[ci]);
    glBindFramebuffer(GL_FRAMEBUFFER, blur || capture ? post_.sceneFramebuffer() : 0);

    // A camera that clears the whole window to its colour hides everything
    // drawn before it (two cameras overlap while one hands over to the
    // other): the window's pictures start at the last such camera.
    auto coversWindow = [](const CameraView& c) {
        return c.clear == ClearMode::Color && c.viewport.x <= 0.0f && c.viewport.y <= 0.0f && c.viewport.w >= 1.0f &&
               c.viewport.h >= 1.0f;
    };
    // With a full clear, a half-width view, another full clear and a depth-only camera, this ends
    // at 2, and the first two are not drawn. Cameras that fill textures are not affected: they
    // have already been drawn.
    std::size_t firstShown = 0;
    for (std::size_t i = 0; i < cameraOrder_.size(); ++i) {
        const CameraView& c = frame.cameras[cameraOrder_[i]];
        if (!c.toTexture() && coversWindow(c)) firstShown = i;
    }
    // Anything no camera clears would show stale pixels; start from black then.
    const CameraView* firstOnScreen = nullptr;
    for (std::size_t i = firstShown; i < cameraOrder_.size(); ++i)
        if (!frame.cameras[cameraOrder_[i]].toTexture()) {
            firstOnScreen = &frame.cameras[cameraOrder_[i]];
            break;
        }
    const bool fullClear = firstOnScreen != nullptr && coversWindow(*firstOnScreen);
    if (!fullClear) {
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (std::size_t i = firstShown; i < cameraOrder_.size(); ++i)
        if (!frame.cameras[cameraOrder_[i]].toTexture()) drawCamera(frame, frame.cameras[cameraOrder_[i]], w, h);

    // Blur comes before tint and UI, so text and panels stay sharp.
    if (blur) drawCalls_ += post_.resolveBlur(frame.motionBlurStrength, w, h);
    if (capture) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, post_.sceneFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        stillImage_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawCalls_ += post_.tint(frame.tint, w, h);
    drawCalls_ += ui_.draw(frame, w, h, textures_, textureCache_);
}

// Rows come out top first without a flip, because drawCamera draws upside down into textures.
// False means that nothing has been drawn under this id, or that GL reported an error.
bool GlRenderer::readTarget(int id, std::vector<std::uint8_t>& rgba, int& w, int& h) {
    if (!ready_ || id < 0 || std::size_t(id) >= cameraTargets_.size()) return false;
    const OffscreenTarget& t = cameraTargets_[std::size_t(id)];
    if (!t.framebuffer()) return false;
    w = t.width();
    h = t.height();
    rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    // Older errors are drained first, so that the final check speaks for this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Reads the window's back buffer, so it belongs after render and before the buffers are swapped,
// as a swap leaves that buffer's contents undefined.
bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    if (!ready_ || frames_ == 0) return false;
    w = std::max(1, width_);
    h = std::max(1, height_);
    rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom.
    const std::size_t row = std::size_t(w) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends inwards: with 5 rows, 0 trades with 4 and 1 with 3, while the
    // middle one stays.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = &rgba[std::size_t(y) * row];
        std::uint8_t* b = &rgba[std::size_t(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return glGetError() == GL_NO_ERROR;
}

} // namespace dl
