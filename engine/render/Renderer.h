#pragma once

#include <string>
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
