#pragma once

#include <string>

#include <glm/vec3.hpp>

namespace engine {

// A fire-and-forget sound at a point in the world.
struct PointSound {
    std::string clip;
    glm::vec3 position{0.0f};
    float volume = 1.0f;
    float spatialBlend = 1.0f;  // 0 flat, 1 fully positional
    float pitch = 1.0f;
    float minDistance = 1.0f;    // world units
    float maxDistance = 500.0f;  // world units
};

// The audio state of one world. It lives on the World, not on a scene
// object, because the master volume the main menu sets must hold in every
// scene loaded after it.
struct AudioSettings {
    float masterVolume = 1.0f;  // 0-1, scales every source
    // The silent backend's record of sounds played at points.
    int pointSoundCount = 0;
    PointSound lastPointSound;
};

}  // namespace engine
