#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyLighting.h"
#include "engine/ui/Text.h"

namespace engine {

// What a character's body is doing, read from its animator's parameters.
struct PoseState {
    float speed = 0.0f;  // metres per second along the ground
    bool aim = false;
    bool crouch = false;
    bool prone = false;
    bool hit = false;
    bool dead = false;
    bool fire = false;    // a shot this moment (recoil)
    bool reload = false;  // changing magazines
};

// One thing to draw in the world.
struct DrawItem {
    ObjectId id;  // the renderer's object; keys what the renderer caches
    RenderShape shape = RenderShape::Box;
    std::string_view model;  // a named model; valid until the world's next frame
    glm::mat4 world{1.0f};   // unit shape (or model space) to world
    Color color = colors::white;
    std::string_view texture;
    Color outline = colors::clear;  // alpha 0: no outline
    bool castShadows = true;
    bool animated = false;  // `pose` comes from an animator
    PoseState pose;
    // Held by another item's model: `world` is where it is in the holder's
    // rest pose; the renderer moves it with the holder's bone.
    ObjectId holder;
    std::string_view bone;
};

struct ParticleItem {
    glm::vec3 position{0.0f};
    float size = 0.1f;  // world units
    Color color = colors::white;
};

// A streak of a bullet's flight.
struct TracerItem {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float width = 0.03f;  // world units
    Color color = colors::white;
};

// A mark left on a surface (bullet holes, scorches), fading by its alpha.
struct MarkItem {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float size = 0.1f;
    Color color = colors::black;
};

enum class UiItemKind { Rect, Text };

// How a control looks under the pointer.
enum class UiState { Normal, Hover, Pressed, Disabled };

// One element of the UI, in screen pixels with the origin at the top-left
// corner (y down), in drawing order (later on top).
struct UiItem {
    UiItemKind kind = UiItemKind::Rect;
    glm::vec2 min{0.0f};  // top-left
    glm::vec2 max{0.0f};  // bottom-right
    Color color = colors::white;
    // Rect: the share shown of a filled image, from `fillFrom` along an axis.
    float fill = 1.0f;
    bool fillVertical = false;
    bool fillFromEnd = false;  // from the right (or top) edge
    // Text.
    std::string_view text;  // valid until the world's next frame
    // Rect: the image's sprite name ("scope": a dark surround with a clear
    // round view and a reticle; "arrow": a pointer turned by `roll`;
    // "crosshair", "target", "coin"); empty or unknown draws the plain
    // rectangle, turned by `roll` about its centre.
    std::string_view sprite;
    float roll = 0.0f;       // degrees counter-clockwise of the element's own z turn
    float fontSize = 14.0f;  // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    ObjectId id;  // the element's object
};

// Everything the renderer needs for one frame, and nothing that points into
// the scene: the renderer draws this and never reaches game objects. Kept
// by the front end and refilled every frame, so its lists keep their
// storage.
struct RenderView {
    glm::ivec2 screenSize{1280, 720};  // pixels
    float time = 0.0f;                 // seconds of game time (rotors, walk cycles)
    float deltaTime = 0.0f;  // seconds of game time since the last view (0: the same world frame)
    bool hasCamera = false;
    glm::mat4 viewMatrix{1.0f};  // world to camera (x right, y up, z forward)
    glm::mat4 projectionMatrix{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    SkyKind sky = SkyKind::Plain;
    Color skyColor{0.19f, 0.3f, 0.47f, 1.0f};  // top of the sky, or the plain clear colour
    Color horizonColor{0.19f, 0.3f, 0.47f, 1.0f};
    glm::vec3 sunDirection{-0.4f, -0.8f, 0.45f};
    Color sunColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color ambientColor{0.4f, 0.4f, 0.4f, 1.0f};
    Color fogColor{0.8f, 0.8f, 0.8f, 1.0f};
    float fogDensity = 0.0f;

    std::vector<DrawItem> items;
    std::vector<ParticleItem> particles;
    std::vector<TracerItem> tracers;
    std::vector<MarkItem> marks;
    std::vector<UiItem> ui;
    // Objects drawn before that are gone: what the renderer keeps for them
    // can go.
    std::vector<ObjectId> released;

    void Clear() {
        hasCamera = false;
        items.clear();
        particles.clear();
        tracers.clear();
        marks.clear();
        ui.clear();
        released.clear();
    }
};

}  // namespace engine
