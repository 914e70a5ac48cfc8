/*
 * Indexes the scenes' objects by slash-separated path, so that a lookup needs no loaded scene.
 * Read loads one scene at a time, walks its tree with an explicit stack and discards it before the
 * next; Find then answers from the map alone.
 */
#include "app/ContentObjects.h"

#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace longshot {

bool ContentObjects::Read(engine::World& world, std::string& error) {
    objects_.clear();
    if (!world.registry()) {
        error = "No component registry is set on the world.";
        return false;
    }
    for (size_t i = 0; i < world.scenes().buildList().size(); ++i) {
        engine::Scene scene;
        scene.buildIndex = static_cast<int>(i);
        engine::SceneLoader loader(world, *world.registry());
        // A refusal ends the read at once, so the map then holds just the scenes before this one.
        if (!loader.LoadFile(world.scenes().buildList()[i], scene, error)) return false;
        std::vector<std::pair<engine::Transform*, std::string>> stack;
        for (engine::Transform* root : scene.roots)
            stack.emplace_back(root, root->gameObject().name);
        while (!stack.empty()) {
            auto [t, path] = stack.back();
            stack.pop_back();
            const engine::GameObject& go = t->gameObject();
            // Objects with the same path, in one scene or several, share an entry, and the flags
            // add up: a plain one and one with a Button give button = true.
            Object& o = objects_[path];
            o.button = o.button || go.GetComponent<engine::Button>() != nullptr;
            o.slider = o.slider || go.GetComponent<engine::Slider>() != nullptr;
            for (engine::Transform* child : t->children())
                stack.emplace_back(child, path + "/" + child->gameObject().name);
        }
        loader.DiscardDormant(scene);
    }
    return true;
}

// The pointer leads into the map, so the next Read makes it stale.
const ContentObjects::Object* ContentObjects::Find(const std::string& path) const {
    auto it = objects_.find(path);
    return it == objects_.end() ? nullptr : &it->second;
}

}  // namespace longshot
