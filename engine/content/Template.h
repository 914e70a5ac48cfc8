#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class World;
class GameObject;
class Transform;

// A file whose templates another file sees: the scene that includes it
// (mission sets use the mission scene's soldiers and covers).
struct TemplateSource {
    std::shared_ptr<const nlohmann::json> document;
    std::string file;
};

// A spawnable object tree: either a template of a scene file (instanced by
// building a fresh copy from its content) or a factory written in code.
class Template {
public:
    Template() = default;
    // `outer`: the files whose templates the copy may use when its own file
    // has none of that name, innermost first.
    static Template FromContent(std::shared_ptr<const nlohmann::json> document,
                                const nlohmann::json* node, std::string file, std::string name,
                                std::vector<TemplateSource> outer = {});
    static Template FromFactory(std::string name, std::function<GameObject&(World&)> factory);

    bool valid() const { return node_ != nullptr || static_cast<bool>(factory_); }
    const std::string& name() const { return name_; }

private:
    friend GameObject* Instantiate(World&, const Template&, Transform*);
    friend GameObject* Instantiate(World&, const Template&, const glm::vec3&, const glm::quat&,
                                   Transform*);
    std::shared_ptr<const nlohmann::json> document_;
    const nlohmann::json* node_ = nullptr;
    std::string file_;
    std::string name_;
    std::vector<TemplateSource> outer_;
    std::function<GameObject&(World&)> factory_;
};

// Builds a live copy under `parent` (or at the root of the active scene).
// Returns null, with the reason logged, if the template is empty or refused.
GameObject* Instantiate(World& world, const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(World& world, const Template& tmpl, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);

}  // namespace engine
