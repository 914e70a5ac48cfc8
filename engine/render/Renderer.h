#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

class World;
template <class E>
struct EnumNames;

// The built-in shapes a renderer can draw; Model draws a named model.
enum class RenderShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Model };

template <>
struct EnumNames<RenderShape> {
    static constexpr std::pair<RenderShape, const char*> names[] = {
        {RenderShape::Box, "Box"},         {RenderShape::Sphere, "Sphere"},
        {RenderShape::Capsule, "Capsule"}, {RenderShape::Cylinder, "Cylinder"},
        {RenderShape::Cone, "Cone"},       {RenderShape::Plane, "Plane"},
        {RenderShape::Model, "Model"},
    };
};

// The models the window builds, and the bones of a character's skeleton
// that a held thing can follow. Content naming anything else is refused.
inline constexpr std::string_view kModelNames[] = {
    "soldier",    "commando", "sniper", "civilian", "prisoner", "helicopter", "pine",
    "leafy_tree", "rock",     "crate",  "sandbags", "house",    "building",   "tall_building",
    "jail",       "vehicle",  "gun00",  "gun01",    "gun02",    "gun03",      "gun04",
    "gun05",      "gun06",    "gun07",  "gun08",    "gun09",    "gun10",      "gun11"};
inline constexpr std::string_view kBoneNames[] = {
    "Root",         "Torso",     "Head",    "ArmLeft",  "ForearmLeft", "HandLeft", "ArmRight",
    "ForearmRight", "HandRight", "LegLeft", "ShinLeft", "LegRight",    "ShinRight"};

// What an object looks like: a shape or a named model, drawn with a shared
// material (or its own colour and texture when it names none). Shapes are
// unit sized around `center` and stretched by `size` in local units;
// models are authored in metres and take `size` as a scale. Switched off,
// or on an inactive object, it is not drawn.
class Renderer : public Behaviour {
public:
    RenderShape shape = RenderShape::Box;
    std::string model;             // model name when shape is Model ("soldier", "pine", ...)
    glm::vec3 size{1.0f};          // local units
    glm::vec3 center{0.0f};        // local units
    Ref<Material> sharedMaterial;  // absent: `color` and `texture` below
    Color color = colors::white;
    std::string texture;  // procedural texture name ("ground", "bark", "brick", "concrete")
    bool castShadows = true;
    // Held by the nearest model above it: drawn moved with this bone of that
    // body's pose ("HandRight": a rifle in the fist), placed in the body's
    // rest pose. Empty: drawn where it is.
    std::string bone;

    // The tint and texture it draws with now.
    const Color& DrawColor() const;
    const std::string& DrawTexture() const;

    void OnEnable() override;
    void OnDisable() override;
};

// The renderers of one world that are switched on, in the order they came
// on; the render view reads this instead of searching the scene.
class RendererList {
public:
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);

    static RendererList& Of(World& world);

private:
    std::vector<Renderer*> renderers_;
};

}  // namespace engine
