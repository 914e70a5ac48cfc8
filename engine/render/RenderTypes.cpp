/*
 * Ties the names used in scene content to the render components' members, so that content can
 * create these components and fill their fields. Each Register call takes a type's name and a
 * chain of field names with member pointers. Values go straight into public members, except for
 * the animator's parameters. Renderer alone adds a check of its own, because its model and bone
 * are free text that must match a fixed list.
 */
#include "engine/render/RenderTypes.h"

#include "engine/content/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneSky.h"
#include "engine/render/SkyLighting.h"

namespace engine {

// The quoted names are what content spells, so renaming one breaks the content that uses it, while
// a C++ member can be renamed freely if its string stays.
void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("maxParticles", &ParticleSystem::maxParticles);
    // parameters_ is private; this function can name it only because Animator declares it a
    // friend.
    registry.Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("parameters", &Animator::parameters_);
    // The loaded pixel size holds only until this camera is drawn, when the view builder
    // overwrites it with the window's size.
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("pixelWidth", &Camera::pixelWidth)
        .Field("pixelHeight", &Camera::pixelHeight);
    registry.Register<Renderer>("Renderer")
        .Field("shape", &Renderer::shape)
        .Field("model", &Renderer::model)
        .Field("size", &Renderer::size)
        .Field("center", &Renderer::center)
        .Field("sharedMaterial", &Renderer::sharedMaterial)
        .Field("color", &Renderer::color)
        .Field("texture", &Renderer::texture)
        .Field("castShadows", &Renderer::castShadows)
        .Field("bone", &Renderer::bone)
        .Validate([](const Renderer& r, LoadContext& ctx, std::string& error) {
            // A linear search by exact, case-sensitive comparison.
            const auto named = [](const auto& names, std::string_view name) {
                for (std::string_view n : names)
                    if (n == name) return true;
                return false;
            };
            // The model name matters only for the Model shape, so a box carrying an unknown name
            // still loads.
            if (r.shape == RenderShape::Model && !named(kModelNames, r.model))
                return FieldError(ctx, error, "model", "no model is called \"" + r.model + "\"");
            // An empty bone means the object is not held by one, and passes.
            if (!r.bone.empty() && !named(kBoneNames, r.bone))
                return FieldError(ctx, error, "bone", "no bone is called \"" + r.bone + "\"");
            return true;
        });
    registry.Register<SkyLighting>("SkyLighting")
        .Field("kind", &SkyLighting::kind)
        .Field("horizonColor", &SkyLighting::horizonColor)
        .Field("sunDirection", &SkyLighting::sunDirection)
        .Field("sunColor", &SkyLighting::sunColor)
        .Field("sunIntensity", &SkyLighting::sunIntensity)
        .Field("ambientColor", &SkyLighting::ambientColor)
        .Field("fogColor", &SkyLighting::fogColor)
        .Field("fogDensity", &SkyLighting::fogDensity);
    registry.Register<SceneSky>("SceneSky").Field("skybox", &SceneSky::skybox);
    registry.Register<Material>("Material")
        .Field("color", &Material::color)
        .Field("mainTexture", &Material::mainTexture);
}

}  // namespace engine
