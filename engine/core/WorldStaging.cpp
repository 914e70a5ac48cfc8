/*
 * Forwards each staging call unchanged to the World held by reference, whose private methods this
 * class reaches as a friend. It keeps no state of its own, so that World has to outlive it.
 */
#include "engine/core/WorldStaging.h"

#include "engine/core/World.h"

namespace engine {

GameObject& WorldStaging::CreateStaged(std::string name, Scene* scene) {
    return world_.CreateStaged(std::move(name), scene);
}

GameObject& WorldStaging::CreateStaged(std::string name, Scene* scene, Transform* parent) {
    return world_.CreateStaged(std::move(name), scene, parent);
}

void WorldStaging::AttachStaged(GameObject& go, Transform* parent) {
    world_.AttachStaged(go, parent);
}

void WorldStaging::GoLive(GameObject& root) {
    world_.GoLive(root);
}

void WorldStaging::DiscardStaged(GameObject& root) {
    world_.DiscardStaged(root);
}

}  // namespace engine
