#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class World;
class GameObject;
class Transform;
class Template;
struct Scene;

// The content loader's way into a world, and nobody else's: objects built
// dormant (no call-backs yet), placed, brought to life together once the
// whole tree and its references exist, or thrown away unseen when the
// content is refused. Only the loader and template instancing can make one.
class WorldStaging {
public:
    GameObject& CreateStaged(std::string name, Scene* scene);
    // The same, placed under `parent` or at a root of `scene` at once.
    GameObject& CreateStaged(std::string name, Scene* scene, Transform* parent);
    // Places a dormant object under `parent`, or at the root of its scene.
    void AttachStaged(GameObject& go, Transform* parent);
    void GoLive(GameObject& root);
    void DiscardStaged(GameObject& root);

private:
    friend class SceneLoader;
    friend GameObject* Instantiate(World&, const Template&, Transform*);
    friend GameObject* Instantiate(World&, const Template&, const glm::vec3&, const glm::quat&,
                                   Transform*);
    explicit WorldStaging(World& world) : world_(world) {}

    World& world_;
};

}  // namespace engine
