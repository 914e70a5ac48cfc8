#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace kit {

// Plays a camera along a prepared path: through the points in order at an
// even speed, turning from each point's rotation to the next, over the
// duration it is asked for (game time).
class CameraPathPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;               // what moves; its own object when absent
    std::vector<engine::Ref<engine::Transform>> points;  // the path, at least two

    void Start() override;
    void Update() override;

    void Play(float duration);
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Share of the path played, 0 to 1.
    float progress() const;

private:
    // Places the target `fraction` (0 to 1) of the way along the path.
    void PlaceAt(float fraction);

    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool playing_ = false;
};

}  // namespace kit
