#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/player/RouteWalker.h"

namespace kit {
class ThirdPersonController;
class ThirdPersonInput;
}  // namespace kit
class TargetObjective;

// Walks the player character along the mission route by itself: plans a
// path over the navigation mesh to the sequencer's current point, sprints
// along it, slows down near the point, eases onto it and takes cover. While
// it walks, enemy fire does no damage and the camera turns with the
// character; the moment it stops, both come back.
class PlayerAutoMovement : public RouteWalker {
public:
    engine::Ref<kit::ThirdPersonInput> thirdPersonInput;
    engine::Ref<kit::ThirdPersonController> thirdPersonController;
    engine::Ref<TargetObjective> targetObjective;  // its `target` is where we go

    void Start() override;

protected:
    engine::Transform* Target() const override;
    void OnStartedMoving() override;
    void OnStoppedMoving() override;

private:
    engine::Routine StartDelay();
};
