/*
 * Walks the active object hierarchy once per frame and copies what the renderer needs from each
 * enabled component into a RenderFrame. build resets the per-frame state, drives the walk and
 * sorts the cameras, while visit translates the components of one object. Drawable lists are
 * appended to, and the tint and motion blur build on what the frame already holds, so the frame
 * has to arrive with those cleared. The ground height and the static batch counters carry over
 * from one frame to the next.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/TextureLibrary.h"

namespace dl {

// The type records are looked up once, so visit can identify a component by comparing pointers.
// The stack's initial reserve spares small scenes from growing it during the walk.
FrameBuilder::FrameBuilder() {
    auto& reg = TypeRegistry::instance();
    tMesh_ = reg.find(typeid(MeshRenderer));
    tCamera_ = reg.find(typeid(Camera));
    tLight_ = reg.find(typeid(Light));
    tSettings_ = reg.find(typeid(RenderSettings));
    tParticles_ = reg.find(typeid(ParticleSystem));
    tBillboard_ = reg.find(typeid(Billboard));
    tFlare_ = reg.find(typeid(LensFlare));
    tLine_ = reg.find(typeid(LineRenderer));
    tEffects_ = reg.find(typeid(ScreenEffects));
    stack_.reserve(256);
}

void FrameBuilder::setLibraries(MeshLibrary* meshes, const TextureLibrary* textures) {
    meshes_ = meshes;
    textures_ = textures;
    // Baked models show their textured parts in the textures' colours.
    if (meshes_) meshes_->setTextures(textures);
}

void FrameBuilder::build(World& world, RenderFrame& frame) {
    ++frame_;
    // These flags make the first light and the first settings found in the walk win.
    haveLight_ = haveSettings_ = false;
    newestStatic_ = 0;
    // Defaults come first, so a scene without a light or settings does not keep last frame's
    // values.
    frame.light = DirectionalLight{};
    frame.ambient = Color(0.42f, 0.42f, 0.48f, 1.0f);
    frame.fog = Fog{};
    frame.sky = Sky{};
    // Shadows met before this frame's settings use the ground height of the
    // settings seen last frame.
    auto* last = static_cast<RenderSettings*>(settings_.get());
    groundHeight_ = last && last->isActiveAndEnabled() ? last->groundHeight : 0.0f;
    // Cleared after the read above; visit sets it again if this frame has settings.
    settings_.reset();
    stack_.clear();
    const auto& roots = world.roots();
    // Pushed in reverse because the stack pops from the back. Roots A, B are pushed as B, A, so A
    // and its whole subtree are visited before B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack_.push_back(*it);
    while (!stack_.empty()) {
        GameObject* o = stack_.back();
        stack_.pop_back();
        // Children are pushed only after this test, so an inactive or dying object hides its
        // entire subtree.
        if (!o || !o->activeInHierarchy() || o->isDestroying()) continue;
        visit(world, o, frame);
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack_.push_back(*it);
    }
    // The player asked for a still picture.
    if (world.userSettings().reducedMotion) frame.motionBlur = false;
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < frame.cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && frame.cameras[j].depth < frame.cameras[j - 1].depth; --j)
            std::swap(frame.cameras[j], frame.cameras[j - 1]);

    // New static renderers (a scene load): merge them, but not every frame
    // while a stream of them keeps arriving.
    if (renderer_ && newestStatic_ > batchedUpTo_ &&
        (rebuilds_ == 0 || frame_ - lastRebuild_ >= std::uint64_t(rebatchFrames))) {
        // batchedUpTo_ moves forward only here, so renderers that arrive during the wait stay
        // pending until a later frame merges them. The check relies on newer static renderers
        // having higher ids: after a merge up to 12, an id of 15 calls for another. The first
        // merge does not wait.
        renderer_->buildStaticBatches(frame);
        batchedUpTo_ = newestStatic_;
        lastRebuild_ = frame_;
        ++rebuilds_;
    }
}

// Matches exact types, not base classes, so a derived component needs its own cached type to be
// drawn. Each static_cast below depends on the match that precedes it.
void FrameBuilder::visit(World& world, GameObject* o, RenderFrame& frame) {
    for (const auto& up : o->components()) {
        Component* c = up.get();
        if (!c || !c->enabled()) continue;
        const TypeInfo* t = c->typeInfo();
        // A null t would compare equal to any cached type that was itself null and enter the wrong
        // branch.
        if (!t) continue;
        Transform& tr = o->transform();
        if (t == tMesh_) {
            auto* mr = static_cast<MeshRenderer*>(c);
            if (!meshes_) continue;
            int mesh = mr->meshId(*meshes_);
            if (mesh < 0) continue;
            // The item is added only once the mesh is known, so a skipped renderer leaves no
            // half-filled entry behind.
            DrawItem& d = frame.items.emplace_back();
            d.meshId = mesh;
            d.model = tr.localToWorld();
            d.material.baseColor = mr->color;
            d.material.textureId = textures_ ? mr->textureId(*textures_) : -1;
            // A mesh that is a model uses its vertex colours even if the component does not ask
            // for them.
            d.material.vertexColor = mr->vertexColor || mr->meshIsModel();
            d.material.unlit = mr->unlit;
            d.material.uvScale = mr->uvScale;
            d.layer = o->layer();
            if (mr->isStatic) {
                d.staticId = mr->staticId();
                // Tracks the highest static id of this walk, which build compares with the last
                // merged one.
                newestStatic_ = std::max(newestStatic_, d.staticId);
            }
            if (mr->castShadow) {
                Vec3 p = tr.position();
                Vec2 size = mr->shadowSize;
                // If either side is not positive, both are derived from the mesh bounds.
                if (size.x <= 0.0f || size.y <= 0.0f) {
                    const MeshData* m = meshes_->mesh(mesh);
                    Vec3 ext = (m->boundsMax - m->boundsMin) * tr.lossyScale();
                    // The absolute values handle mirrored scales, and the footprint is widened by
                    // 15 percent: a 2 x 4 mesh at scale 1 gets a 2.3 x 4.6 shadow. Rotation is
                    // left out here because the quad is turned by its own yaw.
                    size = Vec2(std::fabs(ext.x), std::fabs(ext.z)) * 1.15f;
                }
                float ground = groundHeight_;
                // A static caster pays for one ray and then reuses its height; a moving one casts
                // again every frame.
                if (mr->isStatic && mr->groundCached) {
                    ground = mr->groundCache;
                } else if (world.physics()) {
                    RaycastHit hit;
                    // Layer 3 gives 0xfffffff7. The whole layer is masked out, so other objects on
                    // it do not receive this shadow either. The & 31 keeps the shift within 32
                    // bits.
                    std::uint32_t mask = ~(1u << (o->layer() & 31)); // not the caster's own colliders
                    // Starting half a unit above the object lets the ray find a floor level with
                    // its origin; it reaches 29.5 units below it. On a miss, `ground` keeps the
                    // settings' height.
                    if (physics::raycast(world, p + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), 30.0f, hit, mask))
                        ground = hit.point.y;
                    mr->groundCache = ground;
                    // A miss is cached as well. For a non-static caster this clears the flag, so
                    // it casts afresh if it becomes static later.
                    mr->groundCached = mr->isStatic;
                }
                ShadowQuad& s = frame.shadows.emplace_back();
                s.position = Vec3(p.x, ground, p.z);
                s.size = size;
                s.yawDegrees = tr.eulerAngles().y;
                s.opacity = mr->shadowOpacity;
                s.softness = mr->shadowSoftness;
            }
        } else if (t == tParticles_) {
            auto* ps = static_cast<ParticleSystem*>(c);
            for (const ParticleSystem::Particle& p : ps->particles()) {
                Particle& q = frame.particles.emplace_back();
                q.position = p.position;
                q.size = ps->sizeOf(p);
                q.color = ps->colorOf(p);
                q.additive = p.additive;
            }
        } else if (t == tBillboard_ || t == tFlare_) {
            // Both types share this branch, so the cast needs LensFlare to be a kind of Billboard.
            auto* b = static_cast<Billboard*>(c);
            if (b->brightness <= 0.0f) continue;
            BillboardItem& bi = frame.billboards.emplace_back();
            bi.position = tr.position();
            bi.size = b->size;
            bi.color = b->color;
            bi.brightness = b->brightness;
        } else if (t == tLine_) {
            auto* l = static_cast<LineRenderer*>(c);
            if (l->positions.size() < 2) continue;
            LineStrip s;
            // All strips share one point array, so the start must be taken before the points are
            // added. With 5 points present, a line of 3 gets first 5 and count 3.
            s.first = std::uint32_t(frame.linePoints.size());
            s.count = std::uint32_t(l->positions.size());
            s.width = l->width;
            s.color = l->color;
            if (l->useWorldSpace) {
                frame.linePoints.insert(frame.linePoints.end(), l->positions.begin(), l->positions.end());
            } else {
                const Mat4& m = tr.localToWorld();
                // The w of 1 makes the matrix apply its translation as well as rotation and scale.
                for (const Vec3& p : l->positions)
                    frame.linePoints.push_back(Vec3(m * Vec4(p, 1.0f)));
            }
            frame.lines.push_back(s);
        } else if (t == tCamera_) {
            auto* cam = static_cast<Camera*>(c);
            CameraView& v = frame.cameras.emplace_back();
            v.position = tr.position();
            v.rotation = tr.rotation();
            v.fovDegrees = cam->fieldOfView + cam->fieldOfViewBoost;
            v.nearClip = cam->nearClipPlane;
            v.farClip = cam->farClipPlane;
            v.viewport = Rect{cam->viewport.x, cam->viewport.y, cam->viewport.z, cam->viewport.w};
            // Rounded to a whole number before sorting: depths 0.6 and 1.2 both become 1 and then
            // keep their hierarchy order.
            v.depth = int(std::lround(cam->depth));
            v.clear = cam->clearFlags == "depth"     ? ClearMode::DepthOnly
                      : cam->clearFlags == "nothing" ? ClearMode::Nothing
                                                     : ClearMode::Color;
            v.clearColor = cam->backgroundColor;
            v.cullingMask = std::uint32_t(cam->cullingMask);
            v.flipHorizontal = cam->flipHorizontal;
            if (textures_ && !cam->targetTexture.empty()) {
                v.targetTexture = cam->targetId(*textures_);
                if (const TextureData* t = textures_->texture(v.targetTexture)) {
                    v.targetWidth = t->width;
                    v.targetHeight = t->height;
                }
            }
        } else if (t == tLight_) {
            // Later lights are ignored, so hierarchy order decides which one lights the frame.
            if (haveLight_) continue; // one sun
            auto* l = static_cast<Light*>(c);
            haveLight_ = true;
            frame.light.direction = tr.forward();
            frame.light.color = l->color;
            frame.light.intensity = l->intensity;
        } else if (t == tSettings_) {
            if (haveSettings_) continue;
            auto* rs = static_cast<RenderSettings*>(c);
            haveSettings_ = true;
            // Remembered for the next build, which starts from this component's ground height.
            settings_.reset(rs);
            frame.ambient = rs->ambientColor;
            frame.fog.enabled = rs->fog;
            frame.fog.color = rs->fogColor;
            frame.fog.start = rs->fogStart;
            frame.fog.end = rs->fogEnd;
            frame.sky.enabled = rs->sky;
            frame.sky.horizon = rs->skyHorizonColor;
            frame.sky.zenith = rs->skyZenithColor;
            frame.sky.sunSize = rs->sunSize;
            frame.sky.sunGlow = rs->sunGlow;
            // Takes effect at once for shadows met later in this walk.
            groundHeight_ = rs->groundHeight;
        } else if (t == tEffects_) {
            auto* e = static_cast<ScreenEffects*>(c);
            if (e->tint.w > 0.0f) {
                // Several tints stack like layers of coloured glass.
                float a = clamp01(e->tint.w);
                // The newly met tint lies over the earlier ones. Two layers of alpha 0.5 give 0.5
                // + 0.5 * 0.5 = 0.75, with the new colour weighing 0.5 / 0.75, or two thirds. The
                // test for a positive alpha above keeps outA from being zero.
                float outA = a + frame.tint.w * (1.0f - a);
                Vec3 rgb = (Vec3(e->tint) * a + Vec3(frame.tint) * frame.tint.w * (1.0f - a)) / outA;
                frame.tint = Color(rgb, outA);
            }
            if (e->motionBlur) {
                // With several blurring components, the last one visited sets the strength. The
                // flag is not final: build clears it after the walk for reduced motion.
                frame.motionBlur = true;
                frame.motionBlurStrength = e->motionBlurStrength;
            }
        }
    }
}

} // namespace dl
