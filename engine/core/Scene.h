#pragma once

#include <string>
#include <vector>

namespace engine {

class Transform;

// A slot file of the scene that was refused on its own: the rest of the
// scene loaded, and the slot holds empty stand-ins (see SceneLoader).
struct SlotFault {
    int slot = -1;     // its place in the file's "slots" list
    std::string file;  // as the loader names it in its lines
    std::string line;  // what is wrong, naming the file
};

// A loaded scene: its root objects in order. The world also keeps one
// persistent scene for objects that live across loads.
struct Scene {
    std::string name;
    std::string path;
    int buildIndex = -1;
    std::vector<Transform*> roots;
    std::vector<SlotFault> slotFaults;
};

}  // namespace engine
