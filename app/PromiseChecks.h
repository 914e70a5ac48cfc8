#pragma once

#include <string>
#include <vector>

namespace engine {
class Transform;
class World;
}  // namespace engine
class GamePlay;

namespace longshot {

// One mission of the loaded mission scene, as `content validate` sees it.
struct PromiseScene {
    engine::World& world;
    int mission = 0;
    std::string file;  // "missions/NN.json"
    const engine::Transform* start = nullptr;
    const engine::Transform* points = nullptr;  // the route points
    const engine::Transform* covers = nullptr;  // the cover sets
    const engine::Transform* set = nullptr;     // the groups, allies and props
    const GamePlay* gamePlay = nullptr;
};

// Checks that the scene keeps every promise the mission's file names (its
// MissionPromises on the set), one line per broken promise, naming the file,
// the object and the promise: allies (as many as promised, each with a bar
// and able to fall), civilians, a jail holding them, helicopters, a bank or
// a parking area at a firing point, prone (the game lays the player prone and
// every player cover is low), hurdles along the route, a top position.
void CheckPromises(const PromiseScene& scene, std::vector<std::string>& problems);

}  // namespace longshot
