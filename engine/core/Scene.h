#pragma once

#include <string>
#include <vector>

namespace engine {

class Transform;

// A loaded scene: its root objects in order. The world also keeps one
// persistent scene for objects that live across loads.
struct Scene {
    std::string name;
    std::string path;
    int buildIndex = -1;
    std::vector<Transform*> roots;
};

}  // namespace engine
