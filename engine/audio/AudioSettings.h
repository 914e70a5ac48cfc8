#pragma once

#include <string>
#include <vector>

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
    static constexpr size_t kMaxKeptSounds = 64;

    float masterVolume = 1.0f;  // 0-1, scales every source
    // Everything holds still and nothing is heard (an ad covers the game):
    // sources keep their place until it is lifted.
    bool paused = false;
    // The silent backend's record of sounds played at points.
    int pointSoundCount = 0;
    PointSound lastPointSound;

    // While a backend plays sound (the window), the one-shots and sounds at
    // points of each frame wait here until it takes them: the first
    // `keptCount` entries of `kept`, whose slots are reused so that keeping
    // a sound allocates nothing once they have grown. Headless nothing is kept.
    bool keepSounds = false;
    std::vector<PointSound> kept;
    size_t keptCount = 0;
    // The next free slot, or null once kMaxKeptSounds wait (the rest of
    // the frame's sounds are not heard).
    PointSound* KeepSound() {
        if (!keepSounds || keptCount >= kMaxKeptSounds) return nullptr;
        if (keptCount == kept.size()) kept.emplace_back();
        return &kept[keptCount++];
    }
};

}  // namespace engine
