#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/window/Models.h"
#include "engine/render/RenderView.h"

namespace longshot::window {

// Draws the 3D part of a render view with OpenGL 3.3: the sky, one
// directional shadow map, every draw item (models expanded into their
// parts, items of one shape and texture in one instanced call), outlines,
// and the particles, tracers and marks. It reads only the view. What it
// keeps per object (animation clocks) is dropped when the view says the
// object is gone. Needs a current GL context for its whole life.
// How much the renderer draws: the size it renders at (then scaled up to
// the window), the sun's shadows, the share of particles, and how far it
// draws.
enum class Quality { Low, Medium, High };

struct QualitySettings {
    float renderScale = 1.0f;
    int shadowSize = 2048;         // 0: no shadows
    int particleStride = 1;        // draws every n-th particle
    float drawDistance = 1000.0f;  // metres

    static QualitySettings For(Quality q);
};

// The preset a driver starts with: low on a software rasteriser, high
// otherwise.
Quality DefaultQuality(std::string_view glRenderer);
// "low", "medium", "high"; false for anything else.
bool QualityNamed(std::string_view name, Quality& out);
const char* QualityName(Quality q);

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and uploads meshes and textures; false with
    // `error` naming what failed.
    bool Init(uint32_t textureSeed, std::string& error);
    // Takes the preset, or the highest below it the driver can draw; then
    // `note` says which and why (empty when it is the one asked for).
    Quality SetQuality(Quality wanted, std::string& note);
    Quality quality() const { return quality_; }
    void Draw(const engine::RenderView& view);
    // Draws one of everything once, so the driver prepares its shaders
    // before play rather than in the first frame.
    void WarmUp(glm::ivec2 size);

    // Calls to the GL draw functions in the last Draw.
    int drawCalls() const { return drawCalls_; }
    // Fragments the lit pass let through in the last Draw that showed the
    // scope (depth and stencil tests passed); -1 when it showed none.
    long SceneSamples() const;
    // Objects whose animation clock is kept.
    size_t cachedObjects() const { return poses_.size(); }

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };
    static constexpr int kShapes = 6;           // box .. plane
    static constexpr int kTextures = 5;         // none + the four surfaces
    static constexpr size_t kBucketStart = 64;  // instances a bucket in use has room for
    struct Bucket {
        std::vector<Instance> instances;
    };
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int vertexCount = 0;
    };

    void Collect(const engine::RenderView& view);
    void CollectItem(const engine::DrawItem& item, const engine::RenderView& view);
    // The land beyond the playing field: ground to the horizon and hills
    // (or a skyline) around, by the sky's zone.
    void AddBackdrop(const engine::RenderView& view);
    void Push(engine::RenderShape shape, int texture, bool shadow, const glm::mat4& model,
              const glm::vec4& color, const glm::vec4& outline);
    int TextureIndex(std::string_view name) const;
    void UploadInstances();
    void DrawBuckets(bool shadowPass, unsigned program);
    void DrawSky(const engine::RenderView& view);
    void DrawEffects(const engine::RenderView& view);
    glm::mat4 LightMatrix(const engine::RenderView& view) const;
    // Each outlined instance `copies` times (the ring's nudged copies).
    void DrawOutlineBuckets(int copies);
    void DrawOutlines(const engine::RenderView& view);
    bool FindScope(const engine::RenderView& view);
    // A ring of the scope's circle from `inner` (share of the radius) out,
    // its alpha running from `innerAlpha` to `outerAlpha`, into the effect
    // vertices in clip space.
    void DiscVertices(float inner, float innerAlpha, float outerAlpha, glm::ivec2 size);
    void DrawDisc();
    void DrawVignette();

    // Stencil bits: where the scene may draw, and where an outlined body is.
    static constexpr int kInScope = 2, kOnBody = 1;

    ModelLibrary models_;
    Mesh meshes_[kShapes];
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Instance> uploaded_;
    // Buckets by [shape][texture][casts shadow], plus the outlines by shape.
    Bucket buckets_[kShapes][kTextures][2];
    Bucket outlines_[kShapes];
    size_t bucketOffset_[kShapes][kTextures][2] = {};
    size_t outlineOffset_[kShapes] = {};
    std::vector<std::string> textureNames_;
    unsigned textures_[kTextures] = {};

    unsigned litProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0, effectProgram_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    bool shadowsWork_ = false;
    Quality quality_ = Quality::High;
    QualitySettings settings_;
    // The scene at the render scale, blitted up to the window.
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    glm::ivec2 sceneSize_{0, 0};
    bool SceneTarget(glm::ivec2 size);
    unsigned skyVao_ = 0;
    unsigned effectVao_ = 0, effectVbo_ = 0;
    size_t effectCapacity_ = 0;
    std::vector<float> effectVertices_;

    bool scope_ = false;
    glm::vec2 scopeCentre_{0.0f};
    float scopeRadius_ = 0.0f;
    glm::ivec2 lastSize_{1, 1};
    unsigned target_ = 0;  // the frame buffer this frame's scene goes to
    glm::ivec2 targetSize_{1, 1};
    unsigned sampleQuery_ = 0;
    bool countedSamples_ = false;
    std::unordered_map<uint64_t, PoseClock> poses_;
    // This frame's bodies that hold something, and their bones.
    struct Held {
        engine::ObjectId id;
        glm::mat4 world;
        JointMatrices joints;
    };
    std::vector<engine::ObjectId> holders_;
    std::vector<Held> held_;
    JointMatrices joints_{};
    int drawCalls_ = 0;
    bool ready_ = false;
};

}  // namespace longshot::window
