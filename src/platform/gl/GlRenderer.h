#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/Renderer.h"
#include "platform/gl/EffectsRenderer.h"
#include "platform/gl/GlCommon.h"
#include "platform/gl/GlMeshCache.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/MovingMeshArena.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/gl/PostEffects.h"
#include "platform/gl/SkyRenderer.h"
#include "platform/gl/StaticBatches.h"
#include "platform/gl/StreamBuffer.h"
#include "platform/gl/UiRenderer.h"

namespace dl {

// Forward renderer on OpenGL 3.3 core. Needs a current context for its whole
// life. Moving items are grouped by mesh and texture and drawn instanced (one
// multi-draw per texture where GL 4.3 or its extensions allow);
// static items come from merged batches once buildStaticBatches() ran.
class GlRenderer : public Renderer {
  public:
    // Cameras past this many in one frame are not drawn.
    static constexpr std::uint32_t kMaxCameras = 16;

    GlRenderer();
    ~GlRenderer() override;

    // Compiles the programs and bakes the UI atlas. False with a message when
    // the context cannot run them; a missing font is only logged.
    bool init(std::string& error);

    void render(const RenderFrame& frame) override;
    void buildStaticBatches(const RenderFrame& frame) override;
    void clearStaticBatches() override {
        statics_.clear();
        ++staticsGeneration_;
    }
    int drawCallsLastFrame() const override { return drawCalls_; }
    std::uint64_t framesRendered() const override { return frames_; }
    bool readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) override;

    // The pixels a camera last drew into a render-target texture (row 0 at
    // the top, as the texture is sampled); false when nothing drew into it.
    bool readTarget(int textureId, std::vector<std::uint8_t>& rgba, int& w, int& h);

    std::size_t staticBatchCount() const { return statics_.batchCount(); }
    // True when the last frame showed the 3D image kept from an earlier one.
    bool lastFrameReusedScene() const { return reusedScene_; }
    FontAtlas& fontAtlas() { return ui_.atlas(); }
    // Opaque moving groups sharing a texture go out in one indirect
    // multi-draw where the context has it; off, each group is one call.
    bool multiDrawAvailable() const { return multiDrawAvailable_; }
    void setMultiDraw(bool on) { multiDraw_ = on && multiDrawAvailable_; }

    // The projection and view the scene frame is drawn with (z flipped once here).
    static Mat4 viewMatrix(const CameraView& cam);
    static Mat4 projectionMatrix(const CameraView& cam, float aspect);

  private:
    struct Group {
        int meshId;
        int textureId;
        bool transparent;
        std::uint32_t first, count; // in instances_
        bool merged;                // drawn by one of multiRuns_
    };
    struct MultiRun {
        int textureId;
        std::uint32_t first, count; // in indirect_
    };
    struct IndirectCommand {
        GLuint count, instanceCount, firstIndex;
        GLint baseVertex;
        GLuint baseInstance;
    };
    void buildMultiRuns();
    void drawCamera(const RenderFrame& frame, const CameraView& cam, int fbWidth, int fbHeight);
    void collectDynamic(const RenderFrame& frame, const CameraPass& pass);
    void setSceneUniforms(const RenderFrame& frame, const CameraPass& pass);
    void drawGroups(bool transparent);
    void drawStatic(const CameraPass& pass, bool transparent);
    void bindTexture(int textureId);

    struct SceneProgram {
        GlShader shader;
        GLint uViewProj = -1, uView = -1, uLightDir = -1, uLight = -1, uAmbient = -1, uFog = -1,
              uFogColor = -1, uTex = -1;
    };
    SceneProgram scene_[2]; // flat, textured
    int currentProgram_ = -1;
    StreamBuffer instanceStream_;
    GlMeshCache meshCache_;
    MovingMeshArena arena_;
    StreamBuffer indirectStream_;
    bool multiDrawAvailable_ = false, multiDraw_ = false;
    GlTextureCache textureCache_;
    std::vector<std::uint8_t> instancedVao_; // per mesh id: instance attributes enabled
    StaticBatches statics_;
    EffectsRenderer effects_;
    PostEffects post_;
    SkyRenderer sky_;
    UiRenderer ui_;
    bool ready_ = false;

    // Per-frame scratch, reserved once.
    std::vector<std::uint32_t> dynamicItems_;
    std::vector<std::uint64_t> sortKeys_;
    std::vector<InstanceData> instances_;
    std::vector<Group> groups_;
    std::vector<IndirectCommand> indirect_;
    std::vector<MultiRun> multiRuns_;
    std::vector<GLsizei> runCounts_;
    std::vector<const void*> runOffsets_;
    std::vector<std::uint32_t> cameraOrder_;

    // What cameras with a target texture draw into, by texture id; made when
    // a target first appears and kept.
    std::vector<OffscreenTarget> cameraTargets_;
    bool drawIntoTarget(const RenderFrame& frame, const CameraView& cam);

    // A 3D scene that does not change (pause, results) is drawn once into
    // an offscreen image and shown from it until it does.
    std::uint64_t sceneKey(const RenderFrame& frame, int w, int h) const;
    std::uint64_t lastSceneKey_ = 0;
    std::uint32_t staticsGeneration_ = 0;
    bool stillImage_ = false; // the offscreen image holds the scene of lastSceneKey_
    bool reusedScene_ = false;

    int drawCalls_ = 0;
    std::uint64_t frames_ = 0;
};

} // namespace dl
