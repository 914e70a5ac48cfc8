#pragma once

#include <string>
#include <unordered_map>

namespace engine {
class World;
}

namespace longshot {

// Every object the scenes of the build list hold, by its path from a scene
// root, and which controls it carries: what a script's click and slider
// lines are checked against before play.
class ContentObjects {
public:
    struct Object {
        bool button = false;
        bool slider = false;
    };

    // Builds each scene dormant, notes its objects and drops it again.
    // False when a scene is refused; `error` then names file, object, field.
    bool Read(engine::World& world, std::string& error);

    const Object* Find(const std::string& path) const;

private:
    std::unordered_map<std::string, Object> objects_;
};

}  // namespace longshot
