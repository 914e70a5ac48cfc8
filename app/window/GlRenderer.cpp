/*
 * Draws one frame of a render view with OpenGL. The view's items are sorted by shape, texture and
 * shadow into buckets, which are packed into a single instance buffer and drawn with one instanced
 * call each. Draw runs the passes in a fixed order: shadow map, scope mask, scene, sky, outlines,
 * effects and vignette, then stretches a reduced-size picture to the window. The passes share GL
 * state, above all the stencil's scope bit, so each relies on what the one before left set. Init
 * must succeed before anything is drawn, and SetQuality then picks the sizes.
 */
#include "app/window/GlRenderer.h"

// Must stand before glext.h is included, which declares the newer functions only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/window/Mesh.h"
#include "app/window/ShaderSource.h"
#include "app/window/Textures.h"

namespace longshot::window {

namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2 tells only whether any sample passed, a frame late: the browser
// does without the count of the scope's samples.
constexpr bool kCountsSamples = false;
#else
// Desktop GL counts the samples themselves, which SceneSamples reports after a frame with a scope.
constexpr bool kCountsSamples = true;
#endif

// The shadow map thus covers a square 120 metres across. At 2048 texels one texel is about 6
// centimetres, at 1024 about 12.
constexpr float kShadowHalfExtent = 60.0f;  // metres around the point the camera looks at

// Locations 2 to 5 hold the instance's matrix, one column each, and 6 its colour; BindInstances
// sets them up to match. The ring nudge is multiplied by w so that it survives the perspective
// division and is equally wide at any distance. The eight directions are 45 degrees apart, and
// uRing is zero in the ordinary scene.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uLight;
uniform vec2 uRing;  // an outline ring's nudge, clip space; 0: none
out vec3 vWorld;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = iColor;
    vLight = uLight * world;
    gl_Position = uViewProjection * world;
    // A ring's copies: eight per body, each nudged another way.
    float turn = float(gl_InstanceID % 8) * 0.7853982;
    gl_Position.xy += vec2(cos(turn), sin(turn)) * uRing * gl_Position.w;
}
)";

// The normal comes from screen derivatives of the world position and is flipped towards the
// camera, so its sign does not depend on the winding. Texture colours are doubled, so a mid-grey
// of 0.5 leaves the item's colour unchanged. Points outside the shadow map count as lit. Fog grows
// with distance: a density of 0.01 at 100 metres hides about 63 percent. Unlit drawing returns
// before all of this and is used for outlines.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec4 vLight;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform sampler2DShadow uShadow;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uUnlit;
uniform int uShadows;
out vec4 fragColor;
void main() {
    if (uUnlit == 1) { fragColor = vColor; return; }
    // Facet normals from the surface itself: flat shading at any scale.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCamera = uCameraPosition - vWorld;
    if (dot(n, toCamera) < 0.0) n = -n;
    vec3 base = vColor.rgb;
    if (uTextured == 1) {
        // Facets are flat: the texture is projected along the axis the
        // face turns to most.
        vec3 a = abs(n);
        vec3 p = vWorld * 0.35;
        vec2 uv = a.y >= a.x && a.y >= a.z ? p.xz : (a.x >= a.z ? p.zy : p.xy);
        base *= texture(uTexture, uv).rgb * 2.0;
    }
    float lambert = max(dot(n, -uSunDirection), 0.0);
    vec3 lp = vLight.xyz / vLight.w * 0.5 + 0.5;
    float lit = 1.0;
    if (uShadows == 1 && lambert > 0.0 && lp.x > 0.0 && lp.x < 1.0 && lp.y > 0.0 && lp.y < 1.0 && lp.z < 1.0) {
        // Linear filtering on a compare texture blends four depth tests.
        lit = texture(uShadow, vec3(lp.xy, lp.z - 0.0012));
    }
    vec3 color = base * (uAmbient + uSunColor * lambert * lit);
    float fog = 1.0 - exp(-uFogDensity * length(toCamera));
    fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), vColor.a);
}
)";

// Uses the same locations as the lit shader, so the same vertex arrays and instance offsets serve
// both passes.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * iModel * vec4(aPosition, 1.0); }
)";

// Writes no colour; the depth GL stores by itself is all the shadow map needs.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole screen, made from the
// vertex number without any buffer. With z equal to w the depth is 1, the far plane, so anything
// drawn before it stays in front.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the pixel back through the inverse matrix to a point on the far plane, and the direction
// from the camera to it picks the colour. The blend from horizon to sky ends where the direction's
// height reaches 0.3; below the horizon one slightly darker tone is used. Without a camera, or for
// the plain kind, the sky colour fills the screen.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uKind;  // 0 plain, 1 forest, 2 city
uniform int uHasCamera;
out vec4 fragColor;
void main() {
    if (uKind == 0 || uHasCamera == 0) { fragColor = vec4(uSky, 1.0); return; }
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = dir.y;
    vec3 color = mix(uHorizon, uSky, smoothstep(0.0, 0.3, up));
    if (up < 0.0) color = uHorizon * 0.92;
    float sun = max(dot(dir, -uSunDirection), 0.0);
    if (uKind == 1) {
        color += uSunColor * pow(sun, 200.0) * 0.8 + uSunColor * pow(sun, 8.0) * 0.08;
    } else {
        // City haze: a flat grey glow, the sun a dim smudge through it.
        color = mix(color, uHorizon, 0.25 * (1.0 - smoothstep(0.0, 0.15, up)));
        color += uSunColor * pow(sun, 30.0) * 0.12;
    }
    fragColor = vec4(color, 1.0);
}
)";

// Besides particles, tracers and marks, this draws the scope's disc, which passes an identity
// matrix because its points are already in clip space.
const char* const kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProjection * vec4(aPosition, 1.0); }
)";

const char* const kEffectFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

bool Compile(GLenum type, const char* source, GLuint& out, std::string& error) {
    out = glCreateShader(type);
    // Kept in a local so the pointer below stays valid until glShaderSource has copied the text.
    const std::string text = ShaderForThisContext(source);
    const char* lines = text.c_str();
    glShaderSource(out, 1, &lines, nullptr);
    glCompileShader(out);
    GLint ok = 0;
    glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetShaderInfoLog(out, sizeof log, nullptr, log);
    error = std::string("a shader did not compile: ") + log;
    return false;
}

// On failure the message from the compiler or linker is passed up in `error`, cut to what fits in
// 1024 bytes.
bool Link(const char* vertex, const char* fragment, GLuint& program, std::string& error) {
    GLuint vs = 0, fs = 0;
    if (!Compile(GL_VERTEX_SHADER, vertex, vs, error) ||
        !Compile(GL_FRAGMENT_SHADER, fragment, fs, error))
        return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("a shader program did not link: ") + log;
    return false;
}

// A name the program does not have gives -1, and GL silently ignores a uniform set at -1. A
// misspelt name therefore shows up as a wrong picture, not as an error.
GLint U(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

void SetVec3(GLuint program, const char* name, const glm::vec3& v) {
    glUniform3fv(U(program, name), 1, glm::value_ptr(v));
}

// No transpose is asked for, because glm stores its matrices column by column as GL expects.
void SetMat4(GLuint program, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(U(program, name), 1, GL_FALSE, glm::value_ptr(m));
}

glm::vec3 Rgb(const engine::Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// Low draws at 0.6 of the window's size without a shadow map, shows every second particle and
// leaves out models beyond 700 metres. On a 1280 by 720 window its scene is 768 by 432.
QualitySettings QualitySettings::For(Quality q) {
    switch (q) {
        case Quality::Low:
            return {0.6f, 0, 2, 700.0f};
        case Quality::Medium:
            return {0.8f, 1024, 1, 850.0f};
        case Quality::High:
            break;
    }
    return {1.0f, 2048, 1, 1000.0f};
}

// Looks for the name of a known software rasteriser anywhere in the driver's text, with upper and
// lower case told apart. Anything else is taken for real hardware and gets high.
Quality DefaultQuality(std::string_view glRenderer) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software", "SwiftShader"})
        if (glRenderer.find(soft) != std::string_view::npos) return Quality::Low;
    return Quality::High;
}

// `out` keeps its old value when no preset has the name.
bool QualityNamed(std::string_view name, Quality& out) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        if (name == QualityName(q)) {
            out = q;
            return true;
        }
    return false;
}

const char* QualityName(Quality q) {
    switch (q) {
        case Quality::Low:
            return "low";
        case Quality::Medium:
            return "medium";
        case Quality::High:
            break;
    }
    return "high";
}

GlRenderer::GlRenderer() = default;

// Returns the preset really in use, which is low when shadows do not work, and `note` then says
// so. It has to run after Init, which finds out whether they work and makes the texture that is
// resized here.
Quality GlRenderer::SetQuality(Quality wanted, std::string& note) {
    note.clear();
    quality_ = wanted;
    if (!shadowsWork_ && wanted != Quality::Low) {
        // Shadows are what medium and high add first: without them, low.
        quality_ = Quality::Low;
        note = std::string("This driver cannot draw shadows: drawing at the low preset, not ") +
               QualityName(wanted) + ".";
    }
    settings_ = QualitySettings::For(quality_);
    // Low has a shadow size of zero and skips the shadow pass, so the old storage is left alone.
    // New storage goes into the same texture object, so the framebuffer needs no new attachment.
    if (settings_.shadowSize > 0 && ready_) {
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowSize,
                     settings_.shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    }
    return quality_;
}

// Makes the framebuffer for drawing below window size, once, and gives it new storage only when
// the size changes. On false the caller draws straight to the window instead.
bool GlRenderer::SceneTarget(glm::ivec2 size) {
    if (size == sceneSize_) return sceneFbo_ != 0;
    if (sceneFbo_ == 0) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    sceneSize_ = size;
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    // The stencil is needed here as much as in the window, because the scope and the outlines are
    // masked with it.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              sceneDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Forgets the size so that the next frame tries again. Draw asks for at least one pixel each
    // way, so a real request never equals zero by zero.
    if (!ok) sceneSize_ = {0, 0};
    return ok;
}

// Deleting GL objects needs the context to be alive still. FrontEnd declares its window before the
// renderer, so the renderer is destroyed first.
GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    // Slot 0 stands for no texture and holds no GL object, so deletion starts at slot 1.
    glDeleteTextures(kTextures - 1, textures_ + 1);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteVertexArrays(1, &effectVao_);
    glDeleteBuffers(1, &effectVbo_);
    glDeleteQueries(1, &sampleQuery_);
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteRenderbuffers(1, &sceneColor_);
        glDeleteRenderbuffers(1, &sceneDepth_);
    }
    for (GLuint p : {litProgram_, shadowProgram_, skyProgram_, effectProgram_}) glDeleteProgram(p);
}

// Shaders come first, so a driver that refuses one fails before any mesh or texture is built.
// ready_ is set at the very end, and until then Draw and the destructor do nothing.
bool GlRenderer::Init(uint32_t textureSeed, std::string& error) {
    if (!Link(kLitVertex, kLitFragment, litProgram_, error) ||
        !Link(kShadowVertex, kShadowFragment, shadowProgram_, error) ||
        !Link(kSkyVertex, kSkyFragment, skyProgram_, error) ||
        !Link(kEffectVertex, kEffectFragment, effectProgram_, error))
        return false;

    glGenBuffers(1, &instanceVbo_);
    for (int s = 0; s < kShapes; ++s) {
        const MeshData data = BuildShape(static_cast<engine::RenderShape>(s));
        Mesh& m = meshes_[s];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        // Attributes 2 to 6 step once per instance and not per vertex. Their pointers are left
        // open here, because each bucket starts elsewhere in the shared buffer and BindInstances
        // sets them just before a draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribDivisor(2 + i, 1);
        }
        m.vertexCount = static_cast<int>(data.vertices.size());
    }
    glBindVertexArray(0);

    // Index 0 is the plain, untextured case. From here on textureNames_ and textures_ run in step,
    // so an index found by name fits both.
    textureNames_.push_back("");
    const std::vector<TextureData> textures = BuildTextures(textureSeed);
    // Stops when the fixed array is full. A texture left out has no entry in textureNames_, so
    // items asking for it are drawn in their plain colour.
    for (size_t i = 0; i < textures.size() && i + 1 < kTextures; ++i) {
        const TextureData& t = textures[i];
        textureNames_.push_back(t.name);
        GLuint& id = textures_[i + 1];
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.rgba.data());
        // Has to follow the upload, since the smaller levels are computed from it, and the
        // minifying filter below reads them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowSize, settings_.shadowSize,
                 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With a compare mode, sampling returns how far the point passes the depth test instead of the
    // stored depth, which is what the shader's sampler2DShadow expects.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // glDrawBuffers, not glDrawBuffer: the one both OpenGL 3.3 and WebGL 2 have.
    const GLenum noColour = GL_NONE;
    // The shadow framebuffer has depth only; without switching off the colour buffers, desktop
    // drivers may call it incomplete.
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Without a shadow map or enough texture units the scene is drawn
    // unshadowed (SetQuality says so).
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // Two units are needed because the shadow map sits on unit 0 and the surface texture on unit
    // 1. The environment variable turns shadows off by being set at all, whatever its value.
    shadowsWork_ = status == GL_FRAMEBUFFER_COMPLETE && units >= 2 &&
                   std::getenv("LONGSHOT_GL_NO_SHADOWS") == nullptr;

    // The sky shader reads no attributes, but a core context draws nothing unless some vertex
    // array is bound, so this one stays empty.
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVbo_);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    glEnableVertexAttribArray(0);
    // Each effect vertex is seven floats, 28 bytes: three for the position, then four for the
    // colour from byte 12. DrawEffects and DiscVertices must write them in this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glGenQueries(1, &sampleQuery_);
    ready_ = true;
    return true;
}

// Gives -1 when the last frame had no scope or the platform does not count. Otherwise it waits
// until the GPU has finished the query, which can stall, so it does not belong in the middle of a
// frame.
long GlRenderer::SceneSamples() const {
    if (!countedSamples_) return -1;
    GLuint64 n = 0;
    glGetQueryObjectui64v(sampleQuery_, GL_QUERY_RESULT, &n);
    return static_cast<long>(n);
}

// A linear search for each item and textured part, cheap while the list stays within kTextures.
int GlRenderer::TextureIndex(std::string_view name) const {
    if (name.empty()) return 0;
    for (size_t i = 1; i < textureNames_.size(); ++i)
        if (textureNames_[i] == name) return static_cast<int>(i);
    return 0;  // an unknown texture draws the plain colour
}

// Adds one instance to the bucket of its shape, texture and shadow flag. An outline with some
// alpha adds a second instance with the same matrix but the outline's colour. Shapes outside the
// mesh table are dropped; the texture must be an index from TextureIndex, as it is not checked
// here.
void GlRenderer::Push(engine::RenderShape shape, int texture, bool shadow, const glm::mat4& model,
                      const glm::vec4& color, const glm::vec4& outline) {
    const int s = static_cast<int>(shape);
    if (s < 0 || s >= kShapes) return;
    // A bucket in use starts with room for a few dozen: the small ones, whose
    // counts come and go with the effects, then never grow.
    const auto add = [](Bucket& b, const Instance& instance) {
        if (b.instances.capacity() == 0) b.instances.reserve(kBucketStart);
        b.instances.push_back(instance);
    };
    add(buckets_[s][texture][shadow ? 1 : 0], {model, color});
    if (outline.a > 0.0f) add(outlines_[s], {model, outline});
}

// Sorts the view's items into buckets for UploadInstances. Clearing a bucket keeps its memory, so
// a steady scene stops allocating after its first frames.
void GlRenderer::Collect(const engine::RenderView& view) {
    for (auto& byShape : buckets_)
        for (auto& byTexture : byShape)
            for (Bucket& b : byTexture) b.instances.clear();
    for (Bucket& b : outlines_) b.instances.clear();

    // Drops the pose clocks of objects that are gone, or the map would grow for as long as the
    // game runs. The key puts the slot in the upper half and the generation in the lower: slot 5,
    // generation 2 is 0x500000002. CollectItem builds it the same way.
    for (engine::ObjectId id : view.released)
        poses_.erase((uint64_t{id.slot} << 32) | id.generation);

    // Bodies holding something keep their bones for it; held things are
    // drawn after every body.
    holders_.clear();
    held_.clear();
    for (const engine::DrawItem& item : view.items)
        if (!item.holder.IsNone()) holders_.push_back(item.holder);
    // First pass, for everything that is not held. While posing a body that holds something,
    // CollectItem leaves its joints in held_ for the second pass below.
    for (const engine::DrawItem& item : view.items)
        if (item.holder.IsNone()) CollectItem(item, view);
    for (const engine::DrawItem& item : view.items) {
        if (item.holder.IsNone()) continue;
        Joint bone = Joint::Fixed;
        const Held* body = nullptr;
        for (const Held& h : held_)
            if (h.id == item.holder) body = &h;
        // The holder may be missing here, for example when it is past the draw distance, or the
        // bone's name may be unknown. The item is then drawn where its own matrix puts it.
        if (!body || !JointNamed(item.bone, bone)) {
            CollectItem(item, view);
            continue;
        }
        engine::DrawItem moved = item;
        // Read from the right: the item is taken into the body's space, moved by the bone and put
        // back into the world. If the bone's matrix is the identity, the item stays exactly where
        // it was.
        moved.world = body->world * body->joints[static_cast<size_t>(bone)] *
                      glm::inverse(body->world) * item.world;
        CollectItem(moved, view);
    }
    AddBackdrop(view);
}

// Adds the distant land and its ring of hills or towers as ordinary instances. None of them casts
// a shadow, and the plain sky or a view without a camera gets none.
void GlRenderer::AddBackdrop(const engine::RenderView& view) {
    if (view.sky == engine::SkyKind::Plain || !view.hasCamera) return;
    const bool forest = view.sky == engine::SkyKind::Forest;
    // Centred under the camera but at height zero, so the ring follows the player sideways and not
    // up or down.
    const glm::vec3 at(view.cameraPosition.x, 0.0f, view.cameraPosition.z);
    const glm::vec4 none(0.0f);
    // The land runs on past the playing field, just below it, so the view
    // never ends at an edge.
    const glm::vec4 land =
        forest ? glm::vec4(0.31f, 0.43f, 0.2f, 1.0f) : glm::vec4(0.4f, 0.4f, 0.41f, 1.0f);
    Push(engine::RenderShape::Plane, TextureIndex(forest ? "ground" : "concrete"), false,
         glm::scale(glm::translate(glm::mat4(1.0f), at + glm::vec3(0.0f, -0.06f, 0.0f)),
                    glm::vec3(4000.0f, 1.0f, 4000.0f)),
         land, none);
    // And a ring of hills (a skyline in the city) closes it, far enough
    // that walking a firing point's few metres hardly moves them.
    constexpr int kAround = 28;
    for (int i = 0; i < kAround; ++i) {
        // A scrambled fraction worked out from the index alone. The same hill gets the same number
        // in each frame, so the ring does not flicker, and no table has to be kept.
        const float h = std::fmod(std::sin(static_cast<float>(i) * 12.9898f) * 43758.547f, 1.0f);
        const float k = std::fabs(h);
        // Steps are about 12.9 degrees, and each is shifted by less than half a step, so the hills
        // are spaced unevenly but never change order.
        const float a = 6.2831853f * (static_cast<float>(i) + 0.5f * k) / kAround;
        const float r = (forest ? 360.0f : 420.0f) + 80.0f * k;
        const glm::vec3 p = at + glm::vec3(std::sin(a) * r, 0.0f, std::cos(a) * r);
        glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), p), a, glm::vec3(0, 1, 0));
        if (forest) {
            const float tall = 45.0f + 70.0f * k;
            // The height is doubled because the centre sits at ground height: the lower half of
            // the hill lies under the land and the upper half is what shows.
            m = glm::scale(m, glm::vec3(150.0f + 90.0f * k, tall * 2.0f, 110.0f));
            Push(engine::RenderShape::Sphere, TextureIndex("ground"), false, m,
                 glm::vec4(0.24f + 0.05f * k, 0.34f + 0.05f * k, 0.2f, 1.0f), none);
        } else {
            const float tall = 40.0f + 90.0f * k;
            // Lifts the tower by half its height, so that it stands on the ground instead of being
            // sunk halfway into it.
            m = glm::translate(m, glm::vec3(0.0f, tall * 0.5f, 0.0f));
            m = glm::scale(m, glm::vec3(45.0f + 30.0f * k, tall, 40.0f));
            Push(engine::RenderShape::Box, TextureIndex("concrete"), false, m,
                 glm::vec4(0.55f + 0.1f * k, 0.55f + 0.08f * k, 0.56f, 1.0f), none);
        }
    }
}

// Plain shapes become one instance. A model becomes one instance for each of its parts that
// belongs to the look chosen for this object, placed by the joints of its current pose.
void GlRenderer::CollectItem(const engine::DrawItem& item, const engine::RenderView& view) {
    const int texture = TextureIndex(item.texture);
    if (item.shape != engine::RenderShape::Model) {
        Push(item.shape, texture, item.castShadows, item.world, item.color, item.outline);
        return;
    }
    const Model* model = models_.Find(item.model);
    // Past the preset's draw distance models are left out (the ground and
    // walls, plain shapes, always draw).
    if (model &&
        glm::distance(glm::vec3(item.world[3]), view.cameraPosition) > settings_.drawDistance)
        return;
    if (!model) {
        // An unknown model shows as a box of its size, so it is seen and fixed.
        Push(engine::RenderShape::Box, texture, item.castShadows, item.world, item.color,
             item.outline);
        return;
    }
    // An item that is not animated gets the default pose, whatever its own pose field says.
    const engine::PoseState pose = item.animated ? item.pose : engine::PoseState{};
    const uint64_t key = (uint64_t{item.id.slot} << 32) | item.id.generation;
    // The clock lives on between frames under the object's id, so a motion goes on from where it
    // was. Models past the draw distance returned above, so their clocks stand still meanwhile.
    auto [it, added] = poses_.try_emplace(key);
    PoseClock& clock = it->second;
    // Set once, when the object is first drawn, so its look stays the same until it is released.
    // Multiplying and keeping the top 24 bits spreads neighbouring slots over different looks.
    if (added) clock.variant = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40);
    clock.Advance(pose, view.deltaTime);
    models_.PoseJoints(*model, pose, clock, view.time, joints_);
    // Only bodies that hold something are kept, which keeps the search in Collect's second pass
    // short.
    if (std::find(holders_.begin(), holders_.end(), item.id) != holders_.end())
        held_.push_back({item.id, item.world, joints_});
    // One bit for the chosen look: variant 5 with 3 looks gives 5 % 3 = 2, so the mask is 4 and
    // parts whose looks contain that bit are drawn. `looks` must be at least 1 for the remainder,
    // and no more than 8 to fit the byte.
    const uint8_t look =
        static_cast<uint8_t>(1u << (clock.variant % static_cast<uint32_t>(model->looks)));
    for (const ModelPart& part : model->parts) {
        if (!(part.looks & look)) continue;
        // Read from the right: the part's place on its joint, then the joint's pose in the model,
        // then the model's place in the world.
        const glm::mat4 m = item.world * joints_[static_cast<size_t>(part.joint)] * part.local;
        // A tinted part multiplies its colour with the item's, so one model can serve in several
        // colours while its other parts keep their own.
        const glm::vec4 color = part.tinted ? part.color * item.color : part.color;
        const int partTexture = part.texture.empty() ? texture : TextureIndex(part.texture);
        Push(part.shape, partTexture, item.castShadows, m, color, item.outline);
    }
}

// Packs all buckets and outlines into one array and notes where each begins, counted in instances.
// The shadow, scene and outline passes then draw from this one upload by offset.
void GlRenderer::UploadInstances() {
    uploaded_.clear();
    for (int s = 0; s < kShapes; ++s) {
        for (int t = 0; t < kTextures; ++t) {
            for (int c = 0; c < 2; ++c) {
                bucketOffset_[s][t][c] = uploaded_.size();
                const auto& in = buckets_[s][t][c].instances;
                uploaded_.insert(uploaded_.end(), in.begin(), in.end());
            }
        }
        outlineOffset_[s] = uploaded_.size();
        uploaded_.insert(uploaded_.end(), outlines_[s].instances.begin(),
                         outlines_[s].instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = uploaded_.size() * sizeof(Instance);
    // Grows to twice the need and to at least 64 KiB, so a slowly filling scene seldom
    // reallocates. 100 KiB of instances, for example, make a buffer of 200 KiB, and smaller frames
    // after that only overwrite its start.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max<size_t>(bytes * 2, 64 * 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uploaded_.data());
}

namespace {

// Points the instance attributes of the bound vertex array at `first`.
void BindInstances(size_t first) {
    // An instance is a matrix of 64 bytes and a colour of 16, so 80 in all: bucket offset 10
    // starts at byte 800 and its colour at 864. Instance must keep exactly this layout. The
    // instance buffer has to be bound already, because GL ties each pointer to the buffer bound at
    // that moment.
    const size_t stride = sizeof(glm::mat4) + sizeof(glm::vec4);
    const size_t base = first * stride;
    // A matrix attribute fills four locations in a row, one for each column.
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(
            2 + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
            reinterpret_cast<void*>(base + sizeof(glm::vec4) * static_cast<size_t>(i)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(base + sizeof(glm::mat4)));
}

}  // namespace

// One instanced call for each bucket with anything in it. The program must be in use already with
// its uniforms set; in the scene pass this adds only the texture and whether to use it.
void GlRenderer::DrawBuckets(bool shadowPass, unsigned program) {
    // Needed for BindInstances below; binding a vertex array does not change this binding.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int s = 0; s < kShapes; ++s) {
        glBindVertexArray(meshes_[s].vao);
        for (int t = 0; t < kTextures; ++t) {
            if (!shadowPass) {
                glUniform1i(U(program, "uTextured"), t > 0 ? 1 : 0);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, textures_[t]);
            }
            // Slot 1 holds the shadow casters. The shadow pass stops after it, while the scene
            // pass goes on to slot 0 and so draws both.
            for (int c = 1; c >= (shadowPass ? 1 : 0); --c) {
                const auto& in = buckets_[s][t][c].instances;
                if (in.empty()) continue;
                BindInstances(bucketOffset_[s][t][c]);
                glDrawArraysInstanced(GL_TRIANGLES, 0, meshes_[s].vertexCount,
                                      static_cast<GLsizei>(in.size()));
                ++drawCalls_;
            }
        }
    }
    glBindVertexArray(0);
}

// Builds the sun's view of the area around the camera. The same matrix must be used to draw the
// shadow map and to read it, so Draw computes it once per frame and hands it to both programs.
glm::mat4 GlRenderer::LightMatrix(const engine::RenderView& view) const {
    glm::vec3 dir = view.sunDirection;
    // A missing sun direction becomes straight down, since normalising a zero vector would give no
    // usable numbers.
    if (glm::length(dir) < 1e-4f) dir = {0.0f, -1.0f, 0.0f};
    dir = glm::normalize(dir);
    glm::vec3 forward = view.cameraForward;
    forward.y = 0.0f;
    // When the camera looks straight up or down almost nothing is left of the flat direction, and
    // it is not normalised; the focus then stays practically at the camera.
    if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
    // Moves the centre 36 metres ahead, so most of the map is spent on what the player sees and
    // less on what lies behind him.
    const glm::vec3 focus = view.cameraPosition + forward * (kShadowHalfExtent * 0.6f);
    // lookAt fails when its up vector runs along the view direction, so a nearly vertical sun
    // takes the z axis instead.
    const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The sun's eye stands 150 metres before the focus, and the depth range of 1 to 320 reaches
    // about as far beyond it, so tall things on either side still fall inside.
    const glm::mat4 lightView = glm::lookAt(focus - dir * 150.0f, focus, up);
    const glm::mat4 lightProjection = glm::ortho(
        -kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent, kShadowHalfExtent, 1.0f, 320.0f);
    return lightProjection * lightView;
}

// Fills the pixels nothing has covered yet. In a frame with a camera, the stencil test Draw left
// on keeps it inside the scope as well. The depth test stays on afterwards.
void GlRenderer::DrawSky(const engine::RenderView& view) {
    glEnable(GL_DEPTH_TEST);
    // The sky lies at depth 1, the same value the buffer was cleared to, so the usual GL_LESS
    // would reject all of it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    const glm::mat4 vp = view.projectionMatrix * view.viewMatrix;
    SetMat4(skyProgram_, "uInverseViewProjection", glm::inverse(vp));
    SetVec3(skyProgram_, "uCameraPosition", view.cameraPosition);
    SetVec3(skyProgram_, "uSky", Rgb(view.skyColor));
    SetVec3(skyProgram_, "uHorizon", Rgb(view.horizonColor));
    SetVec3(skyProgram_, "uSunDirection", glm::normalize(view.sunDirection));
    SetVec3(skyProgram_, "uSunColor", Rgb(view.sunColor));
    // Passed as a plain number, so the values of SkyKind must agree with the 0, 1 and 2 in the sky
    // shader.
    glUniform1i(U(skyProgram_, "uKind"), static_cast<int>(view.sky));
    glUniform1i(U(skyProgram_, "uHasCamera"), view.hasCamera ? 1 : 0);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Turns particles, tracers and marks into quads in one vertex array and draws them with a single
// call.
void GlRenderer::DrawEffects(const engine::RenderView& view) {
    effectVertices_.clear();
    // A quad of six seven-float vertices for each effect the view's lists
    // have room for: it grows with them, not with each frame's count.
    effectVertices_.reserve(
        6 * 7 * (view.particles.capacity() + view.tracers.capacity() + view.marks.capacity()));
    // The rows of the view matrix's rotation are the camera's axes in the world. glm indexes by
    // column first, so a row is gathered across three columns. Particles spanned by these two axes
    // face the camera.
    const glm::vec3 right{view.viewMatrix[0][0], view.viewMatrix[1][0], view.viewMatrix[2][0]};
    const glm::vec3 up{view.viewMatrix[0][1], view.viewMatrix[1][1], view.viewMatrix[2][1]};
    auto vertex = [&](const glm::vec3& p, const engine::Color& c) {
        effectVertices_.insert(effectVertices_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
    };
    // The corners must go round the edge in order, because they are split into the triangles a, b,
    // c and a, c, d.
    auto quad = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                    const engine::Color& color) {
        vertex(a, color);
        vertex(b, color);
        vertex(c, color);
        vertex(a, color);
        vertex(c, color);
        vertex(d, color);
    };
    // The low preset's stride of 2 draws particles 0, 2, 4 and so on, which halves their cost.
    for (size_t i = 0; i < view.particles.size();
         i += static_cast<size_t>(settings_.particleStride)) {
        const engine::ParticleItem& p = view.particles[i];
        const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u,
             p.color);
    }
    for (const engine::TracerItem& t : view.tracers) {
        const glm::vec3 along = t.to - t.from;
        // At right angles to both the tracer and the line to the camera, so the strip turns its
        // flat side to the viewer. Seen exactly end on, or with no length, there is no such
        // direction and the tracer is skipped.
        glm::vec3 side = glm::cross(along, view.cameraPosition - t.from);
        if (glm::length(side) < 1e-6f) continue;
        side = glm::normalize(side) * (t.width * 0.5f);
        quad(t.from - side, t.to - side, t.to + side, t.from + side, t.color);
    }
    for (const engine::MarkItem& m : view.marks) {
        // A mark without a usable normal lies flat, facing up.
        glm::vec3 n = glm::length(m.normal) > 1e-6f ? glm::normalize(m.normal) : glm::vec3(0, 1, 0);
        // Any axis not nearly parallel to the normal will do here; a parallel one would make the
        // cross product below vanish.
        const glm::vec3 helper = std::fabs(n.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 a = glm::normalize(glm::cross(n, helper)) * (m.size * 0.5f);
        const glm::vec3 b = glm::cross(n, a);
        // Lifted one centimetre off the surface, or the mark and the wall would fight over the
        // same depth.
        const glm::vec3 c = m.position + n * 0.01f;
        quad(c - a - b, c + a - b, c + a + b, c - a + b, m.color);
    }
    if (effectVertices_.empty()) return;
    glUseProgram(effectProgram_);
    SetMat4(effectProgram_, "uViewProjection", view.projectionMatrix * view.viewMatrix);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    const size_t bytes = effectVertices_.size() * sizeof(float);
    // The buffer and its capacity are shared with DrawDisc, so both must grow it in the same way.
    if (bytes > effectCapacity_) {
        effectCapacity_ = std::max<size_t>(bytes * 2, 64 * 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), effectVertices_.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Effects are hidden by the scene but write no depth themselves, so one transparent quad does
    // not cut a hole into the next.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices_.size() / 7));
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws one made-up frame with each shape, plain and textured, an outline, a particle and a
// tracer. Drivers often finish shaders and buffers at their first use, so that cost falls here and
// not in the first moments of play.
void GlRenderer::WarmUp(glm::ivec2 size) {
    engine::RenderView view;
    view.screenSize = size;
    view.hasCamera = true;
    view.sky = engine::SkyKind::Forest;
    view.viewMatrix = glm::lookAtLH(glm::vec3(0, 2, -6), glm::vec3(0), glm::vec3(0, 1, 0));
    view.projectionMatrix = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
    view.cameraPosition = {0, 2, -6};
    view.fogDensity = 0.01f;
    for (int s = 0; s < kShapes; ++s) {
        for (const char* texture : {"", "ground"}) {
            engine::DrawItem item;
            item.shape = static_cast<engine::RenderShape>(s);
            item.texture = texture;
            // One outlined shape is enough to run the whole outline pass.
            item.outline = s == 0 ? engine::colors::red : engine::colors::clear;
            view.items.push_back(item);
        }
    }
    view.particles.push_back({});
    view.tracers.push_back({{0, 0, 0}, {1, 1, 1}, 0.05f, engine::colors::white});
    Draw(view);
    // Waits until the GPU has really done the work; without it the delay could still reach the
    // first real frame.
    glFinish();
}

// Draws the whole scene except the UI and leaves it in the window's framebuffer. Stencil and depth
// tests are off after a frame with a camera, ready for the UI to be drawn over it.
void GlRenderer::Draw(const engine::RenderView& view) {
    drawCalls_ = 0;
    countedSamples_ = false;
    if (!ready_) return;
    const int w = std::max(view.screenSize.x, 1), h = std::max(view.screenSize.y, 1);
    // Below full scale the scene is drawn smaller and stretched to the window.
    const glm::ivec2 scaled(
        std::max(1, static_cast<int>(static_cast<float>(w) * settings_.renderScale)),
        std::max(1, static_cast<int>(static_cast<float>(h) * settings_.renderScale)));
    // The smaller target is used only when the scale changes the size and the framebuffer could be
    // made. Otherwise the scene goes straight to the window at full size.
    const bool offscreen = view.hasCamera && scaled != glm::ivec2(w, h) && SceneTarget(scaled);
    const glm::ivec2 target = offscreen ? scaled : glm::ivec2(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? sceneFbo_ : 0);
    glViewport(0, 0, target.x, target.y);
    lastSize_ = {w, h};
    target_ = offscreen ? sceneFbo_ : 0;
    targetSize_ = target;
    glClearColor(view.skyColor.r, view.skyColor.g, view.skyColor.b, 1.0f);
    scope_ = view.hasCamera && FindScope(view);
    // The stencil's scope bit marks where the scene may draw: everywhere,
    // or only the scope's circle.
    glStencilMask(0xFF);
    // With a scope the picture starts with no pixel allowed and the disc below opens its circle.
    // Without one, all pixels start with the bit set, so the later passes can use the same stencil
    // test in both cases.
    glClearStencil(scope_ ? 0 : kInScope);
    // A clear obeys the write masks, so the stencil mask had to be opened again after the last
    // frame closed it, and the passes that turn off depth writes must turn them back on.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_STENCIL_TEST);
    if (!view.hasCamera) {
        // Nothing else is drawn without a camera. The target is the window itself in this case, so
        // there is nothing to copy at the end.
        DrawSky(view);
        return;
    }

    // Collect fills the buckets and UploadInstances fixes their offsets, so both must be done
    // before the first pass that draws them.
    Collect(view);
    UploadInstances();
    const glm::mat4 light = LightMatrix(view);

    const bool shadows = settings_.shadowSize > 0;
    if (shadows) {
        // The shadow map, from the sun.
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, settings_.shadowSize, settings_.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths a little away from the sun, so that a lit surface does not
        // shadow itself in stripes.
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(shadowProgram_);
        SetMat4(shadowProgram_, "uLight", light);
        DrawBuckets(true, shadowProgram_);
        glDisable(GL_POLYGON_OFFSET_FILL);
        // The shadow pass changed both framebuffer and viewport, so the scene's own are put back.
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        glViewport(0, 0, target.x, target.y);
    }
    glEnable(GL_DEPTH_TEST);

    glEnable(GL_STENCIL_TEST);
    // Draws the scope's disc into the stencil alone: colour is masked off, and with the depth test
    // disabled GL writes no depth either.
    if (scope_) {
        glDisable(GL_DEPTH_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_ALWAYS, kInScope, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glStencilMask(kInScope);
        // Filled from the centre out. The window's size is right even for a smaller target,
        // because the points are turned into clip space, which has no pixels.
        DiscVertices(0.0f, 1.0f, 1.0f, {w, h});
        DrawDisc();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
    // From here the stencil is only read: a pixel is drawn where the scope bit is set, whatever
    // the other bits hold.
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, kInScope, kInScope);

    glUseProgram(litProgram_);
    SetMat4(litProgram_, "uViewProjection", view.projectionMatrix * view.viewMatrix);
    SetMat4(litProgram_, "uLight", light);
    SetVec3(litProgram_, "uCameraPosition", view.cameraPosition);
    SetVec3(litProgram_, "uSunDirection", glm::normalize(view.sunDirection));
    SetVec3(litProgram_, "uSunColor", Rgb(view.sunColor));
    SetVec3(litProgram_, "uAmbient", Rgb(view.ambientColor));
    SetVec3(litProgram_, "uFogColor", Rgb(view.fogColor));
    glUniform1f(U(litProgram_, "uFogDensity"), view.fogDensity);
    glUniform1i(U(litProgram_, "uShadows"), shadows ? 1 : 0);
    // The two samplers must point at different units, since a compare texture and a plain one
    // cannot share one. DrawBuckets binds the surface textures to unit 1.
    glUniform1i(U(litProgram_, "uShadow"), 0);
    glUniform1i(U(litProgram_, "uTexture"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);

    glUniform1i(U(litProgram_, "uUnlit"), 0);
    glUniform2f(U(litProgram_, "uRing"), 0.0f, 0.0f);
    // Faces turned away are never seen: skip them. Meshes turn
    // counter-clockwise outward, which the left-handed world shows on screen
    // as clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Only the scene's buckets lie between begin and end, so sky, outlines and effects do not add
    // to the count.
    if (scope_ && kCountsSamples) glBeginQuery(GL_SAMPLES_PASSED, sampleQuery_);
    DrawBuckets(false, litProgram_);
    if (scope_ && kCountsSamples) {
        glEndQuery(GL_SAMPLES_PASSED);
        countedSamples_ = true;
    }
    glDisable(GL_CULL_FACE);
    // The sky after the scene, at the far plane: only uncovered pixels pay for it.
    DrawSky(view);
    // Comes after the scene because it needs the finished depth to tell which parts of a body can
    // be seen.
    DrawOutlines(view);
    // Effects are blended, so whatever shows through them has to be drawn already, the sky
    // included.
    DrawEffects(view);
    // Last, so that it darkens the effects too. It reuses the effect vertex array, which
    // DrawEffects has finished with.
    if (scope_) DrawVignette();
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    if (target_ != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied, smoothed while it is stretched: at low, 768 by 432 becomes 1280
        // by 720.
        glBlitFramebuffer(0, 0, target.x, target.y, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
    }
}

// Draws each outlined body `copies` times. The divisor makes the instance data advance only after
// that many instances: with 3 bodies and 8 copies, instances 0 to 7 read the first body, while
// gl_InstanceID gives each its own direction in the shader.
void GlRenderer::DrawOutlineBuckets(int copies) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int s = 0; s < kShapes; ++s) {
        if (outlines_[s].instances.empty()) continue;
        glBindVertexArray(meshes_[s].vao);
        BindInstances(outlineOffset_[s]);
        for (int i = 0; i < 5; ++i) glVertexAttribDivisor(2 + i, static_cast<GLuint>(copies));
        glDrawArraysInstanced(GL_TRIANGLES, 0, meshes_[s].vertexCount,
                              static_cast<GLsizei>(outlines_[s].instances.size()) * copies);
        // Divisors are stored in the vertex array, which the scene and shadow passes share, so
        // they must go back to 1 or the next frame would repeat its instances.
        for (int i = 0; i < 5; ++i) glVertexAttribDivisor(2 + i, 1);
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

// Relies on the front-face setting and the scene uniforms Draw has left in the lit program.
// Without any outlined body it returns before changing state.
void GlRenderer::DrawOutlines(const engine::RenderView& view) {
    bool any = false;
    for (const Bucket& b : outlines_) any = any || !b.instances.empty();
    if (!any) return;
    // A silhouette, then a ring around it: the outlined bodies mark the
    // stencil where they were seen, and copies of them nudged a few pixels
    // each way paint their colour only where nothing is marked.
    glUseProgram(litProgram_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUniform1i(U(litProgram_, "uUnlit"), 1);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The bodies are drawn again at the depth they already have, so equal depth must pass. Parts
    // behind something nearer fail and leave no mark.
    glDepthFunc(GL_LEQUAL);
    // Only the body bit can be written, so marking a silhouette cannot change the scope's circle.
    glStencilMask(kOnBody);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glUniform2f(U(litProgram_, "uRing"), 0.0f, 0.0f);
    // Written with the scope's bit too, so the mask keeps it.
    glStencilFunc(GL_EQUAL, kInScope | kOnBody, kInScope);
    DrawOutlineBuckets(1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Passes where the scope bit is set and the body bit is not, which leaves just the rim around
    // each silhouette. The depth test still applies, so a wall in front hides the ring.
    glStencilFunc(GL_EQUAL, kInScope, kInScope | kOnBody);
    // Two pixels at 720 lines, more on a bigger frame.
    const float h = static_cast<float>(std::max(view.screenSize.y, 1));
    const float w = static_cast<float>(std::max(view.screenSize.x, 1));
    // 720 lines give 2 pixels, 1080 give 3 and 2160 give 6; smaller frames stay at 2 so that the
    // ring remains visible.
    const float px = std::max(2.0f, std::round(h / 360.0f));
    // Clip space is 2 units wide, so a pixel is 2 / w of it: 2 pixels on a width of 1280 are
    // 0.003125.
    glUniform2f(U(litProgram_, "uRing"), px * 2.0f / w, px * 2.0f / h);
    DrawOutlineBuckets(8);
    glUniform2f(U(litProgram_, "uRing"), 0.0f, 0.0f);
    glUniform1i(U(litProgram_, "uUnlit"), 0);
    // Effect quads are wound either way round, so culling left on would drop some of them.
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Back to looking at the scope bit alone; the body bits stay set, and effects may cover those
    // pixels.
    glStencilFunc(GL_EQUAL, kInScope, kInScope);
}

// Takes the first scope sprite in the UI list, so the hole in the scene follows the sprite's place
// and size. A rectangle of 1280 by 720 at the origin gives the centre (640, 360) and a radius of
// 339.4.
bool GlRenderer::FindScope(const engine::RenderView& view) {
    for (const engine::UiItem& item : view.ui) {
        if (item.kind != engine::UiItemKind::Rect || item.sprite != "scope") continue;
        // The sprite's clear circle: the UI draws it at 0.47 of the shorter
        // side; the scene shows a pixel beyond, under the rim.
        scopeCentre_ = (item.min + item.max) * 0.5f;
        scopeRadius_ = std::min(item.max.x - item.min.x, item.max.y - item.min.y) * 0.47f + 1.0f;
        return true;
    }
    return false;
}

// Fills effectVertices_ with a black ring of 64 quads whose alpha runs from the inner edge to the
// outer one. `inner` is a share of the radius; at 0 the inner corners meet in the centre and the
// ring is a full disc. DrawDisc must follow before anything else refills the array.
void GlRenderer::DiscVertices(float inner, float innerAlpha, float outerAlpha, glm::ivec2 size) {
    effectVertices_.clear();
    const float w = static_cast<float>(std::max(size.x, 1)),
                h = static_cast<float>(std::max(size.y, 1));
    const auto ndc = [&](float r, float a) {
        const float x = scopeCentre_.x + std::cos(a) * r, y = scopeCentre_.y + std::sin(a) * r;
        // From pixels counted down from the top to clip space counted up: on 1280 by 720, (640,
        // 360) becomes (0, 0) and (0, 0) becomes (-1, 1).
        return glm::vec2(x / w * 2.0f - 1.0f, 1.0f - y / h * 2.0f);
    };
    constexpr int kSegments = 64;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / kSegments;
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
        const glm::vec2 p[4] = {ndc(scopeRadius_ * inner, a0), ndc(scopeRadius_, a0),
                                ndc(scopeRadius_, a1), ndc(scopeRadius_ * inner, a1)};
        const float alpha[4] = {innerAlpha, outerAlpha, outerAlpha, innerAlpha};
        for (int k : {0, 1, 2, 0, 2, 3})
            effectVertices_.insert(effectVertices_.end(),
                                   {p[k].x, p[k].y, 0.0f, 0.0f, 0.0f, 0.0f, alpha[k]});
    }
}

// Draws whatever DiscVertices has left in the array. Blending, stencil and colour mask are the
// caller's: the scope mask uses it to mark the stencil, the vignette to darken.
void GlRenderer::DrawDisc() {
    glUseProgram(effectProgram_);
    // The points are already in clip space, so the matrix must leave them as they are.
    SetMat4(effectProgram_, "uViewProjection", glm::mat4(1.0f));
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    const size_t bytes = effectVertices_.size() * sizeof(float);
    if (bytes > effectCapacity_) {
        effectCapacity_ = std::max<size_t>(bytes * 2, 64 * 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), effectVertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices_.size() / 7));
    ++drawCalls_;
    glBindVertexArray(0);
}

void GlRenderer::DrawVignette() {
    // Darker towards the rim of the glass.
    glDisable(GL_DEPTH_TEST);
    glStencilFunc(GL_EQUAL, kInScope, kInScope);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Clear up to 0.6 of the radius, then darker in a straight line to an alpha of 0.65 at the
    // rim; at 0.8 of the radius it is 0.325.
    DiscVertices(0.6f, 0.0f, 0.65f, lastSize_);
    DrawDisc();
    glDisable(GL_BLEND);
}

}  // namespace longshot::window
